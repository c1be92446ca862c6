#include "archive/pack_extraction.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "core/create_folder.h"
#include "safety/pack_path.h"
#include "safety/path_within_root.h"
#include "safety/svg_rule.h"

namespace fs = std::filesystem;

namespace tamber {
namespace {

constexpr std::size_t kCopyBufferSize = 256 * 1024;

AppError errno_error(std::string_view what) {
  return app_error_from_io(std::error_code(errno, std::generic_category()), what);
}

AppError larger_than_claimed(std::string_view pack_path) {
  return new_app_error(ErrorCode::SafetyViolation, fmt::format("'{}' is larger than its entry claimed and was refused.",
                                                               pack_path_file_name(pack_path)));
}

// An entry's bytes never go past its declared size plus one byte (which shows
// the lie), however little its header claims or however much it inflates to.
class BoundedEntry {
 public:
  BoundedEntry(std::unique_ptr<ZipEntryReader> reader, std::uint64_t bound) : reader_(std::move(reader)), bound_(bound) {}

  /// Bytes into `out`; 0 at the end. Fails with the reader's error as a read failure.
  Result<std::size_t> read(std::span<char> out) {
    const std::uint64_t allowed = bound_ + 1 - total_;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), allowed));
    if (length == 0) return std::size_t{0};
    auto got = reader_->read(out.first(length));
    if (!got) return fail(app_error_from_io(FileErrorKind::Other, got.error().text));
    total_ += *got;
    return *got;
  }
  bool over() const { return total_ > bound_; }

 private:
  std::unique_ptr<ZipEntryReader> reader_;
  std::uint64_t bound_;
  std::uint64_t total_ = 0;
};

Result<void> write_all(int fd, std::span<const char> bytes, const fs::path& target) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return fail(errno_error(fmt::format("writing {}", target.string())));
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return {};
}

Result<int> create_target(const fs::path& target) {
  // O_NOFOLLOW: the folder is fresh, but a link where the file goes is never followed.
  // 0666, less the umask as with any plain create.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return fail(errno_error(fmt::format("creating {}", target.string())));
  return fd;
}

// A vector image is checked whole (at most 2 MiB) before anything is written.
Result<void> extract_in_memory(BoundedEntry& entry, const ImportEntry& import, const fs::path& target) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(import.size, 8U << 20)));
  char buffer[64 * 1024];
  while (true) {
    const std::size_t got = TRY(entry.read(buffer));
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  if (entry.over()) return fail(larger_than_claimed(import.pack_path));
  if (import.kind == PackFileKind::VectorImage) TRY_VOID(check_svg_is_static(import.pack_path, bytes));
  const int fd = TRY(create_target(target));
  auto written = write_all(fd, bytes, target);
  if (::close(fd) != 0 && written) written = fail(errno_error(fmt::format("writing {}", target.string())));
  return written;
}

Result<void> stream_to_file(BoundedEntry& entry, const ImportEntry& import, const fs::path& target) {
  const int fd = TRY(create_target(target));
  std::vector<char> buffer(kCopyBufferSize);
  Result<void> outcome;
  while (outcome) {
    auto got = entry.read(buffer);
    if (!got) {
      outcome = fail(got.error());
      break;
    }
    if (*got == 0) break;
    if (entry.over()) {
      outcome = fail(larger_than_claimed(import.pack_path));
      break;
    }
    outcome = write_all(fd, std::span<const char>(buffer.data(), *got), target);
  }
  if (::close(fd) != 0 && outcome) outcome = fail(errno_error(fmt::format("writing {}", target.string())));
  if (!outcome) {
    std::error_code ignored;
    fs::remove(target, ignored);
  }
  return outcome;
}

Result<void> extract_entry(const ZipArchive& archive, const ImportEntry& import, const fs::path& root) {
  const std::optional<std::size_t> index = archive.find(import.name);
  if (!index) return fail(app_error_from_zip(ZipError{ZipErrorKind::FileNotFound, import.name}));
  auto reader = archive.open_entry(*index);
  if (!reader) return fail(app_error_from_zip(reader.error()));
  const fs::path target = root / fs::path(import.pack_path);
  TRY_VOID(create_folder_tree(target.parent_path()));
  const std::uint64_t bound = std::min(import.size, pack_file_size_limit(import.kind));
  BoundedEntry entry(std::move(*reader), bound);
  if (import.kind == PackFileKind::VectorImage) {
    TRY_VOID(extract_in_memory(entry, import, target));
  } else {
    TRY_VOID(stream_to_file(entry, import, target));
  }
  if (!ensure_path_within_root(root, target)) {
    std::error_code ignored;
    fs::remove(target, ignored);
    return fail(with_error_detail(new_app_error(ErrorCode::SafetyViolation,
                                                "A file in this pack resolved to a location outside the pack folder."),
                                  import.pack_path));
  }
  return {};
}

// Whether one entry's path is a folder on the way to another's ("a.png" and
// "a.png/b.png"). Such entries fail by the order in which they are written,
// so they are written one by one.
bool paths_nest(const std::vector<ImportEntry>& entries) {
  std::unordered_set<std::string_view> folders;
  for (const ImportEntry& entry : entries) {
    const std::string_view path = entry.pack_path;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
      folders.insert(path.substr(0, slash));
    }
  }
  return std::any_of(entries.begin(), entries.end(),
                     [&](const ImportEntry& entry) { return folders.contains(entry.pack_path); });
}

}  // namespace

// Entries are taken in list order by several workers. Once one fails no new
// entry is started; every entry before it was started earlier and runs to its
// end, so the failure answered is the first in list order, as if one by one.
// Whatever was written lies below `root`, which the caller removes on failure.
Result<void> extract_pack_archive(const ZipArchive& archive, const std::vector<ImportEntry>& entries,
                                  const fs::path& root, const FileSync& sync) {
  const std::size_t workers =
      paths_nest(entries) ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::mutex mutex;
  std::size_t next = 0;
  std::optional<std::pair<std::size_t, AppError>> first_failure;
  const auto work = [&] {
    while (true) {
      std::size_t index = 0;
      {
        std::lock_guard lock(mutex);
        if (first_failure || next >= entries.size()) return;
        index = next++;
      }
      auto extracted = extract_entry(archive, entries[index], root);
      if (!extracted) {
        std::lock_guard lock(mutex);
        if (!first_failure || index < first_failure->first) first_failure.emplace(index, extracted.error());
      }
    }
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < std::min(workers, entries.size()); ++i) threads.emplace_back(work);
    work();
  }
  if (first_failure) return fail(first_failure->second);
  // Every file and folder reaches the disk before the folder is renamed into
  // the library, so the catalogue never names a pack whose files a power loss
  // emptied. One flush of the file system writes them all back at once, for
  // far less than a flush of each of thousands of files.
  if (const std::error_code error = sync.sync_file_system(root)) {
    return fail(app_error_from_io(error, fmt::format("flushing {}", root.string())));
  }
  return {};
}

}  // namespace tamber
