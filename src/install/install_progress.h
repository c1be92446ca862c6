// Install progress: the reports an install hands out while it runs, and the
// optional callback through which they leave the install engine. The command
// `install_apply` turns each report into the event "install://progress" for
// every page; without a callback the reports are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/codec.h"

namespace tamber {

/// The event that carries one report to the pages.
inline constexpr std::string_view kInstallProgressEvent = "install://progress";

/// The phase of an install, stored as one byte in this order.
enum class InstallPhase : std::uint8_t {
  Idle,
  Validating,
  CheckingCompatibility,
  PreparingSnapshot,
  Applying,
  Completed,
  Failed,
  RollingBack,
  Restored,
};

/// "idle", "validating", "checkingCompatibility", "preparingSnapshot",
/// "applying", "completed", "failed", "rollingBack", "restored".
std::span<const std::string_view> json_words(std::type_identity<InstallPhase>);

/// One report. `current` and `total` count planned steps while applying, else
/// both are 0; `operation_title` names the running step while applying.
struct InstallProgress {
  std::string pack_id;
  InstallPhase phase = InstallPhase::Idle;
  std::uint64_t current = 0;
  std::uint64_t total = 0;
  std::string message;
  std::optional<std::string> operation_title;
  friend bool operator==(const InstallProgress&, const InstallProgress&) = default;
};

/// The event payload: packId, phase, current, total, message, operationTitle
/// (always present, null outside a step).
template <>
struct JsonCodec<InstallProgress> {
  static void write(JsonWriter& writer, const InstallProgress& progress);
};

/// Receives each report in order, on the install's own thread. Empty: reports are dropped.
using ProgressSink = std::function<void(InstallProgress)>;

/// A report with current and total 0 and no step title.
void report_install_progress(const ProgressSink& sink, std::string_view pack_id, InstallPhase phase,
                             std::string message);

}  // namespace tamber
