#include "archive/detail/file_bytes.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

namespace tamber::zip_detail {

Result<std::string> read_file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (in) {
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.bad()) return bytes.str();
  }
  return fail(app_error_from_io(std::error_code(errno, std::generic_category()), fmt::format("reading {}", file.string())));
}

}  // namespace tamber::zip_detail
