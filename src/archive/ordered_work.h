// Work done on several cores, consumed in order: item i is made by any worker,
// at most a window ahead of the consumer, and handed over strictly by index.
// The export compresses entries this way and writes them in walk order.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/result.h"

namespace tamber {

/// Stops at the first failure of `make` or `consume` (in index order) and
/// answers it; items before it were consumed, none after it.
template <class Item>
Result<void> make_and_consume_in_order(std::size_t count, const std::function<Result<Item>(std::size_t)>& make,
                                       const std::function<Result<void>(Item&)>& consume) {
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  // Bounds memory: at most this many items are made and not yet consumed.
  const std::size_t window = workers * 2;

  std::mutex mutex;
  std::condition_variable made_one;
  std::condition_variable took_one;
  std::vector<std::optional<Result<Item>>> slots(count);
  std::size_t next = 0;
  std::size_t consumed = 0;
  bool stop = false;

  const auto work = [&] {
    while (true) {
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex);
        took_one.wait(lock, [&] { return stop || next >= count || next < consumed + window; });
        if (stop || next >= count) return;
        index = next++;
      }
      Result<Item> item = make(index);
      std::lock_guard lock(mutex);
      slots[index] = std::move(item);
      made_one.notify_all();
    }
  };
  std::vector<std::jthread> threads;
  threads.reserve(workers);
  for (std::size_t i = 0; i < std::min(workers, count); ++i) threads.emplace_back(work);

  Result<void> outcome;
  for (std::size_t index = 0; index < count && outcome; ++index) {
    std::optional<Result<Item>> item;
    {
      std::unique_lock lock(mutex);
      made_one.wait(lock, [&] { return slots[index].has_value(); });
      item = std::move(slots[index]);
      slots[index].reset();
      consumed = index + 1;
    }
    took_one.notify_all();
    Result<Item>& made = *item;
    outcome = made ? consume(*made) : Result<void>(fail(made.error()));
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  took_one.notify_all();
  threads.clear();
  return outcome;
}

}  // namespace tamber
