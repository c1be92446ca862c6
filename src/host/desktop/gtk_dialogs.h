// Open and save dialogs through GTK's native file chooser (the desktop portal
// where there is one). The command worker asks; the dialog runs on the main
// loop, modal to the main window, and the worker waits for the user.
#pragma once

#include <functional>

#include <gtk/gtk.h>

#include "host/desktop/main_thread.h"
#include "services/host_services.h"

namespace tamber::desktop {

class GtkDialogs final : public DialogService {
 public:
  /// `parent` gives the window the dialogs belong to, or null once it is gone.
  GtkDialogs(MainThreadCalls& calls, std::function<GtkWindow*()> parent);

  DialogAnswer open_file(const OpenFileRequest& request) override;
  DialogAnswer save_file(const SaveFileRequest& request) override;

 private:
  MainThreadCalls& calls_;
  std::function<GtkWindow*()> parent_;
};

/// "*.[lL][uU][mM][eE][kK][iI][tT]": GTK 3 matches patterns case-sensitively,
/// while a file may be called "PACK.LUMEKIT".
std::string any_case_pattern(std::string_view extension);

}  // namespace tamber::desktop
