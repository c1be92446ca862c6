/*
 * Passes calls to one worker thread through `pending_`, which `mutex_` guards together with the
 * two flags and the state pointer. `submit` queues a call, `open` lets the worker start taking
 * them, and `close` stops it and refuses what is left. Responders run without the lock held, so
 * one may call `submit` again.
 */
#include "app/command_queue.h"

#include <future>

#include "app/dispatcher.h"

namespace tamber {

// `worker_` is the last member, so the others are constructed before its thread enters `run`.
CommandQueue::CommandQueue(const CommandTable& table, HostServices host)
    : table_(table), host_(host), worker_([this] { run(); }) {}

CommandQueue::~CommandQueue() { close(); }

void CommandQueue::close() {
  if (!worker_.joinable()) return;
  std::deque<Pending> unanswered;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
  // Whoever waits on these calls (an HTTP handler, the page) must not wait forever.
  {
    std::lock_guard lock(mutex_);
    unanswered.swap(pending_);
  }
  for (auto& pending : unanswered) pending.respond(reject_with_text(kClosingRefusal));
}

void CommandQueue::submit(CommandCall call, Responder respond) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      pending_.push_back({std::move(call), std::move(respond)});
      wake_.notify_one();
      return;
    }
  }
  respond(reject_with_text(kClosingRefusal));
}

// Must not be called from a command on the worker: it would wait for a turn that only its own
// return can free.
CommandReply CommandQueue::call(CommandCall call) {
  std::promise<CommandReply> reply;
  auto answered = reply.get_future();
  submit(std::move(call), [&reply](CommandReply r) { reply.set_value(std::move(r)); });
  return answered.get();
}

void CommandQueue::open(AppState* state) {
  {
    std::lock_guard lock(mutex_);
    state_ = state;
    opened_ = true;
  }
  wake_.notify_all();
}

void CommandQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || (opened_ && !pending_.empty()); });
    // Tested before taking a call, so on closing the worker leaves the waiting ones for `close` to
    // refuse.
    if (stopping_) return;
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    AppState* state = state_;
    lock.unlock();
    CommandContext context(state, host_, &answer_texts_);
    next.respond(dispatch_or_refuse(table_, next.call, context));
    lock.lock();
  }
}

}  // namespace tamber
