/*
 * Provides the two byte sources behind ZipSource, a file descriptor read with pread and a string
 * in memory. Both pass a request through check_range first, so a range outside the archive gives
 * the same InvalidArchive error from either, while Io is left for failures of the system.
 */
#include "archive/zip_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace tamber {
namespace {

// Compares without adding offset and length, which could overflow. For 100 bytes, 10 at offset 90
// pass and 11 fail; an empty read at 100 passes.
ZipResult<void> check_range(std::uint64_t size, std::uint64_t offset, std::size_t length) {
  if (offset > size || length > size - offset) {
    return zip_fail(ZipErrorKind::InvalidArchive,
                    fmt::format("read of {} bytes at {} runs past the end ({} bytes)", length, offset, size));
  }
  return {};
}

// Owns the descriptor and closes it once, which is why copying is deleted. The size is the one
// measured at opening.
class FileSource final : public ZipSource {
 public:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t size() const override { return size_; }

  ZipResult<void> read_at(std::uint64_t offset, std::span<char> out) const override {
    if (auto range = check_range(size_, offset, out.size()); !range) return range;
    std::size_t done = 0;
    while (done < out.size()) {
      // pread may return fewer bytes than asked, so the loop goes on from what is done.
      const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return zip_fail(ZipErrorKind::Io, std::strerror(errno));
      // The range was within the size at opening, so an end here means the file has shrunk since.
      if (got == 0) return zip_fail(ZipErrorKind::Io, "the file ended early");
      done += static_cast<std::size_t>(got);
    }
    return {};
  }

 private:
  int fd_;
  std::uint64_t size_;
};

class MemorySource final : public ZipSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  ZipResult<void> read_at(std::uint64_t offset, std::span<char> out) const override {
    if (auto range = check_range(bytes_.size(), offset, out.size()); !range) return range;
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return {};
  }

 private:
  std::string bytes_;
};

}  // namespace

ZipResult<std::shared_ptr<ZipSource>> open_file_source(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return zip_fail(ZipErrorKind::Io, std::strerror(errno));
  // Seeking also moves the descriptor's position, which does not matter because pread ignores it.
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) {
    // close may change errno, so it is saved first.
    const int error = errno;
    ::close(fd);
    return zip_fail(ZipErrorKind::Io, std::strerror(error));
  }
  return std::make_shared<FileSource>(fd, static_cast<std::uint64_t>(end));
}

std::shared_ptr<ZipSource> memory_source(std::string bytes) { return std::make_shared<MemorySource>(std::move(bytes)); }

}  // namespace tamber
