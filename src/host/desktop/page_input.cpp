#include "host/desktop/page_input.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "host/input_order.h"

namespace tamber::desktop {
namespace {

// Held input goes on anyway once the page has said nothing of its keys for
// this long: a key it never saw would otherwise hold every later click.
constexpr guint kWaitLimitMs = 2000;

constexpr const char* kInputKey = "tamber-page-input";

std::optional<InputKind> kind_of(const GdkEvent& event) {
  switch (event.type) {
    case GDK_KEY_PRESS:
      return InputKind::Key;
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
      return InputKind::Button;
    case GDK_KEY_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
      return InputKind::Other;
    default:
      return std::nullopt;
  }
}

struct GdkEventFree {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};

/// An input event the view holds back.
struct HeldEvent {
  explicit HeldEvent(GdkEvent* copy) : event(copy) {}
  std::unique_ptr<GdkEvent, GdkEventFree> event;
  bool left_out = false;
};

/// What tells one key press from another.
struct KeyPress {
  guint32 time = 0;
  guint16 keycode = 0;
  guint keyval = 0;
  guint state = 0;
  bool operator==(const KeyPress&) const = default;
};

KeyPress key_press_of(const GdkEventKey& key) { return {key.time, key.hardware_keycode, key.keyval, key.state}; }

class PageInput {
 public:
  PageInput() = default;
  ~PageInput() { stop_waiting(); }
  PageInput(const PageInput&) = delete;
  PageInput& operator=(const PageInput&) = delete;

  /// The view's first look at an input event: true when it is held.
  bool arrive(GdkEvent* event) {
    if (handing_on_) return false;
    const auto kind = kind_of(*event);
    if (!kind) return false;
    // A key the page left alone comes back from WebKit to the window; it was
    // counted when it first went by, and must pass.
    if (*kind == InputKind::Key && handed_on(key_press_of(event->key))) return false;
    if (order_.may_pass(*kind)) {
      if (*kind == InputKind::Key) remember(key_press_of(event->key));
      return false;
    }
    const bool first = !order_.holding();
    // GDK follows the second press of a double-click (and the third of a
    // triple) with a press of its own kind, and WebKit leaves out a plain
    // press when it sees that kind next in GDK's queue; a held press is no
    // longer there, so it is left out here, or the page would see one press
    // too many and no double-click.
    if ((event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS) && last_held_ &&
        last_held_->event->type == GDK_BUTTON_PRESS) {
      last_held_->left_out = true;
    }
    auto held = std::make_shared<HeldEvent>(gdk_event_copy(event));
    last_held_ = held;
    order_.hold(*kind, [this, kind = *kind, held] {
      if (!held->left_out) hand_on(kind, held->event.get());
    });
    if (first) wait_for_the_page();
    return true;
  }

  void key_taken() {
    order_.key_taken();
    settle();
  }

  void start_afresh() {
    order_.start_afresh();
    settle();
  }

 private:
  void hand_on(InputKind kind, GdkEvent* event) {
    if (kind == InputKind::Key) remember(key_press_of(event->key));
    handing_on_ = true;
    gtk_main_do_event(event);
    handing_on_ = false;
  }

  void remember(const KeyPress& key) {
    recent_[next_] = key;
    next_ = (next_ + 1) % recent_.size();
  }

  bool handed_on(const KeyPress& key) const {
    // An event with no time cannot be told from another.
    return key.time != 0 && std::ranges::find(recent_, key) != recent_.end();
  }

  /// After the page's word: waits on only while something is still held.
  void settle() {
    stop_waiting();
    if (order_.holding()) wait_for_the_page();
  }

  void wait_for_the_page() {
    stop_waiting();
    timer_ = g_timeout_add(kWaitLimitMs, &PageInput::waited_too_long, this);
  }

  void stop_waiting() {
    if (timer_ != 0) g_source_remove(timer_);
    timer_ = 0;
  }

  static gboolean waited_too_long(gpointer self) {
    auto& input = *static_cast<PageInput*>(self);
    input.timer_ = 0;
    input.start_afresh();
    return G_SOURCE_REMOVE;
  }

  InputOrder order_;
  std::shared_ptr<HeldEvent> last_held_;
  bool handing_on_ = false;
  guint timer_ = 0;
  // The last key presses handed on; WebKit gives back only a recent one.
  std::array<KeyPress, 32> recent_{};
  std::size_t next_ = 0;
};

PageInput* input_of(gpointer view) { return static_cast<PageInput*>(g_object_get_data(G_OBJECT(view), kInputKey)); }

gboolean on_event(GtkWidget* view, GdkEvent* event, gpointer) {
  PageInput* input = input_of(view);
  return input != nullptr && input->arrive(event) ? TRUE : FALSE;
}

void on_key_taken(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer view) {
  if (PageInput* input = input_of(view)) input->key_taken();
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent load, gpointer) {
  // Keys the old page had not taken went with it.
  if (load != WEBKIT_LOAD_COMMITTED) return;
  if (PageInput* input = input_of(view)) input->start_afresh();
}

void on_web_process_gone(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
  if (PageInput* input = input_of(view)) input->start_afresh();
}

}  // namespace

void keep_input_in_order(WebKitWebView* view, WebKitUserContentManager* content) {
  g_object_set_data_full(G_OBJECT(view), kInputKey, new PageInput(),
                         [](gpointer input) { delete static_cast<PageInput*>(input); });
  g_signal_connect(view, "event", G_CALLBACK(on_event), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_gone), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, kKeyTakenMessage);
  const std::string signal = std::string("script-message-received::") + kKeyTakenMessage;
  g_signal_connect_object(content, signal.c_str(), G_CALLBACK(on_key_taken), view, G_CONNECT_DEFAULT);
}

}  // namespace tamber::desktop
