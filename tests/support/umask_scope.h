// Sets the process's umask for a test and puts the earlier one back after it.
#pragma once

#include <sys/stat.h>

namespace tamber::testing {

class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : earlier_(::umask(mask)) {}
  ~UmaskScope() { ::umask(earlier_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t earlier_;
};

/// The permission bits of `file`; 0 when it cannot be read.
inline mode_t permission_bits(const char* file) {
  struct stat status {};
  return ::stat(file, &status) == 0 ? (status.st_mode & 07777) : 0;
}

}  // namespace tamber::testing
