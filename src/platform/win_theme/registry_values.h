// The records of the registry write engine: one per-user registry value
// (RegWrite holding a RegVal), the notification sent once the values are
// written (RegistryPostAction), and the undo record of one change
// (WinRestore), which travels inside a snapshot as a JSON tree.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tamber {

enum class RegValKind : std::uint8_t { Dword, Sz, ExpandSz, Binary, Absent };
/// "dword", "sz", "expandSz", "binary", "absent".
std::span<const std::string_view> json_words(std::type_identity<RegValKind>);

/// A registry value; `absent` means it did not exist (or could not be read),
/// and writing it deletes the value.
struct RegVal {
  RegValKind kind = RegValKind::Absent;
  std::uint32_t number = 0;          // Dword
  std::string text;                  // Sz, ExpandSz (UTF-8)
  std::vector<std::uint8_t> bytes;   // Binary

  static RegVal dword(std::uint32_t value) { return RegVal{RegValKind::Dword, value, {}, {}}; }
  static RegVal sz(std::string value) { return RegVal{RegValKind::Sz, 0, std::move(value), {}}; }
  static RegVal expand_sz(std::string value) { return RegVal{RegValKind::ExpandSz, 0, std::move(value), {}}; }
  static RegVal binary(std::vector<std::uint8_t> value) { return RegVal{RegValKind::Binary, 0, {}, std::move(value)}; }
  static RegVal absent() { return RegVal{}; }
  friend bool operator==(const RegVal&, const RegVal&) = default;
};

/// One value under HKEY_CURRENT_USER: `path` with backslashes, `name` empty
/// for the key's default value.
struct RegWrite {
  std::string path;
  std::string name;
  RegVal value;
  friend bool operator==(const RegWrite&, const RegWrite&) = default;
};

enum class RegistryPostAction : std::uint8_t { BroadcastColor, RefreshCursors, RefreshIcons, None };
/// "broadcastColor", "refreshCursors", "refreshIcons", "none".
std::span<const std::string_view> json_words(std::type_identity<RegistryPostAction>);

/// The values captured before a change, in the change's order, and the
/// notification to send again once they are written back.
struct WinRestore {
  std::vector<RegWrite> writes;
  RegistryPostAction post = RegistryPostAction::None;
  friend bool operator==(const WinRestore&, const WinRestore&) = default;
};

/// The record as a JSON tree: {"post": ..., "writes": [{"name", "path",
/// "value": {"kind", "value"}}]}; an absent value has `kind` alone.
nlohmann::json win_restore_json(const WinRestore& restore);

/// Reads the tree strictly: every key required (`value` may be missing or null
/// for absent), unknown keys ignored, known names only, a dword within 32
/// bits, binary elements within 0..255, each content of its own JSON type.
/// The error describes the first fault.
std::expected<WinRestore, std::string> read_win_restore(const nlohmann::json& tree);

/// Reads the record from JSON text, refusing a key given twice in any object.
std::expected<WinRestore, std::string> read_win_restore_text(std::string_view text);

}  // namespace tamber
