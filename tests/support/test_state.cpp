#include "support/test_state.h"

#include <cstdio>
#include <cstdlib>

namespace tamber::testing {

TimePoint test_start_time() {
  using namespace std::chrono;
  return TimePoint(sys_days(year(2026) / December / 13) + hours(17) + minutes(35) + seconds(12) + milliseconds(345));
}

TestState::TestState() : clock_(std::make_shared<ManualClock>(test_start_time())) {
  const AppPaths paths = AppPaths::under(dir_ / "data");
  auto api = std::make_unique<win32::SimulatedWin32>();
  win32_ = api.get();
  auto created = create_app_folders(paths);
  auto opened = created ? open_app_state(paths, AppStateSeams{clock_, std::make_shared<SequenceIdSource>(),
                                                              std::move(api), nullptr, file_reads_})
                        : Result<std::unique_ptr<AppState>>(std::unexpected(created.error()));
  if (!opened) {
    std::fprintf(stderr, "test state: %s\n", debug_string(opened.error()).c_str());
    std::abort();
  }
  state_ = std::move(*opened);
}

}  // namespace tamber::testing
