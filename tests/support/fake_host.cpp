/*
 * Keeps the host's events, dialogs, folders and windows in memory so that tests can script and
 * inspect them. A test first queues dialog answers, one-shot failures, a screen or existing
 * windows; the code under test then calls the service methods, which answer from that script and,
 * apart from exists, leave records; the test reads those back through the getters. Every method
 * defined here that a caller can reach takes the same mutex, and the getters return copies, so a
 * list already read does not change when another thread makes further calls.
 */
#include "support/fake_host.h"

#include <utility>

namespace tamber {
namespace {

// Turns a scripted failure into a result and uses it up, so only one call fails. The reset is
// needed because moving the text out leaves the optional engaged, and the next call would fail
// with a moved-from text. With nothing scripted the answer is success.
HostResult take_failure(std::optional<std::string>& failure) {
  if (!failure) return {};
  std::string text = std::move(*failure);
  failure.reset();
  return std::unexpected(std::move(text));
}

}  // namespace

void FakeHost::queue_dialog_answer(DialogAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

void FakeHost::fail_next_create(std::string text) {
  std::lock_guard lock(mutex_);
  // There is one slot, not a queue: a second text set before the next create replaces the first.
  create_failure_ = std::move(text);
}

void FakeHost::fail_next_close(std::string text) {
  std::lock_guard lock(mutex_);
  close_failure_ = std::move(text);
}

void FakeHost::fail_next_open_folder(std::string text) {
  std::lock_guard lock(mutex_);
  open_folder_failure_ = std::move(text);
}

void FakeHost::set_screen(std::optional<ScreenSize> screen) {
  std::lock_guard lock(mutex_);
  screen_ = screen;
}

void FakeHost::add_window(std::string label) {
  std::lock_guard lock(mutex_);
  open_windows_.insert(std::move(label));
}

std::vector<FakeHost::Event> FakeHost::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<FakeHost::DialogRequest> FakeHost::dialog_requests() const {
  std::lock_guard lock(mutex_);
  return dialog_requests_;
}

std::vector<std::filesystem::path> FakeHost::opened_folders() const {
  std::lock_guard lock(mutex_);
  return opened_folders_;
}

std::vector<WindowSpec> FakeHost::created_windows() const {
  std::lock_guard lock(mutex_);
  return created_;
}

std::vector<std::string> FakeHost::closed_windows() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::vector<std::pair<std::string, MouseInput>> FakeHost::mouse_input_changes() const {
  std::lock_guard lock(mutex_);
  return mouse_changes_;
}

std::vector<std::pair<int, int>> FakeHost::screen_queries() const {
  std::lock_guard lock(mutex_);
  return screen_queries_;
}

void FakeHost::emit(std::string_view event, std::string_view payload_json) {
  std::lock_guard lock(mutex_);
  events_.push_back({std::string(event), std::string(payload_json)});
}

// The caller must already hold mutex_, as open_file and save_file do; locking again here would be
// undefined for a std::mutex.
DialogAnswer FakeHost::next_answer() {
  if (answers_.empty()) return DialogAnswer::cancelled();
  DialogAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

DialogAnswer FakeHost::open_file(const OpenFileRequest& request) {
  std::lock_guard lock(mutex_);
  dialog_requests_.push_back({DialogKind::Open, request.title, {}, request.filters});
  return next_answer();
}

DialogAnswer FakeHost::save_file(const SaveFileRequest& request) {
  std::lock_guard lock(mutex_);
  dialog_requests_.push_back({DialogKind::Save, request.title, request.default_name, request.filters});
  return next_answer();
}

HostResult FakeHost::open_folder(const std::filesystem::path& folder) {
  std::lock_guard lock(mutex_);
  // A scripted failure returns before the push, so opened_folders() lists successful calls only.
  if (auto failed = take_failure(open_folder_failure_); !failed) return failed;
  opened_folders_.push_back(folder);
  return {};
}

std::optional<ScreenSize> FakeHost::screen_at(int x, int y) {
  std::lock_guard lock(mutex_);
  // The point is recorded even when no screen is set, so a test can check the question apart from
  // the answer.
  screen_queries_.emplace_back(x, y);
  return screen_;
}

bool FakeHost::exists(std::string_view label) {
  std::lock_guard lock(mutex_);
  return open_windows_.contains(label);
}

HostResult FakeHost::create(const WindowSpec& spec) {
  std::lock_guard lock(mutex_);
  if (auto failed = take_failure(create_failure_); !failed) return failed;
  created_.push_back(spec);
  // The set keeps one entry per label while created_ grows with each successful create: creating
  // "main" twice gives two specs but one open window.
  open_windows_.insert(spec.label);
  return {};
}

HostResult FakeHost::close(std::string_view label) {
  std::lock_guard lock(mutex_);
  if (auto failed = take_failure(close_failure_); !failed) return failed;
  // Closing an unknown label still succeeds but leaves no record, so closing the same window twice
  // lists it once.
  if (const auto found = open_windows_.find(label); found != open_windows_.end()) {
    closed_.emplace_back(label);
    open_windows_.erase(found);
  }
  return {};
}

HostResult FakeHost::set_mouse_input(std::string_view label, MouseInput input) {
  std::lock_guard lock(mutex_);
  mouse_changes_.emplace_back(std::string(label), input);
  return {};
}

}  // namespace tamber
