/*
 * Creates a uniquely named folder and removes it with the object, aborting the process if none can
 * be made. Files are written and read in binary mode, so line ends stay as given on every
 * platform.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

namespace tamber::testing {

TempDir::TempDir() {
#ifdef _WIN32
  // Windows has no mkdtemp: random names until one is free.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() / ("tamber-test-" + std::to_string(random()));
    std::error_code error;
    // False also when the name already exists, so a folder made by someone else is never adopted
    // and later deleted.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
  std::abort();
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "tamber-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& file, std::string_view content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tamber::testing
