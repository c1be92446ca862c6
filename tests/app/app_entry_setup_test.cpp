#include <gtest/gtest.h>

#include "app/app_entry.h"
#include "logging/app_logger.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

class Setup : public ::testing::Test {
 protected:
  Result<SetupOutcome> run() {
    return setup_application(
        [this](const char* name) -> std::optional<std::string> {
          if (std::string_view(name) == "TAMBER_DATA_DIR") return (dir_ / "data").string();
          return std::nullopt;
        },
        AppStateSeams{std::make_shared<ManualClock>(testing::test_start_time()), std::make_shared<SequenceIdSource>(),
                      std::make_unique<win32::SimulatedWin32>()});
  }
  testing::TempDir dir_;
};

TEST_F(Setup, OpensTheStateAndLogsTheStartAndTheMode) {
  auto setup = run();
  ASSERT_TRUE(setup) << debug_string(setup.error());
  ASSERT_TRUE(setup->state);
  const auto entries = recent_log_entries(setup->state->logger, 10);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].message, "Tamber starting.");
  EXPECT_EQ(entries[0].scope, LogScope::Startup);
  EXPECT_EQ(entries[1].message,
            "Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing outside Tamber is "
            "modified.");
  EXPECT_TRUE(fs::exists(dir_ / "data/logs/lumekits-2026-12-13.jsonl"));
}

TEST_F(Setup, DatabaseThatIsATextFileStopsTheStartBeforeAnyLog) {
  testing::write_file(dir_ / "data/db/lumekits.sqlite3", "my notes\n");
  auto setup = run();
  ASSERT_FALSE(setup);
  EXPECT_EQ(setup.error().code, ErrorCode::Database);
  EXPECT_EQ(setup.error().message, "The local application database could not be updated.");
  EXPECT_TRUE(fs::is_empty(dir_ / "data/logs"));
}

}  // namespace
}  // namespace tamber
