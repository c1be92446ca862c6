/*
 * Splits a framework call's name into area and command, checks the window's permission, and then
 * rejects the call with a text that tells which step stopped it; no path here carries a call out.
 */
#include "host/facility_calls.h"

#include <fmt/format.h>

namespace tamber {
namespace {

constexpr std::string_view kPrefix = "plugin:";

struct FacilityName {
  std::string_view area;
  std::string_view command;
};

std::optional<FacilityName> split(std::string_view name) {
  if (!name.starts_with(kPrefix)) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  const auto bar = name.find('|');
  // The first bar divides the name: "plugin:opener|open_url" gives "opener" and "open_url", while
  // "plugin:|x" and "plugin:x|" fail for an empty part. Both views point into the caller's text,
  // which must outlive them.
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == name.size()) return std::nullopt;
  return FacilityName{name.substr(0, bar), name.substr(bar + 1)};
}

}  // namespace

bool is_facility_call(std::string_view name) { return split(name).has_value(); }

CommandReply answer_facility_call(const CommandCall& call, std::string_view window_label, PageOrigin origin) {
  const auto name = split(call.name);
  if (!name) return reject_with_text(unknown_command_text(call.name));
  // Permission comes before the arguments, so a window without it gets no decoding errors.
  if (!framework_command_permitted(name->area, name->command, window_label, origin)) {
    return reject_with_text(fmt::format("{}.{} not allowed on window \"{}\"", name->area, name->command, window_label));
  }
  if (name->area == "opener" && name->command == "open_url") {
    auto url = TextArg{"url"}.decode(call.arguments, name->command);
    if (!url) return reject_with_text(url.error());
    return reject_with_text(fmt::format("Not allowed to open url {}", *url));
  }
  return reject_with_text(fmt::format("{}.{} is not available in Tamber", name->area, name->command));
}

}  // namespace tamber
