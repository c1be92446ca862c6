/*
 * Logs through a real logger on a temporary folder and a hand-set clock, then checks the two
 * places an entry goes: the day's file of JSON lines and the in-memory ring. The clock decides
 * both the timestamp and, through the date, the file name, so the tests can name the file they
 * expect. Files are read back while the logger is still alive, which needs an entry to have
 * reached the file by the time the log call returns.
 */
#include "logging/app_logger.h"

#include <sstream>

#include <gtest/gtest.h>

#include "json/value.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

std::vector<std::string> lines_of(const fs::path& file) {
  std::istringstream text(testing::read_file(file));
  std::vector<std::string> lines;
  // The line break after the last entry adds no empty line, so the count equals the number of
  // entries.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

class AppLoggerTest : public ::testing::Test {
 protected:
  // Declared before logger_ and today_ because both are built from it; it is therefore also
  // destroyed after the logger.
  testing::TempDir dir_;
  // The 345678 microseconds appear as .345 in the file, so the fraction is cut to milliseconds;
  // rounding would give .346.
  std::shared_ptr<ManualClock> clock_ =
      std::make_shared<ManualClock>(TimePoint(sys_days(year(2026) / December / 13) + hours(17) + minutes(35) +
                                              seconds(12) + microseconds(345678)));
  AppLogger logger_{dir_ / "logs", clock_};
  fs::path today_ = dir_ / "logs/lumekits-2026-12-13.jsonl";
};

TEST_F(AppLoggerTest, WritesOneCompactLinePerEntry) {
  log_info(logger_, LogScope::Startup, "Tamber starting.");
  write_log_entry(logger_, LogLevel::Warn, LogScope::DesktopLayer, "Empty detail.", std::string());
  EXPECT_EQ(testing::read_file(today_),
            "{\"at\":\"2026-12-13T17:35:12.345Z\",\"level\":\"info\",\"scope\":\"startup\",\"message\":\"Tamber "
            "starting.\"}\n"
            "{\"at\":\"2026-12-13T17:35:12.345Z\",\"level\":\"warn\",\"scope\":\"desktopLayer\",\"message\":\"Empty "
            "detail.\",\"detail\":\"\"}\n");
}

TEST_F(AppLoggerTest, HostileTextStaysOnOneLineAndReadsBack) {
  const std::string message = "say \"hi\"\\ then\nnew line\r\ttab \x01 caf\xC3\xA9";
  log_info(logger_, LogScope::Install, message);
  const auto lines = lines_of(today_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("caf\xC3\xA9"), std::string::npos);  // not escaped
  const auto value = parse_json_value(lines[0]);
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)["message"], message);
}

TEST_F(AppLoggerTest, RingKeepsTheLatest500) {
  for (int i = 1; i <= 501; ++i) log_info(logger_, LogScope::Install, std::to_string(i));
  // Asking for more than the ring holds gives what there is. Entry 501 pushed out entry 1, while
  // the file keeps all 501 lines.
  const auto entries = recent_log_entries(logger_, 1000);
  ASSERT_EQ(entries.size(), 500u);
  EXPECT_EQ(entries.front().message, "2");
  EXPECT_EQ(entries.back().message, "501");
  EXPECT_EQ(lines_of(today_).size(), 501u);
}

TEST_F(AppLoggerTest, RecentTakesTheNewestOldestFirst) {
  for (int i = 1; i <= 5; ++i) log_info(logger_, LogScope::Install, std::to_string(i));
  EXPECT_TRUE(recent_log_entries(logger_, 0).empty());
  const auto two = recent_log_entries(logger_, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].message, "4");
  EXPECT_EQ(two[1].message, "5");
  EXPECT_EQ(recent_log_entries(logger_, 9).size(), 5u);
}

TEST_F(AppLoggerTest, EntriesEitherSideOfMidnightGoToTwoFiles) {
  clock_->set(TimePoint(sys_days(year(2026) / December / 13) + hours(23) + minutes(59) + seconds(59) +
                        milliseconds(999)));
  log_info(logger_, LogScope::Install, "before");
  // One millisecond takes the clock from 23:59:59.999 to 00:00:00.000 on the 14th, so the second
  // entry belongs in another file.
  clock_->advance(milliseconds(1));
  log_info(logger_, LogScope::Install, "after");
  ASSERT_EQ(lines_of(today_).size(), 1u);
  const auto tomorrow = lines_of(dir_ / "logs/lumekits-2026-12-14.jsonl");
  ASSERT_EQ(tomorrow.size(), 1u);
  EXPECT_NE(tomorrow[0].find("\"at\":\"2026-12-14T00:00:00.000Z\""), std::string::npos);
}

TEST_F(AppLoggerTest, AppErrorCarriesItsCodeAndDetail) {
  log_app_error(logger_, LogScope::Install, new_app_error(ErrorCode::NotFound, "That pack is not in your catalogue."));
  // The detail is joined as "[code] message :: cause". The first error has no cause and so no "::"
  // part, and the hint added here must reach neither the ring nor the file.
  log_app_error(logger_, LogScope::Database,
                with_error_hint(app_error_from_sqlite("disk I/O error (code 10)"), "a hint that is not logged"));
  const auto entries = recent_log_entries(logger_, 2);
  EXPECT_EQ(entries[0].level, LogLevel::Error);
  EXPECT_EQ(entries[0].message, "That pack is not in your catalogue.");
  EXPECT_EQ(entries[0].detail, "[not_found] That pack is not in your catalogue.");
  EXPECT_EQ(entries[1].detail,
            "[database] The local application database could not be updated. :: disk I/O error (code 10)");
  EXPECT_EQ(testing::read_file(today_).find("hint"), std::string::npos);
}

TEST_F(AppLoggerTest, FileFailuresAreIgnored) {
  fs::remove_all(dir_ / "logs");
  log_info(logger_, LogScope::Install, "ring only");
  EXPECT_FALSE(fs::exists(dir_ / "logs"));  // a vanished folder is not made again
  EXPECT_EQ(recent_log_entries(logger_, 1).at(0).message, "ring only");
}

}  // namespace
}  // namespace tamber
