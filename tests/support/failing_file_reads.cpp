/*
 * Wraps the system's read with failures chosen by the file's current offset and optional
 * interruptions.
 */
#include "support/failing_file_reads.h"

#include <unistd.h>

#include <algorithm>

namespace tamber::testing {

long FailingFileReads::read(int fd, std::span<char> buffer, std::error_code& error) const {
  // The flag alternates: one call is interrupted, the retry goes through and resets it.
  if (interrupt_ && !interrupted_.exchange(true)) {
    error = std::make_error_code(std::errc::interrupted);
    return -1;
  }
  interrupted_ = false;
  const std::size_t limit = fail_after_;
  if (limit != kNever) {
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    const std::size_t at = offset < 0 ? 0 : static_cast<std::size_t>(offset);
    if (at >= limit) {
      ++failures_;
      error = std::make_error_code(std::errc::io_error);
      return -1;
    }
    // With a limit of 100 and offset 60, at most 40 bytes are read.
    buffer = buffer.first(std::min(buffer.size(), limit - at));
  }
  return system_file_reads().read(fd, buffer, error);
}

}  // namespace tamber::testing
