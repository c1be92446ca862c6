// A fresh folder under the system's temporary folder, deleted with everything in
// it when the test ends. Tests never touch the user's own folders.
#pragma once

#include <filesystem>
#include <string_view>

namespace tamber::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Writes `content` to `file`, creating its parent folders.
void write_file(const std::filesystem::path& file, std::string_view content);
/// The whole content of `file`, or an empty text when it cannot be read.
std::string read_file(const std::filesystem::path& file);

}  // namespace tamber::testing
