// The host services of a machine without a display: folders the page asks to
// open are recorded, not launched, and windows exist only as records, so the
// commands that open and close the desktop layer behave as they do on a desktop.
#pragma once

#include <mutex>
#include <set>
#include <vector>

#include "host/host.h"

namespace tamber {

class RecordedShell final : public ShellOpener {
 public:
  HostResult open_folder(const std::filesystem::path& folder) override;
  std::vector<std::filesystem::path> opened() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> opened_;
};

class VirtualWindows final : public WindowHost {
 public:
  bool exists(std::string_view label) override;
  HostResult create(const WindowSpec& spec) override;
  HostResult close(std::string_view label) override;
  HostResult set_mouse_input(std::string_view label, MouseInput input) override;

 private:
  std::mutex mutex_;
  std::set<std::string, std::less<>> open_;
};

}  // namespace tamber
