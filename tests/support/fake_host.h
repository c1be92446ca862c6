// FakeHost: a host for tests that records what commands ask of it (events,
// dialogs, opened folders, windows) and answers from a script, with failures
// that tests can inject. Safe to use from the command worker thread.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/host_services.h"

namespace tamber {

class FakeHost final : public EventSink, public DialogService, public ShellOpener, public WindowHost {
 public:
  struct Event {
    std::string name;
    std::string payload;
    friend bool operator==(const Event&, const Event&) = default;
  };
  enum class DialogKind { Open, Save };
  struct DialogRequest {
    DialogKind kind;
    std::string title;
    std::string default_name;
    std::vector<DialogFilter> filters;
  };

  HostServices services() { return {*this, *this, *this, *this}; }

  /// Answers for the next dialogs, in order; with none left a dialog is cancelled.
  void queue_dialog_answer(DialogAnswer answer);
  /// The next create / close / open_folder fails with this text.
  void fail_next_create(std::string text);
  void fail_next_close(std::string text);
  void fail_next_open_folder(std::string text);
  /// The screen every window would open on; none unless a test sets one.
  void set_screen(std::optional<ScreenSize> screen);
  /// A window that exists before the test starts.
  void add_window(std::string label);

  std::vector<Event> events() const;
  std::vector<DialogRequest> dialog_requests() const;
  std::vector<std::filesystem::path> opened_folders() const;
  std::vector<WindowSpec> created_windows() const;
  /// Labels of windows that existed when they were asked to close.
  std::vector<std::string> closed_windows() const;
  std::vector<std::pair<std::string, MouseInput>> mouse_input_changes() const;
  /// The points asked about with screen_at, in order.
  std::vector<std::pair<int, int>> screen_queries() const;

  void emit(std::string_view event, std::string_view payload_json) override;
  DialogAnswer open_file(const OpenFileRequest& request) override;
  DialogAnswer save_file(const SaveFileRequest& request) override;
  HostResult open_folder(const std::filesystem::path& folder) override;
  std::optional<ScreenSize> screen_at(int x, int y) override;
  bool exists(std::string_view label) override;
  HostResult create(const WindowSpec& spec) override;
  HostResult close(std::string_view label) override;
  HostResult set_mouse_input(std::string_view label, MouseInput input) override;

 private:
  DialogAnswer next_answer();

  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::deque<DialogAnswer> answers_;
  std::vector<DialogRequest> dialog_requests_;
  std::vector<std::filesystem::path> opened_folders_;
  std::set<std::string, std::less<>> open_windows_;
  std::vector<WindowSpec> created_;
  std::vector<std::string> closed_;
  std::vector<std::pair<std::string, MouseInput>> mouse_changes_;
  std::optional<ScreenSize> screen_;
  std::vector<std::pair<int, int>> screen_queries_;
  std::optional<std::string> create_failure_;
  std::optional<std::string> close_failure_;
  std::optional<std::string> open_folder_failure_;
};

}  // namespace tamber
