#include "core/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <fmt/format.h>

namespace tamber {
namespace {

constexpr std::size_t kPiece = 256 * 1024;

AppError read_error(const std::error_code& error, const std::filesystem::path& file) {
  return app_error_from_io(error, fmt::format("reading {}", file.string()));
}

class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// One read, tried again when a signal interrupts it: the count read (0 at the
// end of the file) or the error.
Result<std::size_t> read_some(const std::filesystem::path& file, int fd, std::span<char> buffer,
                              const FileReads& reads) {
  while (true) {
    std::error_code error;
    const long got = reads.read(fd, buffer, error);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (error != std::errc::interrupted) return fail(read_error(error, file));
  }
}

}  // namespace

// The file may grow or shrink while it is read: only a read that answers 0
// ends it, whatever its size said.
Result<std::string> read_whole_file(const std::filesystem::path& file, const FileReads& reads) {
  const OpenFile in(file);
  if (in.fd() < 0) return fail(read_error(std::error_code(errno, std::generic_category()), file));
  struct stat status {};
  // A buffer one byte larger than the file finds its end without growing.
  const bool sized = ::fstat(in.fd(), &status) == 0 && status.st_size > 0;
  std::string bytes(sized ? static_cast<std::size_t>(status.st_size) + 1 : kPiece, '\0');
  std::size_t length = 0;
  while (true) {
    if (length == bytes.size()) bytes.resize(bytes.size() + kPiece);
    const std::size_t got = TRY(read_some(file, in.fd(), std::span<char>(bytes).subspan(length), reads));
    if (got == 0) break;
    length += got;
  }
  bytes.resize(length);
  return bytes;
}

Result<void> read_file_in_pieces(const std::filesystem::path& file,
                                 const std::function<Result<void>(std::string_view)>& take, const FileReads& reads) {
  const OpenFile in(file);
  if (in.fd() < 0) return fail(read_error(std::error_code(errno, std::generic_category()), file));
  std::vector<char> buffer(kPiece);
  while (true) {
    const std::size_t got = TRY(read_some(file, in.fd(), buffer, reads));
    if (got == 0) return {};
    TRY_VOID(take(std::string_view(buffer.data(), got)));
  }
}

}  // namespace tamber
