// What a host offers the commands besides the command bridge itself: events to
// the page, native file dialogs, the shell opener and the extra windows. These
// are interfaces only, without any toolkit, so every module may take them; the
// desktop host (GTK), the headless host (HTTP) and the tests' FakeHost
// implement them.
//
// Every call may come from the command worker thread. A host whose toolkit
// lives on another thread marshals the call there and blocks until it has the
// answer, so a command still runs straight through from start to answer.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

/// A host call that can fail answers nothing or the toolkit's own text for the
/// failure, which callers keep as an AppError's log detail.
using HostResult = std::expected<void, std::string>;

/// Delivers named events ("install://progress") to every page of the application.
class EventSink {
 public:
  virtual ~EventSink() = default;
  /// `payload_json` is one complete JSON text. Delivery failures are dropped:
  /// a page that missed an event must never make the command fail.
  virtual void emit(std::string_view event, std::string_view payload_json) = 0;
};

struct DialogFilter {
  std::string name;                     // "Supported files"
  std::vector<std::string> extensions;  // without the dot, repeats allowed
};

struct OpenFileRequest {
  std::string title;
  std::vector<DialogFilter> filters;
};

struct SaveFileRequest {
  std::string title;
  std::string default_name;  // "lumekits-logs.jsonl"
  std::vector<DialogFilter> filters;
};

enum class DialogOutcome {
  Chosen,        // `path` holds the local file the user picked
  Cancelled,     // the user closed the dialog without a choice
  NotLocalPath,  // the choice names no local file (a remote URI); `description` says what it was
};

struct DialogAnswer {
  DialogOutcome outcome = DialogOutcome::Cancelled;
  std::filesystem::path path;
  std::string description;

  static DialogAnswer chosen(std::filesystem::path path) { return {DialogOutcome::Chosen, std::move(path), {}}; }
  static DialogAnswer cancelled() { return {DialogOutcome::Cancelled, {}, {}}; }
  static DialogAnswer not_local(std::string description) {
    return {DialogOutcome::NotLocalPath, {}, std::move(description)};
  }
  friend bool operator==(const DialogAnswer&, const DialogAnswer&) = default;
};

/// Native open and save dialogs for one file. The caller waits until the user
/// closes the dialog; cancelling is an answer, not a failure.
class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual DialogAnswer open_file(const OpenFileRequest& request) = 0;
  virtual DialogAnswer save_file(const SaveFileRequest& request) = 0;
};

/// Shows files and folders with the desktop's own handler.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  /// Opens a folder window of `folder`; fails with the system's description.
  virtual HostResult open_folder(const std::filesystem::path& folder) = 0;
};

enum class MouseInput { Received, PassedThrough };

/// A window the backend asks for at run time (the desktop layer). Sizes and
/// positions are logical units; the toolkit scales them by the monitor.
struct WindowSpec {
  std::string label;  // "desktop-layer"
  std::string page;   // "index.html#/desktop-layer"
  std::string title;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool transparent = false;
  bool decorations = true;
  bool shadow = true;
  bool always_below = false;
  bool skip_taskbar = false;
  bool focus_on_create = true;
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool visible = true;

  friend bool operator==(const WindowSpec&, const WindowSpec&) = default;
};

/// The size of a screen in logical units, as a window of that size covers it.
struct ScreenSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

/// The application's windows, found by label.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  /// The screen a window placed at `x`, `y` would open on; none when the host
  /// has no real screen (a machine without a display).
  virtual std::optional<ScreenSize> screen_at(int x, int y) = 0;
  virtual bool exists(std::string_view label) = 0;
  /// Builds and shows the window; fails with the toolkit's text.
  virtual HostResult create(const WindowSpec& spec) = 0;
  /// Asks the window to close; a label with no window succeeds and does nothing.
  virtual HostResult close(std::string_view label) = 0;
  virtual HostResult set_mouse_input(std::string_view label, MouseInput input) = 0;
};

/// The services of the running host, handed to every command.
struct HostServices {
  EventSink& events;
  DialogService& dialogs;
  ShellOpener& shell;
  WindowHost& windows;
};

}  // namespace tamber
