// Work split into parts that do not depend on one another, run side by side.
#pragma once

#include <concepts>
#include <cstddef>
#include <future>
#include <system_error>
#include <vector>

namespace tamber {

/// Runs `work(part, here)` for every part in [0, parts): part 0, and every part
/// for which no thread could be started, on the calling thread (`here` true),
/// the others each on a thread of its own. Returns once every part is done.
template <std::invocable<std::size_t, bool> Work>
void run_parts_on_threads(std::size_t parts, const Work& work) {
  std::vector<std::future<void>> later;
  try {
    for (std::size_t part = 1; part < parts; ++part) later.push_back(std::async(std::launch::async, work, part, false));
  } catch (const std::system_error&) {
    // Fewer threads than parts: this one does what no thread took.
  }
  if (parts > 0) work(std::size_t{0}, true);
  for (std::size_t part = 1 + later.size(); part < parts; ++part) work(part, true);
  for (auto& part : later) part.get();
}

}  // namespace tamber
