// The texts that large answers are written into, kept from one answer to the
// next. A whole-catalogue answer runs to megabytes, and memory the system hands
// out afresh costs a page fault for every page of it: more than writing the
// answer. So a host that has sent an answer gives its text back here, and the
// next large answer is written into that text rather than into fresh memory.
// What is kept is let go when the host is at rest, so it returns to its resting
// size. Safe from any thread: commands take texts on the command worker, a host
// gives them back on its own thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace tamber {

class AnswerTexts {
 public:
  /// An empty text with room for at least `size` bytes: for a large answer the
  /// smallest kept text that has the room, or else a new one.
  std::string take(std::size_t size);
  /// Keeps the text of an answer that has gone out, for a later answer. A text
  /// too small to be worth keeping is let go, and so is the smallest one when
  /// more would be kept than the few a host ever has in use at once.
  void give_back(std::string text);
  /// Lets every kept text go.
  void let_go();

  /// How many texts take() has made for large answers because none kept had the room.
  std::size_t made() const;
  /// How many texts are kept.
  std::size_t kept() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> kept_;  // ascending by capacity
  std::size_t made_ = 0;
};

/// A text this small costs little to get afresh, so none smaller is kept.
inline constexpr std::size_t kSmallestKeptAnswerText = 256 * 1024;
/// At most this many texts are kept: one for each answer a page may have on
/// its way at once.
inline constexpr std::size_t kMostKeptAnswerTexts = 4;

}  // namespace tamber
