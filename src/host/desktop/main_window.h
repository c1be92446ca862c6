// The main window as the configuration describes it, as far as GTK can honour
// it: title, size, minimum size, centred, dark style, and the configured
// background colour showing until the page paints.
#pragma once

#include <gtk/gtk.h>

#include "app/app_config.h"

namespace tamber::desktop {

/// Builds and shows the main window, still empty.
GtkWidget* build_main_window(const WindowConfig& config);

/// Every window that sets no icon of its own shows this one.
void set_default_window_icon(const WindowIcon& icon);

/// The configured background as GTK and WebKit take it.
GdkRGBA background_of(const WindowConfig& config);

}  // namespace tamber::desktop
