/*
 * Passes reads straight to the system's read() and reports errno as an error_code; an interrupted
 * call comes back as an error like the others, and on success `error` is left untouched.
 */
#include "core/file_reads.h"

#include <unistd.h>

#include <cerrno>

namespace tamber {
namespace {

class SystemFileReads final : public FileReads {
 public:
  long read(int fd, std::span<char> buffer, std::error_code& error) const override {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) error = std::error_code(errno, std::generic_category());
    return static_cast<long>(got);
  }
};

}  // namespace

const FileReads& system_file_reads() {
  static const SystemFileReads calls;
  return calls;
}

}  // namespace tamber
