// The shell opener of headless runs: it remembers which folders the program
// asked to show and launches nothing, since there is no desktop to show them on.
#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "services/host_services.h"

namespace tamber {

class RecordingShellOpener final : public ShellOpener {
 public:
  /// Records the folder and succeeds.
  HostResult open_folder(const std::filesystem::path& folder) override;
  std::vector<std::filesystem::path> opened_folders() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> opened_;
};

}  // namespace tamber
