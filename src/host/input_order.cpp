#include "host/input_order.h"

#include <utility>

namespace tamber {

bool InputOrder::may_pass(InputKind kind) {
  if (!held_.empty()) return false;
  if (kind == InputKind::Button && keys_waiting_ > 0) return false;
  if (kind == InputKind::Key) ++keys_waiting_;
  return true;
}

void InputOrder::hold(InputKind kind, std::function<void()> hand_on) {
  held_.push_back(Held{kind, std::move(hand_on)});
}

void InputOrder::key_taken() {
  if (keys_waiting_ > 0) --keys_waiting_;
  hand_on_ready();
}

void InputOrder::start_afresh() {
  keys_waiting_ = 0;
  hand_on_ready();
}

void InputOrder::hand_on_ready() {
  while (!held_.empty()) {
    if (held_.front().kind == InputKind::Button && keys_waiting_ > 0) break;
    Held next = std::move(held_.front());
    held_.pop_front();
    if (next.kind == InputKind::Key) ++keys_waiting_;
    next.hand_on();
  }
}

}  // namespace tamber
