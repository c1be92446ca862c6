#include "host/desktop/page_input.h"

#include <memory>
#include <optional>
#include <string>

#include "host/desktop/gobject_ptr.h"
#include "host/input_order.h"

namespace tamber::desktop {
namespace {

// Held input goes on anyway when the page has not answered for this long: a
// page that hangs must not keep the window's input for ever.
constexpr guint kWaitLimitMs = 2000;

constexpr const char* kInputKey = "tamber-page-input";

// The page's input is counted in a script world of the window's own, apart
// from the page's scripts: its listeners are the first to hear of every
// event, whatever the page's own listeners do with it, and the page cannot
// see or change the count. The text changes with every event taken and with
// every new document.
constexpr const char* kInputWorld = "tamber-input";
constexpr const char* kCountScript = R"js(
(() => {
  const taken = { page: Math.random().toString(36).slice(2), count: 0 };
  globalThis.tamberInputTaken = () => taken.page + ':' + taken.count;
  const count = (event) => {
    if (event.isTrusted) taken.count++;
  };
  for (const type of ['keydown', 'keyup', 'mousedown', 'mouseup', 'mousemove']) {
    addEventListener(type, count, true);
  }
})();
)js";
constexpr const char* kAskScript = "typeof tamberInputTaken === 'function' ? tamberInputTaken() : ''";

std::optional<InputKind> kind_of(const GdkEvent& event) {
  switch (event.type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
      return InputKind::Key;
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
      return InputKind::Button;
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
      return InputKind::Free;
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

class PageInput {
 public:
  explicit PageInput(WebKitWebView* view)
      : view_(view), cancellable_(g_cancellable_new()), order_([this](std::uint64_t ticket) { ask(ticket); }) {}
  ~PageInput() {
    g_cancellable_cancel(cancellable_.get());
    stop_waiting();
  }
  PageInput(const PageInput&) = delete;
  PageInput& operator=(const PageInput&) = delete;

  /// Takes an input event on its way to this view: hands it on now, or holds it.
  void arrive(GdkEvent* event) {
    const auto kind = kind_of(*event);
    if (!kind || order_.may_pass(*kind)) {
      gtk_main_do_event(event);
      return;
    }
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
    order_.hold(*kind, [held] {
      if (!held->left_out) gtk_main_do_event(held->event.get());
    });
  }

  void forget_page() { order_.forget_page(); }

 private:
  void ask(std::uint64_t ticket) {
    wait_for_the_page();
    auto* asked = new Asked{this, ticket};
    webkit_web_view_evaluate_javascript(view_, kAskScript, -1, kInputWorld, nullptr, cancellable_.get(),
                                        &PageInput::on_answer, asked);
  }

  struct Asked {
    PageInput* input;
    std::uint64_t ticket;
  };

  static void on_answer(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Asked> asked(static_cast<Asked*>(data));
    GError* error = nullptr;
    GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
    GErrorPtr owned(error);
    // Cancelled: the view and its input are gone.
    if (owned && g_error_matches(owned.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    // A page that cannot be asked (none yet, or one without the count) has
    // nothing in flight that it would ever tell of.
    std::string taken;
    if (value && jsc_value_is_string(value.get())) {
      GCharPtr text(jsc_value_to_string(value.get()));
      taken = text ? text.get() : "";
    }
    asked->input->order_.answered(asked->ticket, taken);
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
    if (input.order_.asking()) input.order_.forget_page();
    return G_SOURCE_REMOVE;
  }

  WebKitWebView* view_;
  GObjectPtr<GCancellable> cancellable_;
  InputOrder order_;
  std::shared_ptr<HeldEvent> last_held_;
  guint timer_ = 0;
};

PageInput* input_of(GtkWidget* widget) {
  return widget != nullptr ? static_cast<PageInput*>(g_object_get_data(G_OBJECT(widget), kInputKey)) : nullptr;
}

/// The view an input event is on its way to, if it is one of ours: keys go to
/// the focus of the window they come to, pointer events to the widget under
/// the pointer (or holding it).
PageInput* destination_of(GdkEvent* event) {
  GtkWidget* widget = gtk_get_event_widget(event);
  if (widget == nullptr) return nullptr;
  if (event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    return GTK_IS_WINDOW(top) ? input_of(gtk_window_get_focus(GTK_WINDOW(top))) : nullptr;
  }
  return input_of(widget);
}

// Every event from the display passes here first. What WebKit gives back to
// the window (a key the page left alone, a scroll it did not use) goes
// straight to GTK and never comes here, so nothing is handed on twice.
void route_event(GdkEvent* event, gpointer) {
  if (PageInput* input = kind_of(*event) ? destination_of(event) : nullptr) {
    input->arrive(event);
  } else {
    gtk_main_do_event(event);
  }
}

void on_web_process_gone(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
  if (PageInput* input = input_of(GTK_WIDGET(view))) input->forget_page();
}

}  // namespace

PageInputRouting::PageInputRouting() { gdk_event_handler_set(route_event, nullptr, nullptr); }

PageInputRouting::~PageInputRouting() {
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
}

WebKitUserScript* new_input_count_script(const gchar* const* pages) {
  return webkit_user_script_new_for_world(kCountScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kInputWorld, pages, nullptr);
}

void keep_input_in_order(WebKitWebView* view) {
  g_object_set_data_full(G_OBJECT(view), kInputKey, new PageInput(view),
                         [](gpointer input) { delete static_cast<PageInput*>(input); });
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_gone), nullptr);
}

}  // namespace tamber::desktop
