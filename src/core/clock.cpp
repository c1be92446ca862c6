/*
 * Turns time points into UTC text and back, using calendar arithmetic on the time since the epoch,
 * with no time zone or locale lookup. Formatting floors the moment to milliseconds and splits it
 * into a date and a time of day; parsing checks the fixed layout first, then the digits, then the
 * ranges, and answers nullopt at the first mismatch.
 */
#include "core/clock.h"

#include <charconv>

#include <fmt/format.h>

namespace tamber {
namespace {

using std::chrono::days;
using std::chrono::milliseconds;

// Takes digits alone, so a sign or a space inside a field fails, which a general number parser
// might let through. On failure `out` may hold a partial value.
bool read_digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  if (at + count > text.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

const Clock& system_clock() {
  static const SystemClock clock;
  return clock;
}

std::string format_timestamp(TimePoint moment) {
  // floor, not duration_cast: a moment before 1970 must still be cut downwards.
  const auto in_ms = std::chrono::floor<milliseconds>(moment);
  // The day is floored as well, so the rest is never negative: 1 ms before 1970 gives day -1 and
  // 23:59:59.999, written as 1969-12-31T23:59:59.999Z.
  const auto day = std::chrono::floor<days>(in_ms);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{in_ms - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count(), time.subseconds().count());
}

std::string current_timestamp(const Clock& clock) { return format_timestamp(clock.now()); }

std::string format_utc_date(TimePoint moment) {
  const std::chrono::year_month_day date{std::chrono::floor<days>(moment)};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

std::optional<TimePoint> parse_timestamp(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  // The length test must stand first, as it makes the fixed indexes after it valid.
  if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.' || text[23] != 'Z')
    return std::nullopt;
  if (!read_digits(text, 0, 4, year) || !read_digits(text, 5, 2, month) || !read_digits(text, 8, 2, day) ||
      !read_digits(text, 11, 2, hour) || !read_digits(text, 14, 2, minute) || !read_digits(text, 17, 2, second) ||
      !read_digits(text, 20, 3, millis))
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // `ok()` knows month lengths and leap years, so 2026-02-30 is refused; a leap second written as
  // 60 is refused too.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return TimePoint(std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
                   std::chrono::seconds(second) + milliseconds(millis));
}

}  // namespace tamber
