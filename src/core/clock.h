// Clock: the one way the backend reads the current time, so that tests can fix
// it. Also the system's one timestamp text (RFC 3339, UTC, milliseconds, "Z")
// and the UTC calendar date that names daily files.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tamber {

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
};

/// The operating system's wall clock.
class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::system_clock::now(); }
};

/// A clock that stands still until it is set or advanced; for tests.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimePoint start) : ticks_(start.time_since_epoch().count()) {}
  TimePoint now() const override { return TimePoint(TimePoint::duration(ticks_.load())); }
  void set(TimePoint moment) { ticks_.store(moment.time_since_epoch().count()); }
  void advance(std::chrono::system_clock::duration by) { ticks_.fetch_add(by.count()); }

 private:
  std::atomic<TimePoint::duration::rep> ticks_;
};

/// The process-wide system clock; it has no state of its own.
const Clock& system_clock();

/// "2026-12-13T17:35:12.345Z": the fraction is cut to milliseconds, not rounded.
std::string format_timestamp(TimePoint moment);
/// `format_timestamp` of the clock's current time.
std::string current_timestamp(const Clock& clock);

/// The UTC calendar date as "%Y-%m-%d", such as "2026-12-13".
std::string format_utc_date(TimePoint moment);

/// Parses "YYYY-MM-DDTHH:MM:SS.mmmZ" as `format_timestamp` writes it; for tests
/// and seeds that name a moment in the system's own form.
std::optional<TimePoint> parse_timestamp(std::string_view text);

}  // namespace tamber
