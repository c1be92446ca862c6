// Reaching the GTK main loop from the command worker. GTK and WebKit may only
// be touched on the main thread, while commands run on the worker; a command
// that needs a dialog or a window hands the work to the main loop and waits
// for the answer here. Once the host closes, waiting calls get their fallback
// answer at once, so the worker can finish and be joined.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tamber::desktop {

/// Queues `work` to run once on the main loop, even from the main thread; never waits.
void post_to_main_loop(std::function<void()> work);

class MainThreadCalls {
 public:
  template <class T>
  using Done = std::function<void(T)>;

  /// Made on the thread that runs the GTK main loop.
  MainThreadCalls() : shared_(std::make_shared<Shared>()), main_thread_(std::this_thread::get_id()) {}

  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

  /// Runs `start` on the main loop, which answers by calling `done` once, then
  /// or later (a dialog answers when the user closes it). Blocks until then.
  /// Answers `fallback` when the host closes first.
  template <class T>
  T run(std::function<void(Done<T>)> start, T fallback);

  /// Answers every waiting call with its fallback and refuses new ones.
  void close();

 private:
  struct Shared {
    std::mutex mutex;
    bool closed = false;
    std::uint64_t next_id = 0;
    std::map<std::uint64_t, std::function<void()>> abandon;  // by call, answers its fallback
  };
  template <class T>
  struct Slot {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<T> value;
    void fill(T answer) {
      {
        std::lock_guard lock(mutex);
        if (value) return;
        value = std::move(answer);
      }
      ready.notify_all();
    }
  };
  /// Iterates the main context until `finished` holds (a call made on the main thread itself).
  static void iterate_until(const std::function<bool()>& finished);

  std::shared_ptr<Shared> shared_;
  std::thread::id main_thread_;
};

template <class T>
T MainThreadCalls::run(std::function<void(Done<T>)> start, T fallback) {
  auto slot = std::make_shared<Slot<T>>();
  std::uint64_t id = 0;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->closed) return fallback;
    id = shared_->next_id++;
    shared_->abandon.emplace(id, [slot, fallback] { slot->fill(fallback); });
  }
  Done<T> done = [slot, id, shared = shared_](T answer) {
    slot->fill(std::move(answer));
    std::lock_guard lock(shared->mutex);
    shared->abandon.erase(id);
  };
  if (on_main_thread()) {
    start(std::move(done));
    iterate_until([&] {
      std::lock_guard lock(slot->mutex);
      return slot->value.has_value();
    });
  } else {
    post_to_main_loop([start = std::move(start), done = std::move(done)] { start(done); });
  }
  std::unique_lock lock(slot->mutex);
  slot->ready.wait(lock, [&] { return slot->value.has_value(); });
  return std::move(*slot->value);
}

}  // namespace tamber::desktop
