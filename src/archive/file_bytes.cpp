#include "archive/detail/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <fmt/format.h>

namespace tamber::zip_detail {
namespace {

AppError read_error(const std::filesystem::path& file) {
  return app_error_from_io(std::error_code(errno, std::generic_category()), fmt::format("reading {}", file.string()));
}

}  // namespace

// Read in one go into a buffer of the file's size; the size may change under
// us, so the read goes on until the end of the file.
Result<std::string> read_file_bytes(const std::filesystem::path& file) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return fail(read_error(file));
  std::error_code size_error;
  const std::uintmax_t expected = std::filesystem::file_size(file, size_error);
  std::string bytes(size_error ? 0 : static_cast<std::size_t>(expected) + 1, '\0');
  std::size_t length = 0;
  while (true) {
    if (length == bytes.size()) bytes.resize(bytes.size() + 64 * 1024);
    const std::size_t got = std::fread(bytes.data() + length, 1, bytes.size() - length, in.get());
    length += got;
    if (got == 0) break;
  }
  if (std::ferror(in.get())) return fail(read_error(file));
  bytes.resize(length);
  return bytes;
}

}  // namespace tamber::zip_detail
