#include "app/launcher_folder.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace tamber {
namespace {

constexpr std::size_t kLongestPath = 4096;

std::string folder_of(std::string_view path) { return std::string(path.substr(0, path.rfind('/') + 1)); }

}  // namespace

long read_self_link(char* buffer, std::size_t size) { return ::readlink("/proc/self/exe", buffer, size); }

std::expected<std::string, std::string> launcher_folder(const SelfLinkReader& read_link, const char* argv0) {
  std::array<char, kLongestPath> path{};
  errno = 0;
  const long length = read_link(path.data(), path.size());
  const int read_error = errno;
  // A link that fills the buffer may have been cut short; a cut path could
  // name another folder.
  if (length >= static_cast<long>(path.size())) {
    return std::unexpected("the program's own folder could not be found: its path is longer than " +
                           std::to_string(kLongestPath) + " bytes");
  }
  if (length > 0) return folder_of(std::string_view(path.data(), static_cast<std::size_t>(length)));

  // Started by a path, the program lies where that path says; a bare name was
  // found on the search path, which says nothing of the working folder.
  const std::string_view started_as = argv0 != nullptr ? argv0 : "";
  if (started_as.find('/') != std::string_view::npos) return folder_of(started_as);
  return std::unexpected("the program's own folder could not be found: /proc/self/exe could not be read (" +
                         std::string(std::strerror(read_error != 0 ? read_error : EIO)) +
                         ") and the program was started by the name \"" + std::string(started_as) +
                         "\", which names no folder");
}

}  // namespace tamber
