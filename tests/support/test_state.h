// A fresh AppState for tests: its own data root under a temporary folder, a
// clock that stands still at 13 December 2026 17:35:12.345 UTC, ids in a fixed
// sequence, the simulated Windows API and file reads, which the test can steer.
#pragma once

#include <memory>

#include "core/clock.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "state/app_state.h"
#include "support/failing_file_reads.h"
#include "support/temp_dir.h"

namespace tamber::testing {

/// The moment the test clock starts at.
TimePoint test_start_time();

class TestState {
 public:
  /// Creates the folders and opens the state; a failure fails the test at once.
  TestState();

  AppState& state() { return *state_; }
  const AppPaths& paths() const { return state_->paths; }
  ManualClock& clock() { return *clock_; }
  win32::SimulatedWin32& win32() { return *win32_; }
  /// How the state reads files it copies whole; reads work until told to fail.
  FailingFileReads& file_reads() { return *file_reads_; }
  const std::filesystem::path& root() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::shared_ptr<ManualClock> clock_;
  win32::SimulatedWin32* win32_ = nullptr;  // owned by the state
  std::shared_ptr<FailingFileReads> file_reads_ = std::make_shared<FailingFileReads>();
  std::unique_ptr<AppState> state_;
};

}  // namespace tamber::testing
