/*
 * Runs a script from a file in the main page once it has loaded, prints the outcome to stdout as a
 * `tamber-test-` line, optionally saves a screenshot, and then closes the main window. One
 * heap-allocated `TestRun` travels through the callbacks as their data: load finished, script
 * done, frames painted, `finish`.
 */
#include "host/desktop/test_hooks.h"

#include <cstdio>
#include <string>

#include "core/read_file.h"
#include "host/desktop/gobject_ptr.h"

namespace tamber::desktop {
namespace {

struct TestRun {
  GtkWidget* window;
  WebKitWebView* view;
  std::string script;
  std::string screenshot;  // empty: none asked for
  bool script_running = false;
  int frames_to_wait = 0;
};

void print_line(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  // Output to a pipe is buffered in blocks, so without the flush a reader would not see the line
  // when it is printed.
  std::fflush(stdout);
}

// Frees the run, so its signal handlers must be disconnected before this is called. The window
// pointer is copied first because it is still needed after the delete.
void finish(TestRun* run) {
  GtkWidget* window = run->window;
  delete run;
  gtk_widget_destroy(window);  // the main window going ends the application
}

void save_screenshot(TestRun* run) {
  GdkWindow* surface = gtk_widget_get_window(run->window);
  const int width = gdk_window_get_width(surface);
  const int height = gdk_window_get_height(surface);
  GObjectPtr<GdkPixbuf> pixels(gdk_pixbuf_get_from_window(surface, 0, 0, width, height));
  GError* error = nullptr;
  // When the window could not be read, no error is set, and the message below falls back to its
  // own text.
  if (!pixels || !gdk_pixbuf_save(pixels.get(), run->screenshot.c_str(), "png", &error, nullptr)) {
    GErrorPtr owned(error);
    print_line("tamber-test-error the screenshot could not be saved: " +
               std::string(owned ? owned->message : "the window could not be read"));
    return;
  }
  print_line("tamber-test-screenshot " + run->screenshot + " " + std::to_string(width) + "x" +
             std::to_string(height));
}

// The script's last changes reach the screen after the next frames are drawn.
void on_after_paint(GdkFrameClock* clock, gpointer data) {
  auto* run = static_cast<TestRun*>(data);
  // Starting from 2, the first paint leaves 1 and asks for another draw; the second leaves 0 and
  // takes the picture.
  if (--run->frames_to_wait > 0) {
    gtk_widget_queue_draw(run->window);
    return;
  }
  g_signal_handlers_disconnect_by_data(clock, run);
  save_screenshot(run);
  finish(run);
}

void after_script(TestRun* run) {
  if (run->screenshot.empty()) {
    finish(run);
    return;
  }
  run->frames_to_wait = 2;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(run->window);
  g_signal_connect(clock, "after-paint", G_CALLBACK(on_after_paint), run);
  gtk_widget_queue_draw(run->window);
}

void on_script_done(GObject* view, GAsyncResult* result, gpointer data) {
  auto* run = static_cast<TestRun*>(data);
  run->script_running = false;
  // Drops the load handler, which holds `run` too: a later load must neither start the script
  // again nor touch a freed run.
  g_signal_handlers_disconnect_by_data(view, run);
  GError* error = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
  if (!value) {
    GErrorPtr owned(error);
    print_line("tamber-test-error " + std::string(owned ? owned->message : "the script failed"));
  } else {
    // A result that has no JSON form, such as `undefined`, is printed as `null`.
    GCharPtr json(jsc_value_to_json(value.get(), 0));
    print_line("tamber-test-result " + std::string(json ? json.get() : "null"));
  }
  after_script(run);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer data) {
  auto* run = static_cast<TestRun*>(data);
  if (run->script_running && load_event == WEBKIT_LOAD_STARTED) {
    // The script's page is going away, so its answer would never come. The
    // run ends here; the main loop stops before the script's callback could run.
    print_line("tamber-test-error the page navigated away while the script ran");
    gtk_widget_destroy(run->window);
    return;
  }
  // Only a finished load starts the script, and the flag keeps a second one from starting it while
  // it runs.
  if (load_event != WEBKIT_LOAD_FINISHED || run->script_running) return;
  run->script_running = true;
  // The text is the body of an async function, so it may use `await` and hands its result back
  // with `return`. No script world is named, so it runs among the page's own scripts and sees
  // their globals.
  webkit_web_view_call_async_javascript_function(view, run->script.c_str(), static_cast<gssize>(run->script.size()),
                                                 nullptr, nullptr, "tamber-test-page-script", nullptr,
                                                 on_script_done, run);
}

}  // namespace

// Does nothing when the variable is unset or empty. Must be called before the main view finishes
// loading, since the script starts on that signal. If the file cannot be read, the error is
// printed and the application carries on without a test run.
void arm_test_hooks(GtkWidget* main_window, WebKitWebView* main_view, const EnvironmentReader& environment) {
  const auto script_file = environment("TAMBER_TEST_PAGE_SCRIPT");
  if (!script_file || script_file->empty()) return;
  auto script = read_whole_file(*script_file);
  if (!script) {
    print_line("tamber-test-error the page script " + *script_file + " could not be read");
    return;
  }
  auto* run = new TestRun{main_window, main_view, std::move(*script),
                          environment("TAMBER_TEST_SCREENSHOT").value_or("")};
  g_signal_connect(main_view, "load-changed", G_CALLBACK(on_load_changed), run);
}

}  // namespace tamber::desktop
