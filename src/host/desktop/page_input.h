// A web view's input reaches its page in the order it was made: a click waits
// for the keys typed before it (see host/input_order.h). The view's pages say
// when they take a key through the script message handler named here; the
// desktop page script sends that word.
#pragma once

#include <webkit2/webkit2.h>

namespace tamber::desktop {

inline constexpr const char* kKeyTakenMessage = "tamberKeyTaken";

/// Keeps `view`'s input in order for as long as the view lives. `content` is
/// the view's own content manager: its messages come from this view alone.
void keep_input_in_order(WebKitWebView* view, WebKitUserContentManager* content);

}  // namespace tamber::desktop
