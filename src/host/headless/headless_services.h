// The windows of a machine without a display: they exist only as records, so
// the commands that open and close the desktop layer behave as they do on a
// desktop. (Folders the page asks to open go to the RecordingShellOpener.)
#pragma once

#include <mutex>
#include <set>
#include <vector>

#include "services/host_services.h"

namespace tamber {

class VirtualWindows final : public WindowHost {
 public:
  /// None: there is no screen, so the layer takes the platform's screen size.
  std::optional<ScreenSize> screen_at(int x, int y) override;
  bool exists(std::string_view label) override;
  HostResult create(const WindowSpec& spec) override;
  HostResult close(std::string_view label) override;
  HostResult set_mouse_input(std::string_view label, MouseInput input) override;

 private:
  std::mutex mutex_;
  std::set<std::string, std::less<>> open_;
};

}  // namespace tamber
