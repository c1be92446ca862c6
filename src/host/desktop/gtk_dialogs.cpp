/*
 * Shows a native file chooser and turns the user's response into a DialogAnswer. Both requests go
 * through MainThreadCalls::run, which blocks the caller while the chooser lives on the main loop.
 * show_chooser returns as soon as the dialog is shown; the answer comes later, from the response
 * signal. The Done callback travels through that signal as a heap object, which on_response takes
 * back and deletes.
 */
#include "host/desktop/gtk_dialogs.h"

#include <cctype>
#include <memory>

#include "host/desktop/gobject_ptr.h"

namespace tamber::desktop {
namespace {

using Done = MainThreadCalls::Done<DialogAnswer>;

// Any response but accept counts as cancelled, and so does an accept that yields no file. A file
// without a local path is reported by its URI, so the caller can tell it from a cancelled dialog.
DialogAnswer answer_of(GtkFileChooser* chooser, gint response) {
  if (response != GTK_RESPONSE_ACCEPT) return DialogAnswer::cancelled();
  GObjectPtr<GFile> file(gtk_file_chooser_get_file(chooser));
  if (!file) return DialogAnswer::cancelled();
  GCharPtr path(g_file_get_path(file.get()));
  if (!path) {
    GCharPtr uri(g_file_get_uri(file.get()));
    return DialogAnswer::not_local(uri ? uri.get() : "a location that is not a local file");
  }
  return DialogAnswer::chosen(path.get());
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  // The choice is read before the unref, which gives up the reference show_chooser got when it
  // made the dialog.
  DialogAnswer answer = answer_of(GTK_FILE_CHOOSER(dialog), response);
  g_object_unref(dialog);
  (*done)(std::move(answer));
}

void show_chooser(GtkWindow* parent, GtkFileChooserAction action, const std::string& title,
                  const std::string* default_name, const std::vector<DialogFilter>& filters, Done done) {
  const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), parent, action, saving ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  if (saving) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (default_name != nullptr && !default_name->empty()) gtk_file_chooser_set_current_name(chooser, default_name->c_str());
  }
  for (const auto& filter : filters) {
    GtkFileFilter* file_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(file_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      gtk_file_filter_add_pattern(file_filter, any_case_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, file_filter);  // takes the floating reference
  }
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new Done(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

// Each letter becomes a set of its two cases, and a wildcard becomes a set of its own so that it
// stands for itself: "b*7" gives "*.[bB][*]7".
std::string any_case_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // bytes above 127.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(byte));
      pattern += static_cast<char>(std::toupper(byte));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

GtkDialogs::GtkDialogs(MainThreadCalls& calls, std::function<GtkWindow*()> parent)
    : calls_(calls), parent_(std::move(parent)) {}

DialogAnswer GtkDialogs::open_file(const OpenFileRequest& request) {
  return calls_.run<DialogAnswer>(
      [this, request](Done done) {
        // The parent is looked up only now, on the main loop, so a window destroyed since the
        // request is not used. The request is captured by copy because run can return its fallback
        // while this work is still queued.
        show_chooser(parent_(), GTK_FILE_CHOOSER_ACTION_OPEN, request.title, nullptr, request.filters,
                     std::move(done));
      },
      DialogAnswer::cancelled());
}

DialogAnswer GtkDialogs::save_file(const SaveFileRequest& request) {
  return calls_.run<DialogAnswer>(
      [this, request](Done done) {
        show_chooser(parent_(), GTK_FILE_CHOOSER_ACTION_SAVE, request.title, &request.default_name,
                     request.filters, std::move(done));
      },
      DialogAnswer::cancelled());
}

}  // namespace tamber::desktop
