/*
 * Folders are made once, then the state is opened on them at construction and at each reopen. The
 * clock, ids and file reads carry over between openings; the simulated Windows API starts anew.
 */
#include "support/test_state.h"

#include <cstdio>
#include <cstdlib>

namespace tamber::testing {

TimePoint test_start_time() {
  using namespace std::chrono;
  return TimePoint(sys_days(year(2026) / December / 13) + hours(17) + minutes(35) + seconds(12) + milliseconds(345));
}

TestState::TestState() : clock_(std::make_shared<ManualClock>(test_start_time())) {
  auto created = create_app_folders(paths_);
  if (!created) {
    std::fprintf(stderr, "test state: %s\n", debug_string(created.error()).c_str());
    std::abort();
  }
  open();
}

void TestState::reopen(const std::function<void()>& while_closed) {
  // References obtained earlier from state() or win32() are invalid from here on.
  state_.reset();
  if (while_closed) while_closed();
  open();
}

void TestState::open() {
  auto api = std::make_unique<win32::SimulatedWin32>();
  // Taken before `api` is moved into the state, which owns it afterwards.
  win32_ = api.get();
  auto opened = open_app_state(paths_, AppStateSeams{clock_, ids_, std::move(api), nullptr, file_reads_});
  if (!opened) {
    std::fprintf(stderr, "test state: %s\n", debug_string(opened.error()).c_str());
    std::abort();
  }
  state_ = std::move(*opened);
}

}  // namespace tamber::testing
