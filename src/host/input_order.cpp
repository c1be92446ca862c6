#include "host/input_order.h"

#include <utility>

namespace tamber {
InputOrder::InputOrder(std::function<void(std::uint64_t)> ask) : ask_(std::move(ask)) {}

bool InputOrder::may_pass(InputKind kind) {
  if (!held_.empty()) return false;
  if (kind == InputKind::Free) return true;
  const Queue queue = queue_of(kind);
  if (handed_ != Queue::None && handed_ != queue) return false;
  handed_ = queue;
  return true;
}

void InputOrder::hold(InputKind kind, std::function<void()> hand_on) {
  held_.push_back(Held{kind, std::move(hand_on)});
  if (!asking_) start_asking();
}

void InputOrder::answered(std::uint64_t ticket, std::string_view taken) {
  if (!asking_ || ticket != ticket_) return;
  // The first answer only says where the page stood; a second that says the
  // same, asked once the first came back, says nothing was in flight.
  if (last_answer_ != taken) {
    last_answer_ = std::string(taken);
    ask_(++ticket_);
    return;
  }
  asking_ = false;
  handed_ = Queue::None;
  hand_on_ready();
}

void InputOrder::forget_page() {
  asking_ = false;
  ++ticket_;  // an answer still on its way says nothing now
  handed_ = Queue::None;
  hand_on_ready();
}

InputOrder::Queue InputOrder::queue_of(InputKind kind) { return kind == InputKind::Key ? Queue::Keys : Queue::Pointer; }

void InputOrder::start_asking() {
  asking_ = true;
  last_answer_.reset();
  ask_(++ticket_);
}

void InputOrder::hand_on_ready() {
  while (!held_.empty()) {
    const InputKind kind = held_.front().kind;
    if (kind != InputKind::Free) {
      const Queue queue = queue_of(kind);
      if (handed_ != Queue::None && handed_ != queue) {
        start_asking();
        return;
      }
      handed_ = queue;
    }
    Held next = std::move(held_.front());
    held_.pop_front();
    next.hand_on();
  }
}

}  // namespace tamber
