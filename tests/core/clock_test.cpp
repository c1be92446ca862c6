/*
 * Checks the one timestamp form used for stored times, UTC with exactly three decimals, in both
 * directions, along with the plain date and a clock that moves only by hand. Moments are built
 * from a calendar day plus a time since midnight, then formatted and compared as text.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

using namespace std::chrono;

// Adds in nanoseconds and then converts to the system clock's own tick, which differs between
// platforms and may be coarser.
TimePoint at(sys_days day, nanoseconds since_midnight) {
  return TimePoint(duration_cast<system_clock::duration>(day.time_since_epoch() + since_midnight));
}

TEST(Clock, TimestampCutsToMilliseconds) {
  const auto day = sys_days(year(2026) / December / 13);
  EXPECT_EQ(format_timestamp(at(day, hours(17) + minutes(35) + seconds(12) + microseconds(345999))),
            "2026-12-13T17:35:12.345Z");
  EXPECT_EQ(format_timestamp(at(day, nanoseconds(0))), "2026-12-13T00:00:00.000Z");
  // Rounding up here would carry over into the next day.
  EXPECT_EQ(format_timestamp(at(day, hours(23) + minutes(59) + seconds(59) + microseconds(999999))),
            "2026-12-13T23:59:59.999Z");
}

TEST(Clock, MomentsBefore1970AreCutDownwards) {
  // Cutting towards zero would give 1970-01-01T00:00:00.000Z, a time after the moment itself.
  EXPECT_EQ(format_timestamp(TimePoint(-microseconds(1))), "1969-12-31T23:59:59.999Z");
}

TEST(Clock, UtcDateFollowsTheMoment) {
  const auto day = sys_days(year(2026) / December / 13);
  EXPECT_EQ(format_utc_date(at(day, hours(23) + minutes(59) + seconds(59) + milliseconds(999))), "2026-12-13");
  EXPECT_EQ(format_utc_date(at(day, hours(24))), "2026-12-14");
}

TEST(Clock, ManualClockStandsStillUntilMoved) {
  const auto start = at(sys_days(year(2026) / January / 1), hours(1));
  ManualClock clock(start);
  EXPECT_EQ(current_timestamp(clock), "2026-01-01T01:00:00.000Z");
  clock.advance(milliseconds(1500));
  EXPECT_EQ(current_timestamp(clock), "2026-01-01T01:00:01.500Z");
}

TEST(Clock, ParsesItsOwnFormOnly) {
  const auto moment = parse_timestamp("2026-12-13T17:35:12.345Z");
  ASSERT_TRUE(moment);
  EXPECT_EQ(format_timestamp(*moment), "2026-12-13T17:35:12.345Z");
  // In turn: a day that does not exist, no milliseconds, a space for the T, hour 24, and no text.
  for (const char* text : {"2026-02-30T00:00:00.000Z", "2026-12-13T17:35:12Z", "2026-12-13 17:35:12.345Z",
                           "2026-12-13T24:00:00.000Z", ""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_timestamp(text));
  }
}

}  // namespace
}  // namespace tamber
