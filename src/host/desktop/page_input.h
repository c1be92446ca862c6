// Each web view's input reaches its page in the order it was made (see
// host/input_order.h): while the page may not yet have taken input from one of
// WebKit's queues, the view holds input for the other, and asks the page how
// much input it has taken, which a script of the view's own counts in a
// script world the page does not see.
#pragma once

#include <webkit2/webkit2.h>

namespace tamber::desktop {

/// While it lives, every input event from the display passes the views that
/// keep their input in order before it reaches GTK. One for the program, made
/// after GTK is set up.
class PageInputRouting {
 public:
  PageInputRouting();
  ~PageInputRouting();
  PageInputRouting(const PageInputRouting&) = delete;
  PageInputRouting& operator=(const PageInputRouting&) = delete;
};

/// The document-start script that counts the input each page of `pages` takes
/// (a full reference); every view that keeps its input in order needs it in
/// its content manager.
WebKitUserScript* new_input_count_script(const gchar* const* pages);

/// Keeps `view`'s input in order for as long as the view lives.
void keep_input_in_order(WebKitWebView* view);

}  // namespace tamber::desktop
