#include "logging/log_retention.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

TEST(LogRetention, KeepsTheLastFourteenDays) {
  struct Case {
    const char* name;
    bool kept;
  };
  // On 13 December 2026 the cutoff date is 29 November 2026.
  constexpr Case kCases[] = {
      {"lumekits-2026-11-28.jsonl", false},
      {"lumekits-2025-06-01.jsonl", false},
      {"lumekits-2020-01-01.txt", false},  // the extension is not looked at
      {"lumekits-2026-11-28", false},       // nor its absence
      {"lumekits-2026-11-29.jsonl", true},
      {"lumekits-2026-12-13.jsonl", true},
      {"lumekits-2027-03-01.jsonl", true},  // dated in the future
      {"lumekits-logs.jsonl", true},        // an export saved into the folder
      {"lumekits-2026-02-30.jsonl", true},  // no such date
      {"lumekits-2026-13-01.jsonl", true},
      {"lumekits-2026-00-10.jsonl", true},
      {"lumekits-2026-11-00.jsonl", true},
      {"lumekits-2026-1-05.jsonl", true},   // not the written form
      {"lumekits-2026-11-28x.jsonl", true},  // the date must be the whole rest
      {"lumekits-2026-11-28.old.jsonl", true},
      {"Lumekits-2026-11-28.jsonl", true},  // the prefix is case-sensitive
      {"notes-2026-11-28.jsonl", true},
      {"2026-11-28.jsonl", true},
  };
  testing::TempDir dir;
  for (const auto& c : kCases) testing::write_file(dir / c.name, "{}\n");
  fs::create_directories(dir / "lumekits-2020-01-01.jsonl");  // a folder is never removed

  const ManualClock clock(TimePoint(sys_days(year(2026) / December / 13) + hours(23) + minutes(59)));
  prune_old_logs(dir.path(), clock);

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(dir / c.name), c.kept);
  }
  EXPECT_TRUE(fs::is_directory(dir / "lumekits-2020-01-01.jsonl"));
}

TEST(LogRetention, CutoffFollowsTheUtcDateJustAfterMidnight) {
  testing::TempDir dir;
  testing::write_file(dir / "lumekits-2026-11-29.jsonl", "");
  const ManualClock clock(TimePoint(sys_days(year(2026) / December / 14) + milliseconds(1)));
  prune_old_logs(dir.path(), clock);
  EXPECT_FALSE(fs::exists(dir / "lumekits-2026-11-29.jsonl"));
}

TEST(LogRetention, MissingFolderIsPassedOver) {
  testing::TempDir dir;
  const ManualClock clock(TimePoint(sys_days(year(2026) / December / 13)));
  prune_old_logs(dir / "nowhere", clock);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

}  // namespace
}  // namespace tamber
