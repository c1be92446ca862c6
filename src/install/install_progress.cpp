/*
 * Writes one progress report as JSON, and builds the plain reports sent outside a step, which go
 * to the callback when there is one.
 */
#include "install/install_progress.h"

#include <array>

namespace tamber {
namespace {

// Same order as InstallPhase, since a phase's value is the position of its word: Applying is 4 and
// gives "applying".
constexpr std::array<std::string_view, 9> kPhaseWords{
    "idle",      "validating", "checkingCompatibility", "preparingSnapshot", "applying",
    "completed", "failed",     "rollingBack",           "restored",
};

}  // namespace

std::span<const std::string_view> json_words(std::type_identity<InstallPhase>) { return kPhaseWords; }

void JsonCodec<InstallProgress>::write(JsonWriter& writer, const InstallProgress& progress) {
  writer.begin_object();
  writer.member("packId", progress.pack_id);
  writer.member("phase", json_word(progress.phase));
  writer.member("current", progress.current);
  writer.member("total", progress.total);
  writer.member("message", progress.message);
  writer.member("operationTitle", progress.operation_title);
  writer.end_object();
}

void report_install_progress(const ProgressSink& sink, std::string_view pack_id, InstallPhase phase,
                             std::string message) {
  // Calling an empty std::function throws, so this check is what lets an install run without a
  // callback.
  if (!sink) return;
  sink(InstallProgress{std::string(pack_id), phase, 0, 0, std::move(message), std::nullopt});
}

}  // namespace tamber
