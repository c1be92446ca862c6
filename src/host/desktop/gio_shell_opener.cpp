/*
 * Turns a folder path into a URI and launches its default handler on the main loop, while the
 * caller waits for success or GIO's error text.
 */
#include "host/desktop/gio_shell_opener.h"

#include <gtk/gtk.h>

#include "host/desktop/gobject_ptr.h"

namespace tamber::desktop {

HostResult GioShellOpener::open_folder(const std::filesystem::path& folder) {
  return calls_.run<HostResult>(
      [folder](MainThreadCalls::Done<HostResult> done) {
        GObjectPtr<GFile> file(g_file_new_for_path(folder.c_str()));
        GCharPtr uri(g_file_get_uri(file.get()));
        // The launch context is optional: without a default display the launch is still tried,
        // with none.
        GdkDisplay* display = gdk_display_get_default();
        GObjectPtr<GdkAppLaunchContext> launch(display != nullptr ? gdk_display_get_app_launch_context(display)
                                                                  : nullptr);
        GError* raw_error = nullptr;
        if (g_app_info_launch_default_for_uri(uri.get(), launch ? G_APP_LAUNCH_CONTEXT(launch.get()) : nullptr,
                                              &raw_error)) {
          done({});
          return;
        }
        // Takes over freeing the error; the fixed text serves when GIO reported a failure without
        // one.
        GErrorPtr error(raw_error);
        done(std::unexpected(std::string(error ? error->message : "no application opens this folder")));
      },
      std::unexpected(std::string("Tamber is closing.")));
}

}  // namespace tamber::desktop
