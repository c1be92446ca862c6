// The one call through which files read whole take their bytes, so a test can
// make a read fail part way, as a failing disk does, and check that what was
// read so far is never taken for the whole file.
#pragma once

#include <cstddef>
#include <span>
#include <system_error>

namespace tamber {

class FileReads {
 public:
  virtual ~FileReads() = default;

  /// Reads into `buffer` at the open file's offset: how many bytes were read,
  /// 0 at the end of the file, or -1 with `error` set. An interrupted read is
  /// tried again by the caller.
  virtual long read(int fd, std::span<char> buffer, std::error_code& error) const = 0;
};

/// The system's own read().
const FileReads& system_file_reads();

}  // namespace tamber
