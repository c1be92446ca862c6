// Timing for the benchmarks that go through a host: milliseconds since a
// moment, percentiles of samples, and many clients at once against a loopback
// server.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace tamber::bench {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start);

/// The sample at `fraction` (0.5 the median) of the sorted samples; 0 for none.
double percentile(std::vector<double> samples, double fraction);

struct Burst {
  double wall_ms = 0;
  int answered = 0;
};

/// `count` clients at once, each making one call; a call that `one_call`
/// reports as failed (refused, dropped, not 200) counts as not answered.
Burst burst(int count, const std::function<bool()>& one_call);

}  // namespace tamber::bench
