/*
 * Turns the undo record of a registry change into a JSON tree and reads it back. Writing maps each
 * enum to a word by its position in a table. Reading goes the other way through small helpers,
 * which return either the piece asked for or the text of the first fault, and their callers stop
 * there and pass that text up. Both directions share the same word tables, so editing a table
 * changes the stored form as well.
 */
#include "platform/win_theme/registry_values.h"

#include <array>
#include <limits>

#include <fmt/format.h>

#include "json/value.h"

namespace tamber {
namespace {

using Json = nlohmann::json;

// The order must match RegValKind: value_json indexes by the enum's number and word_of casts the
// position back. Renaming a word makes records saved with the old one fail as an unknown variant.
constexpr std::array<std::string_view, 5> kKindWords{"dword", "sz", "expandSz", "binary", "absent"};
// Same rule for RegistryPostAction: "refreshCursors" at position 1 stands for RefreshCursors,
// which is 1.
constexpr std::array<std::string_view, 4> kPostWords{"broadcastColor", "refreshCursors", "refreshIcons", "none"};

using Fault = std::unexpected<std::string>;

// The match is exact and case-sensitive, and the position found becomes the enum: "binary" at
// position 3 gives RegValKind::Binary. The cast is unchecked, so `words` must list E's enumerators
// in order and no more.
template <class E>
std::expected<E, std::string> word_of(const Json& value, std::span<const std::string_view> words,
                                      std::string_view what) {
  if (!value.is_string()) return Fault(fmt::format("{}: {}", what, json_invalid_type(value, "a string")));
  const auto& text = value.get_ref<const std::string&>();
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == text) return static_cast<E>(i);
  }
  return Fault(fmt::format("{}: unknown variant `{}`", what, text));
}

// The result points into `object`, so the tree must outlive it. A key holding null counts as
// present and is left to the caller's type check.
std::expected<const Json*, std::string> member(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end()) return Fault(fmt::format("missing field `{}`", key));
  return &*found;
}

std::expected<std::string, std::string> text_of(const Json& value, std::string_view what) {
  if (!value.is_string()) return Fault(fmt::format("{}: {}", what, json_invalid_type(value, "a string")));
  return value.get<std::string>();
}

std::expected<RegVal, std::string> read_value(const Json& tree) {
  if (!tree.is_object()) return Fault("value: " + json_invalid_type(tree, "struct RegVal"));
  auto kind_member = member(tree, "kind");
  if (!kind_member) return Fault(kind_member.error());
  auto kind = word_of<RegValKind>(**kind_member, kKindWords, "kind");
  if (!kind) return Fault(kind.error());
  // Returning before the lookup of "value" lets an absent entry omit it; whatever it holds is
  // ignored.
  if (*kind == RegValKind::Absent) return RegVal::absent();
  auto content_member = member(tree, "value");
  if (!content_member) return Fault(content_member.error());
  const Json& content = **content_member;
  switch (*kind) {
    case RegValKind::Dword: {
      if (!content.is_number_integer()) return Fault("value: " + json_invalid_type(content, "u32"));
      // The integer may be stored signed or unsigned, and each form is compared in its own type so
      // that no conversion can wrap before the check. 4294967295 passes; 4294967296 and -1 both
      // fall through to the range fault.
      if (content.is_number_unsigned()) {
        const auto number = content.get<std::uint64_t>();
        if (number <= std::numeric_limits<std::uint32_t>::max()) return RegVal::dword(static_cast<std::uint32_t>(number));
      } else if (const auto number = content.get<std::int64_t>();
                 number >= 0 && number <= std::numeric_limits<std::uint32_t>::max()) {
        return RegVal::dword(static_cast<std::uint32_t>(number));
      }
      return Fault(fmt::format("value: {} is out of range for u32", content.dump()));
    }
    case RegValKind::Sz:
    case RegValKind::ExpandSz: {
      auto text = text_of(content, "value");
      if (!text) return Fault(text.error());
      return *kind == RegValKind::Sz ? RegVal::sz(std::move(*text)) : RegVal::expand_sz(std::move(*text));
    }
    case RegValKind::Binary: {
      if (!content.is_array()) return Fault("value: " + json_invalid_type(content, "a sequence"));
      std::vector<std::uint8_t> bytes;
      bytes.reserve(content.size());
      for (const Json& element : content) {
        if (!element.is_number_integer()) return Fault("value: " + json_invalid_type(element, "u8"));
        // Tested before the narrowing cast, which would otherwise turn 256 into 0 and -1 into 255.
        const bool in_range = element.is_number_unsigned() ? element.get<std::uint64_t>() <= 255
                                                           : element.get<std::int64_t>() >= 0 &&
                                                                 element.get<std::int64_t>() <= 255;
        if (!in_range) return Fault(fmt::format("value: {} is out of range for u8", element.dump()));
        // Reading as signed is fine for either storage form, as the number is known to lie within
        // 0..255.
        bytes.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
      }
      return RegVal::binary(std::move(bytes));
    }
    case RegValKind::Absent: break;
  }
  return RegVal::absent();
}

std::expected<RegWrite, std::string> read_write(const Json& tree) {
  if (!tree.is_object()) return Fault(json_invalid_type(tree, "struct RegWrite"));
  RegWrite write;
  // Both text fields go through the same steps, `path` first, so when both are faulty the error
  // names `path`.
  for (const auto& [key, target] : {std::pair{"path", &write.path}, std::pair{"name", &write.name}}) {
    auto found = member(tree, key);
    if (!found) return Fault(found.error());
    auto text = text_of(**found, key);
    if (!text) return Fault(text.error());
    *target = std::move(*text);
  }
  auto value_member = member(tree, "value");
  if (!value_member) return Fault(value_member.error());
  auto value = read_value(**value_member);
  if (!value) return Fault(value.error());
  write.value = std::move(*value);
  return write;
}

// Stores just the field that `kind` selects, so the other fields of a RegVal are not carried over.
// The shapes must stay the ones read_value accepts.
Json value_json(const RegVal& value) {
  Json out = Json::object();
  out["kind"] = std::string(kKindWords[static_cast<std::size_t>(value.kind)]);
  switch (value.kind) {
    case RegValKind::Dword: out["value"] = value.number; break;
    case RegValKind::Sz:
    case RegValKind::ExpandSz: out["value"] = value.text; break;
    case RegValKind::Binary: {
      // Starting from an explicit array stores empty binary data as []; a default Json would stay
      // null, which read_value refuses.
      Json bytes = Json::array();
      for (const std::uint8_t byte : value.bytes) bytes.push_back(byte);
      out["value"] = std::move(bytes);
      break;
    }
    case RegValKind::Absent: break;
  }
  return out;
}

}  // namespace

// The argument only selects the overload. The span refers to a constant table that lives as long
// as the program.
std::span<const std::string_view> json_words(std::type_identity<RegValKind>) { return kKindWords; }
std::span<const std::string_view> json_words(std::type_identity<RegistryPostAction>) { return kPostWords; }

Json win_restore_json(const WinRestore& restore) {
  // List order is kept, because the record is written back in stored order; an empty list still
  // becomes [].
  Json writes = Json::array();
  for (const RegWrite& write : restore.writes) {
    Json entry = Json::object();
    entry["path"] = write.path;
    entry["name"] = write.name;
    entry["value"] = value_json(write.value);
    writes.push_back(std::move(entry));
  }
  Json out = Json::object();
  out["writes"] = std::move(writes);
  out["post"] = std::string(kPostWords[static_cast<std::size_t>(restore.post)]);
  return out;
}

std::expected<WinRestore, std::string> read_win_restore(const Json& tree) {
  if (!tree.is_object()) return Fault(json_invalid_type(tree, "struct WinRestore"));
  WinRestore restore;
  auto writes = member(tree, "writes");
  if (!writes) return Fault(writes.error());
  // Looked up before the type of `writes` is checked, so a missing `post` is reported ahead of a
  // malformed list.
  auto post = member(tree, "post");
  if (!post) return Fault(post.error());
  auto action = word_of<RegistryPostAction>(**post, kPostWords, "post");
  if (!action) return Fault(action.error());
  restore.post = *action;
  if (!(*writes)->is_array()) return Fault("writes: " + json_invalid_type(**writes, "a sequence"));
  for (const Json& entry : **writes) {
    auto write = read_write(entry);
    // Prefixes add up on the way out: a binary element of 256 ends as "writes: value: 256 is out
    // of range for u8". One bad entry rejects the whole record.
    if (!write) return Fault("writes: " + write.error());
    restore.writes.push_back(std::move(*write));
  }
  return restore;
}

std::expected<WinRestore, std::string> read_win_restore_text(std::string_view text) {
  // Repeated keys have to be refused during parsing: a finished tree holds one value per key, so
  // read_win_restore could not notice them.
  auto tree = parse_json_value(text, RepeatedKeys::Refuse);
  if (!tree) return Fault(tree.error().full_text());
  return read_win_restore(*tree);
}

}  // namespace tamber
