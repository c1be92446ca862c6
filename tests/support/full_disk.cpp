/*
 * Mounts a 64 KiB tmpfs over a folder, fills it with one file on request, and unmounts it on
 * destruction.
 */
#include "support/full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace tamber::testing {

FullDisk::FullDisk(std::filesystem::path folder, Fill when) : folder_(std::move(folder)) {
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  // An error from create_directories can be ignored because mounting over a missing folder fails
  // too and leaves mounted_ false.
  mounted_ = ::mount("tamber-full-disk", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
  if (when == Fill::Now) fill();
}

FullDisk::~FullDisk() {
  // MNT_DETACH lets the unmount go ahead even while files there are still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

// Writes until the disk refuses: what is left cannot hold a single byte.
void FullDisk::fill() {
  if (!mounted_) return;
  const int fd = ::open((folder_ / ".filler").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (true) {
    const ssize_t put = ::write(fd, block.data(), block.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
  }
  ::close(fd);
}

}  // namespace tamber::testing
