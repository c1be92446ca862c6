/*
 * Keeps the application's windows by label and carries out requests on them. The WindowHost calls
 * go through MainThreadCalls::run, whose lambda touches windows_ and GTK on the main loop and then
 * answers; once the host closes, the caller gets a fallback instead. adopt puts a window into the
 * map and connects on_destroy, so a window leaves the map the same way whether close or something
 * else destroyed it. adopt and find read or change the map directly, which is why they belong on
 * the main thread.
 */
#include "host/desktop/gtk_window_host.h"

#include <fmt/format.h>

namespace tamber::desktop {
namespace {

constexpr std::string_view kClosing = "Tamber is closing.";

HostResult closing() { return std::unexpected(std::string(kClosing)); }

}  // namespace

GtkWindowHost::GtkWindowHost(MainThreadCalls& calls, WebViews& views) : calls_(calls), views_(views) {}

// Windows still in the map can outlive this object; a later destroy signal would otherwise reach
// on_destroy with a dangling pointer.
GtkWindowHost::~GtkWindowHost() {
  for (auto& [label, window] : windows_) g_signal_handlers_disconnect_by_data(window, this);
}

void GtkWindowHost::adopt(std::string label, GtkWidget* window) {
  windows_[std::move(label)] = window;
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
}

GtkWindow* GtkWindowHost::find(std::string_view label) const {
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : GTK_WINDOW(found->second);
}

void GtkWindowHost::on_destroy(GtkWidget* window, gpointer self) {
  auto& windows = static_cast<GtkWindowHost*>(self)->windows_;
  // The signal brings the widget and not its label, so the entry is searched for by value.
  std::erase_if(windows, [window](const auto& entry) { return entry.second == window; });
}

// No display, no monitor, an empty area and a closing host all give the same empty answer.
std::optional<ScreenSize> GtkWindowHost::screen_at(int x, int y) {
  return calls_.run<std::optional<ScreenSize>>(
      [x, y](MainThreadCalls::Done<std::optional<ScreenSize>> done) {
        GdkDisplay* display = gdk_display_get_default();
        GdkMonitor* monitor = display == nullptr ? nullptr : gdk_display_get_monitor_at_point(display, x, y);
        if (monitor == nullptr) {
          done(std::nullopt);
          return;
        }
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        // A monitor without an area is no screen to cover.
        if (area.width <= 0 || area.height <= 0) {
          done(std::nullopt);
          return;
        }
        done(ScreenSize{area.width, area.height});
      },
      std::nullopt);
}

bool GtkWindowHost::exists(std::string_view label) {
  // The label is copied into a string because the view's text may be gone if run returns its
  // fallback before the queued work has run.
  return calls_.run<bool>([this, label = std::string(label)](MainThreadCalls::Done<bool> done) {
    done(windows_.contains(label));
  }, false);
}

HostResult GtkWindowHost::create(const WindowSpec& spec) {
  return calls_.run<HostResult>([this, spec](MainThreadCalls::Done<HostResult> done) { done(create_on_main(spec)); },
                                closing());
}

HostResult GtkWindowHost::create_on_main(const WindowSpec& spec) {
  // Checked before anything is built, since adopt would silently replace the entry of a window
  // that is still open.
  if (windows_.contains(spec.label)) {
    return std::unexpected(fmt::format("a window labelled \"{}\" already exists", spec.label));
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* toplevel = GTK_WINDOW(window);
  if (spec.transparent) {
    // The visual has to be set before the window is realized, so this comes ahead of the other
    // settings. On failure the window is not yet adopted, and destroying it leaves the map
    // untouched.
    GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window));
    if (visual == nullptr) {
      gtk_widget_destroy(window);
      return std::unexpected(std::string("the screen offers no visual with an alpha channel"));
    }
    gtk_widget_set_visual(window, visual);
    // Keeps GTK from painting the theme's background, which would cover the transparency.
    gtk_widget_set_app_paintable(window, TRUE);
  }
  gtk_window_set_title(toplevel, spec.title.c_str());
  gtk_window_set_decorated(toplevel, spec.decorations ? TRUE : FALSE);
  gtk_window_set_keep_below(toplevel, spec.always_below ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(toplevel, spec.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_skip_pager_hint(toplevel, spec.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_focus_on_map(toplevel, spec.focus_on_create ? TRUE : FALSE);
  gtk_window_set_resizable(toplevel, spec.resizable ? TRUE : FALSE);
  // GTK 3 has no switches for the minimise and maximise buttons; a window
  // without decorations has neither, which is what the desktop layer asks.
  gtk_window_set_default_size(toplevel, spec.width, spec.height);
  // GTK sizes a window that is not resizable by its size request and ignores the default size, so
  // both are set. For a resizable window the request is also the smallest size.
  gtk_widget_set_size_request(window, spec.width, spec.height);
  gtk_window_move(toplevel, spec.x, spec.y);

  // GdkRGBA channels run from 0 to 1, so 10 of 255 becomes about 0.04. A transparent window gives
  // its view zero alpha as well, or the page's backdrop would hide what lies behind.
  const GdkRGBA background = spec.transparent ? GdkRGBA{0, 0, 0, 0} : GdkRGBA{10 / 255.0, 11 / 255.0, 15 / 255.0, 1};
  WebKitWebView* view = views_.create_view(spec.label, background);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, app_page_url(spec.page).c_str());
  adopt(spec.label, window);
  // A window that is not to be visible is still built, loaded and adopted, so exists already
  // answers true for it.
  if (spec.visible) gtk_widget_show_all(window);
  return {};
}

HostResult GtkWindowHost::close(std::string_view label) {
  return calls_.run<HostResult>(
      [this, label = std::string(label)](MainThreadCalls::Done<HostResult> done) {
        const auto found = windows_.find(label);
        // The entry is erased during this call, so the iterator must not be used after it. An
        // unknown label counts as success.
        if (found != windows_.end()) gtk_widget_destroy(found->second);  // the destroy handler forgets it
        done({});
      },
      closing());
}

HostResult GtkWindowHost::set_mouse_input(std::string_view label, MouseInput input) {
  return calls_.run<HostResult>(
      [this, label = std::string(label), input](MainThreadCalls::Done<HostResult> done) {
        const auto found = windows_.find(label);
        if (found == windows_.end()) {
          done(std::unexpected(fmt::format("no window is labelled \"{}\"", label)));
          return;
        }
        // The GdkWindow exists only once the widget is realized, and a window created invisible
        // may not be yet.
        gtk_widget_realize(found->second);
        GdkWindow* surface = gtk_widget_get_window(found->second);
        if (input == MouseInput::Received) {
          // A null region removes the shape, so the whole window takes input again.
          gdk_window_input_shape_combine_region(surface, nullptr, 0, 0);
        } else {
          // An empty input shape lets every click fall through to what lies below.
          cairo_region_t* nothing = cairo_region_create();
          gdk_window_input_shape_combine_region(surface, nothing, 0, 0);
          cairo_region_destroy(nothing);
        }
        done({});
      },
      closing());
}

}  // namespace tamber::desktop
