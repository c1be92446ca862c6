// Showing a folder with the desktop's own file manager, through GIO's default
// handler for its URI, launched from the main loop with the display's launch
// context.
#pragma once

#include "host/desktop/main_thread.h"
#include "services/host_services.h"

namespace tamber::desktop {

class GioShellOpener final : public ShellOpener {
 public:
  explicit GioShellOpener(MainThreadCalls& calls) : calls_(calls) {}

  /// Fails with GIO's text when no handler takes the folder.
  HostResult open_folder(const std::filesystem::path& folder) override;

 private:
  MainThreadCalls& calls_;
};

}  // namespace tamber::desktop
