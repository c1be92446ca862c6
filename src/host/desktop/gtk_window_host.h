// The application's GTK windows by label: the main window, adopted at start,
// and the windows commands ask for at run time (the desktop layer), each a
// toplevel holding one of our web views. Commands call from the worker; the
// windows are built, found and closed on the main loop.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "host/desktop/main_thread.h"
#include "host/desktop/web_views.h"
#include "services/host_services.h"

namespace tamber::desktop {

class GtkWindowHost final : public WindowHost {
 public:
  GtkWindowHost(MainThreadCalls& calls, WebViews& views);
  ~GtkWindowHost() override;
  GtkWindowHost(const GtkWindowHost&) = delete;
  GtkWindowHost& operator=(const GtkWindowHost&) = delete;

  /// Main thread: `window` is known by `label` until it is destroyed.
  void adopt(std::string label, GtkWidget* window);
  /// Main thread: the window labelled `label`, or null.
  GtkWindow* find(std::string_view label) const;

  /// The geometry of the monitor at that point (or the nearest one), in the
  /// logical units GTK sizes windows in.
  std::optional<ScreenSize> screen_at(int x, int y) override;
  bool exists(std::string_view label) override;
  /// Fails when the label is taken or a transparent window is asked for on a
  /// screen without an alpha channel.
  HostResult create(const WindowSpec& spec) override;
  /// Destroys the window at once, so `exists` is false as soon as this returns.
  HostResult close(std::string_view label) override;
  HostResult set_mouse_input(std::string_view label, MouseInput input) override;

 private:
  HostResult create_on_main(const WindowSpec& spec);
  static void on_destroy(GtkWidget* window, gpointer self);

  MainThreadCalls& calls_;
  WebViews& views_;
  std::map<std::string, GtkWidget*, std::less<>> windows_;  // main thread only
};

}  // namespace tamber::desktop
