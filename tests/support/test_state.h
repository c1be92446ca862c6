// A fresh AppState for tests: its own data root under a temporary folder, a
// clock that stands still at 13 December 2026 17:35:12.345 UTC, ids in a fixed
// sequence, the simulated Windows API and file reads, which the test can steer.
#pragma once

#include <functional>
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

  /// Closes the state and opens it again on the same folders, as a new start
  /// of the program would (without its start-up work), running `while_closed`
  /// in between, when no connection has the database open.
  void reopen(const std::function<void()>& while_closed = {});

  AppState& state() { return *state_; }
  const AppPaths& paths() const { return paths_; }
  ManualClock& clock() { return *clock_; }
  win32::SimulatedWin32& win32() { return *win32_; }
  /// How the state reads files it copies whole; reads work until told to fail.
  FailingFileReads& file_reads() { return *file_reads_; }
  const std::filesystem::path& root() const { return dir_.path(); }

 private:
  void open();

  TempDir dir_;
  AppPaths paths_ = AppPaths::under(dir_ / "data");
  std::shared_ptr<ManualClock> clock_;
  // One sequence for every opening, as random ids would never repeat.
  std::shared_ptr<SequenceIdSource> ids_ = std::make_shared<SequenceIdSource>();
  win32::SimulatedWin32* win32_ = nullptr;  // owned by the state
  std::shared_ptr<FailingFileReads> file_reads_ = std::make_shared<FailingFileReads>();
  std::unique_ptr<AppState> state_;
};

}  // namespace tamber::testing
