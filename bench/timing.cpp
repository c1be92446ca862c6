/*
 * Times calls for the benchmarks; burst holds its threads at a flag and starts the clock just
 * before releasing them, so creating them is not counted, and one_call must bear running on many
 * threads at once.
 */
#include "timing.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace tamber::bench {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // Rounds to the nearest rank: five samples at 0.5 give 2.5, cut to index 2, the middle.
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[std::min(index, samples.size() - 1)];
}

Burst burst(int count, const std::function<bool()>& one_call) {
  std::atomic<int> answered = 0;
  std::atomic<bool> go = false;
  std::vector<std::thread> clients;
  for (int i = 0; i < count; ++i) {
    clients.emplace_back([&] {
      while (!go) std::this_thread::yield();
      if (one_call()) ++answered;
    });
  }
  const auto start = Clock::now();
  go = true;
  for (auto& client : clients) client.join();
  return {ms_since(start), answered.load()};
}

}  // namespace tamber::bench
