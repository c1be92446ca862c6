// The system's read() with the failures of a failing disk on request: every
// read from a file whose offset has reached a given count fails with EIO (a
// read that would pass it stops there first), and reads may be interrupted by
// a signal (EINTR) before each one that goes through.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>

#include "core/file_reads.h"

namespace tamber::testing {

class FailingFileReads final : public FileReads {
 public:
  /// Reads fail once this many bytes of a file were read; none: they work.
  void fail_after(std::optional<std::size_t> bytes) { fail_after_ = bytes.value_or(kNever); }
  /// Whether every read is first interrupted once by a signal.
  void interrupt_reads(bool interrupt) { interrupt_ = interrupt; }
  /// How many reads failed with EIO.
  std::size_t failures() const { return failures_; }

  long read(int fd, std::span<char> buffer, std::error_code& error) const override;

 private:
  static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
  std::atomic<std::size_t> fail_after_{kNever};
  std::atomic<bool> interrupt_{false};
  mutable std::atomic<bool> interrupted_{false};
  mutable std::atomic<std::size_t> failures_{0};
};

}  // namespace tamber::testing
