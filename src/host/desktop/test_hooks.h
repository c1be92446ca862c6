// A facility for end-to-end tests of the desktop host, reached only through
// environment variables that a test sets; a normal start has neither.
//
//   TAMBER_TEST_PAGE_SCRIPT=<file>  once the main window's page has loaded, the
//       file's text runs in the page as the body of an async function (through
//       WebKit's own script call, not through the page); its result is printed
//       on standard output as one line "tamber-test-result <JSON>", or
//       "tamber-test-error <text>" when it throws. The application then closes.
//   TAMBER_TEST_SCREENSHOT=<file.png>  before closing, the main window as the
//       screen shows it is saved there, and "tamber-test-screenshot <file>
//       <width>x<height>" is printed.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "store/app_paths.h"

namespace tamber::desktop {

/// Arms the hooks the environment asks for; does nothing in a normal start.
void arm_test_hooks(GtkWidget* main_window, WebKitWebView* main_view, const EnvironmentReader& environment);

}  // namespace tamber::desktop
