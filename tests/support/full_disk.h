// A full disk for tests: a small tmpfs mounted over a folder and filled to the
// last byte, so every write there fails with ENOSPC as on a real full disk
// (a file size limit fails writes with EFBIG instead, which is another
// failure). Mounting needs root, as CI has; where the mount is refused,
// mounted() is false and the test skips.
#pragma once

#include <filesystem>

namespace tamber::testing {

class FullDisk {
 public:
  /// When the disk fills: at once, or at fill() once the test has put there
  /// what it needs.
  enum class Fill { Now, Later };

  /// Creates `folder` when missing and mounts the disk over it.
  explicit FullDisk(std::filesystem::path folder, Fill when = Fill::Now);
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk();

  bool mounted() const { return mounted_; }
  /// Takes every byte left.
  void fill();

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

}  // namespace tamber::testing
