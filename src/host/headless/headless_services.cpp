/*
 * Keeps a set of window labels under one lock and answers window requests from it, with no real
 * window behind them.
 */
#include "host/headless/headless_services.h"

namespace tamber {

std::optional<ScreenSize> VirtualWindows::screen_at(int, int) { return std::nullopt; }

bool VirtualWindows::exists(std::string_view label) {
  std::lock_guard lock(mutex_);
  return open_.contains(label);
}

HostResult VirtualWindows::create(const WindowSpec& spec) {
  std::lock_guard lock(mutex_);
  open_.insert(spec.label);
  return {};
}

HostResult VirtualWindows::close(std::string_view label) {
  std::lock_guard lock(mutex_);
  if (const auto found = open_.find(label); found != open_.end()) open_.erase(found);
  return {};
}

// Unlike close(), which succeeds for an unknown label, this fails unless the label is open; the
// requested input mode is not kept.
HostResult VirtualWindows::set_mouse_input(std::string_view label, MouseInput) {
  std::lock_guard lock(mutex_);
  if (!open_.contains(label)) return std::unexpected("no window is labelled " + std::string(label));
  return {};
}

}  // namespace tamber
