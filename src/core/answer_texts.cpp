/*
 * Keeps a small pool of large string buffers for reuse, sorted by capacity and guarded by one
 * mutex. take moves a buffer out and give_back puts it in again, so a text in use belongs to its
 * holder and not to the pool. Allocating and freeing large texts is kept outside the lock where
 * possible.
 */
#include "core/answer_texts.h"

#include <algorithm>

namespace tamber {
namespace {

bool smaller(const std::string& a, const std::string& b) { return a.capacity() < b.capacity(); }

}  // namespace

std::string AnswerTexts::take(std::size_t size) {
  // A small answer takes no large text that a large one may be waiting for.
  if (size >= kSmallestKeptAnswerText) {
    std::lock_guard lock(mutex_);
    // With kept_ ascending by capacity, the first text that fits is also the smallest that does.
    const auto fits = std::find_if(kept_.begin(), kept_.end(),
                                   [size](const std::string& text) { return text.capacity() >= size; });
    if (fits != kept_.end()) {
      std::string text = std::move(*fits);
      kept_.erase(fits);
      return text;
    }
    ++made_;
  }
  std::string text;
  text.reserve(size);
  return text;
}

void AnswerTexts::give_back(std::string text) {
  if (text.capacity() < kSmallestKeptAnswerText) return;
  text.clear();
  std::string dropped;  // let go once the lock is released
  std::lock_guard lock(mutex_);
  // std::move is only a cast here, so upper_bound still reads the text's capacity whichever
  // argument is evaluated first.
  kept_.insert(std::upper_bound(kept_.begin(), kept_.end(), text, smaller), std::move(text));
  if (kept_.size() > kMostKeptAnswerTexts) {
    dropped = std::move(kept_.front());
    kept_.erase(kept_.begin());
  }
}

void AnswerTexts::let_go() {
  // Declared before the lock and so destroyed after it: the texts are freed once the mutex is
  // released.
  std::vector<std::string> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(kept_);
}

std::size_t AnswerTexts::made() const {
  std::lock_guard lock(mutex_);
  return made_;
}

std::size_t AnswerTexts::kept() const {
  std::lock_guard lock(mutex_);
  return kept_.size();
}

}  // namespace tamber
