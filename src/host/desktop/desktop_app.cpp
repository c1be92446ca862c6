#include "host/desktop/desktop_app.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <optional>

#include "app/command_queue.h"
#include "app/invoke_key.h"
#include "host/desktop/gio_shell_opener.h"
#include "host/desktop/gtk_dialogs.h"
#include "host/desktop/gtk_window_host.h"
#include "host/desktop/main_thread.h"
#include "host/desktop/main_window.h"
#include "host/desktop/page_bridge.h"
#include "host/desktop/page_channels.h"
#include "host/desktop/page_script.h"
#include "host/desktop/test_hooks.h"
#include "host/desktop/web_views.h"
#include "host/scripted_dialogs.h"

namespace tamber {

using namespace desktop;

int run_desktop_application(const LaunchOptions&, const EnvironmentReader& environment, const CommandTable& table) {
  if (!gtk_init_check(nullptr, nullptr)) {
    stop_on_fatal_start_failure("no display could be opened; start Tamber with --headless instead");
  }
  g_set_application_name("Tamber");
  // On X11, WebKit's DMA-BUF renderer draws nothing where the display cannot
  // share GPU buffers (no GPU, virtual machines, Xvfb) and the window stays
  // blank; its older path works everywhere. A choice made in the environment stands.
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);

  auto key = new_invoke_key(system_random_source());
  if (!key) stop_on_fatal_start_failure(key.error().message);
  auto context = build_app_context_on_config_thread(built_in_asset_table());
  if (!context) stop_on_fatal_start_failure(context.error().message);

  // The window is on screen, in its background colour, while setup runs.
  set_default_window_icon(context->default_icon);
  GtkWidget* main_window = build_main_window(context->main_window);
  auto setup = setup_application(environment);
  if (!setup) stop_on_fatal_start_failure(setup.error());

  MainThreadCalls calls;
  CommandQueue* commands_for_pages = nullptr;
  PageChannels channels;
  PageBridge bridge(
      *key,
      [&commands_for_pages](CommandCall call, std::function<void(CommandReply)> respond) {
        commands_for_pages->submit(std::move(call), std::move(respond));
      },
      channels);
  WebViews views(*context, setup->paths.root, desktop_page_script(*key), bridge, channels);
  GtkWindowHost windows(calls, views);
  windows.adopt(context->main_window.label, main_window);

  std::optional<ScriptedDialogService> scripted_dialogs;
  std::optional<GtkDialogs> gtk_dialogs;
  DialogService* dialogs = nullptr;
  if (auto script = dialog_script_from_environment()) {
    dialogs = &scripted_dialogs.emplace(std::move(*script));
  } else {
    dialogs = &gtk_dialogs.emplace(calls, [&windows, label = context->main_window.label] { return windows.find(label); });
  }
  GioShellOpener shell(calls);

  CommandQueue commands(table, HostServices{channels, *dialogs, shell, windows});
  commands_for_pages = &commands;

  WebKitWebView* view = views.create_view(context->main_window.label, background_of(context->main_window));
  gtk_container_add(GTK_CONTAINER(main_window), GTK_WIDGET(view));
  // The page holds the keyboard focus from the start, as in a browser tab:
  // otherwise the first Tab only moves GTK's focus into the view, shows
  // nothing, and the page's first control needs a second Tab.
  gtk_widget_grab_focus(GTK_WIDGET(view));
  g_signal_connect(main_window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  arm_test_hooks(main_window, view, environment);
  webkit_web_view_load_uri(view, app_page_url(context->main_window.page).c_str());
  gtk_widget_show_all(main_window);

  commands.open(setup->state.get());
  gtk_main();

  // A command still waiting for a dialog or a window gets its fallback, so the
  // worker can finish before the queue joins it.
  calls.close();
  finish_normal_stop(commands, *setup->state);
  return 0;
}

}  // namespace tamber
