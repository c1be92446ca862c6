#include "core/staged_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/open_folder.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

std::error_code last_errno() { return std::error_code(errno, std::generic_category()); }

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

constexpr std::string_view kUniqueSuffix = "XXXXXX";
// What mkstemp writes in place of the X's.
constexpr std::string_view kUniqueCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A hidden name, which no listing by extension picks up while it is written.
// The mark sets it apart from the hidden copies that people and other programs
// leave beside a file (".manifest.json.backup" is six characters too), which a
// start that clears staged copies must leave alone.
constexpr std::string_view kMark = ".tamber-";
// The longest file name the file systems we write to take, in bytes.
constexpr std::size_t kLongestName = 255;
// The longest part of the destination's name a staged name copies, so that it
// stays within kLongestName however long the destination's name is.
constexpr std::size_t kLongestCopiedName = kLongestName - 1 - kMark.size() - kUniqueSuffix.size();

// The destination's name, cut to kLongestCopiedName bytes where it is longer;
// never inside a UTF-8 sequence, so the hidden name stays readable text.
std::string copied_name(const fs::path& destination) {
  std::string name = destination.filename().string();
  if (name.size() <= kLongestCopiedName) return name;
  std::size_t end = kLongestCopiedName;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  name.resize(end);
  return name;
}

std::string staged_prefix(const fs::path& destination) {
  return "." + copied_name(destination) + std::string(kMark);
}

// The umask, from /proc: asking umask() means setting it for a moment, in
// which another thread could create a file open to everyone.
std::optional<mode_t> process_umask() {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> status(std::fopen("/proc/self/status", "re"), &std::fclose);
  if (!status) return std::nullopt;
  char line[256];
  while (std::fgets(line, sizeof line, status.get()) != nullptr) {
    unsigned mask = 0;
    if (std::sscanf(line, "Umask: %o", &mask) == 1) return static_cast<mode_t>(mask & 0777);
  }
  return std::nullopt;
}

// The mode a plain create gives a new file: 0666 less the umask. Where the
// umask cannot be told, the file stays private to its owner.
mode_t new_file_mode() {
  const std::optional<mode_t> mask = process_umask();
  return mask ? static_cast<mode_t>(0666 & ~*mask) : 0600;
}

// The file a replaced one had keeps its permissions for the new one.
std::optional<mode_t> existing_mode(const fs::path& destination) {
  struct stat existing {};
  if (::stat(destination.c_str(), &existing) != 0) return std::nullopt;
  return static_cast<mode_t>(existing.st_mode & 07777);
}

// Held until the descriptor closes, so a clean-up knows the file is in use.
// A clean-up that took the file first is waited for a moment: it holds a file
// only while it looks at it and removes its name, which still_named then
// tells. A file system without locks leaves the file unlocked; no clean-up
// can then lock it either, so it is never taken for abandoned. A lock that
// stays longer is another program's (a new file in a chosen folder is open to
// others): answers false, and the maker moves to a fresh name rather than
// stall every command behind it.
bool hold(int fd) {
  constexpr int kTries = 200;
  constexpr auto kPause = std::chrono::microseconds(500);
  for (int tries = 0; tries < kTries; ++tries) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    std::this_thread::sleep_for(kPause);
  }
  return false;
}

// Removes the name `name` in `folder_fd` (AT_FDCWD: a path) while it still
// names the open file `fd`, which the maker made and could not hold.
void remove_unheld_name(int folder_fd, const char* name, int fd) {
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd, &opened) == 0 && ::fstatat(folder_fd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
    (void)::unlinkat(folder_fd, name, 0);
  }
}

bool still_named(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && status.st_nlink > 0;
}

// A clean-up removed every name tried in turn: the folder is being emptied
// under the maker, which is told so rather than handed a file without a name.
std::error_code name_taken_away() { return std::make_error_code(std::errc::no_such_file_or_directory); }

std::string unique_suffix() {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string suffix;
  for (std::size_t i = 0; i < kUniqueSuffix.size(); ++i) suffix.push_back(kLetters[pick(device)]);
  return suffix;
}

// Gives a new unnamed file the mode of the file it replaces and takes its
// lock; answers its entry under /proc, by which alone it can be named, or
// nothing (the file closed) where /proc cannot reach it.
std::optional<fs::path> prepare_unnamed(int fd, std::optional<mode_t> existing) {
  if (existing) (void)::fchmod(fd, *existing);
  // Without a name no clean-up can reach it: the lock is there for the name
  // it may get on the way to its destination.
  (void)hold(fd);
  fs::path entry = "/proc/self/fd/" + std::to_string(fd);
  if (::access(entry.c_str(), F_OK) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return entry;
}

bool unsupported_unnamed(const std::error_code& error) {
  return error == std::errc::operation_not_supported || error == std::errc::is_a_directory ||
         error == std::errc::invalid_argument;
}

constexpr int kAttempts = 16;

}  // namespace

Result<StagedFile> StagedFile::create(const fs::path& destination, const fs::path& folder, const FileSync& sync) {
  for (int attempt = 0;; ++attempt) {
    std::string staged = (folder / (staged_prefix(destination) + std::string(kUniqueSuffix))).string();
    const int fd = ::mkostemp(staged.data(), O_CLOEXEC);
    if (fd < 0) return fail(app_error_from_io(last_errno(), destination.string()));
    // mkstemp makes the file private to its owner.
    (void)::fchmod(fd, existing_mode(destination).value_or(new_file_mode()));
    sync.staged_file_made(staged);
    // A clean-up may have taken the file in the instant before it was held.
    const bool held = hold(fd);
    if (held && still_named(fd)) return StagedFile(fd, fs::path(staged), destination, sync, false);
    if (!held) remove_unheld_name(AT_FDCWD, staged.c_str(), fd);
    ::close(fd);
    if (attempt == kAttempts) return fail(app_error_from_io(name_taken_away(), destination.string()));
  }
}

Result<StagedFile> StagedFile::create(const fs::path& destination, const FileSync& sync) {
  return create(destination, folder_of(destination), sync);
}

Result<StagedFile> StagedFile::create_in(const OpenFolder& folder, const std::string& name, const FileSync& sync) {
  const fs::path destination = folder.path() / name;
  // Looked up through the folder's own entry, as every name below.
  const std::optional<mode_t> existing = existing_mode(folder.proc_path() / name);
  for (int attempt = 0;; ++attempt) {
    const std::string staged = staged_prefix(destination) + unique_suffix();
    // A new file gets 0666 less the umask from the system, as any plain create.
    const int fd =
        ::openat(folder.fd(), staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, existing.value_or(0666));
    if (fd < 0 && errno == EEXIST && attempt < kAttempts) continue;
    if (fd < 0) return fail(app_error_from_io(last_errno(), destination.string()));
    if (existing) (void)::fchmod(fd, *existing);
    sync.staged_file_made(folder.path() / staged);
    const bool held = hold(fd);
    if (held && still_named(fd)) {
      StagedFile file(fd, folder.path() / staged, destination, sync, false);
      file.folder_ = &folder;
      return file;
    }
    if (!held) remove_unheld_name(folder.fd(), staged.c_str(), fd);
    ::close(fd);
    if (attempt == kAttempts) return fail(app_error_from_io(name_taken_away(), destination.string()));
  }
}

Result<StagedFile> StagedFile::create_unnamed_in(const OpenFolder& folder, const std::string& name,
                                                 const FileSync& sync) {
  const fs::path destination = folder.path() / name;
  std::error_code error;
  const std::optional<mode_t> existing = existing_mode(folder.proc_path() / name);
  const int fd = sync.open_unnamed_in(folder, existing.value_or(0666), error);
  if (fd < 0) {
    if (unsupported_unnamed(error)) return create_in(folder, name, sync);
    return fail(app_error_from_io(error, destination.string()));
  }
  std::optional<fs::path> entry = prepare_unnamed(fd, existing);
  if (!entry) return create_in(folder, name, sync);
  StagedFile file(fd, std::move(*entry), destination, sync, true);
  file.folder_ = &folder;
  return file;
}

Result<StagedFile> StagedFile::create_unnamed(const fs::path& destination, const FileSync& sync) {
  std::error_code error;
  const std::optional<mode_t> existing = existing_mode(destination);
  // A new file gets 0666 less the umask from the system itself, as any
  // plain create.
  const int fd = sync.open_unnamed(folder_of(destination), existing.value_or(0666), error);
  if (fd < 0) {
    if (unsupported_unnamed(error)) return create(destination, sync);
    return fail(app_error_from_io(error, destination.string()));
  }
  std::optional<fs::path> entry = prepare_unnamed(fd, existing);
  if (!entry) return create(destination, sync);
  return StagedFile(fd, std::move(*entry), destination, sync, true);
}

Result<StagedFile> StagedFile::resume(const fs::path& staged, const fs::path& destination, const FileSync& sync) {
  // Read-only is enough to flush and rename it, and works when the copy kept
  // a read-only mode from the file it replaces.
  const int fd = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(app_error_from_io(last_errno(), staged.string()));
  struct stat opened {};
  std::error_code error;
  if (::fstat(fd, &opened) != 0) {
    error = last_errno();
  } else if (!S_ISREG(opened.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = last_errno();
  }
  if (error) {
    ::close(fd);
    return fail(app_error_from_io(error, staged.string()));
  }
  return StagedFile(fd, staged, destination, sync, false);
}

bool StagedFile::is_staged_copy_of(const fs::path& file, const fs::path& destination) {
  const std::string name = file.filename().string();
  const std::string prefix = staged_prefix(destination);
  return name.size() == prefix.size() + kUniqueSuffix.size() && name.starts_with(prefix) &&
         name.find_first_not_of(kUniqueCharacters, prefix.size()) == std::string::npos;
}

bool StagedFile::is_staged_copy(const fs::path& file) {
  const std::string name = file.filename().string();
  // At least one byte of the copied name between the dot and the mark.
  if (name.size() < 2 + kMark.size() + kUniqueSuffix.size() || name.front() != '.') return false;
  const std::size_t mark = name.size() - kUniqueSuffix.size() - kMark.size();
  return name.compare(mark, kMark.size(), kMark) == 0 &&
         name.find_first_not_of(kUniqueCharacters, mark + kMark.size()) == std::string::npos;
}

namespace {

// Removes the staged copy at `file` when it is a plain file that no staged
// file holds, and still the one at that name.
bool remove_if_abandoned(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  struct stat named {};
  const bool removed = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       ::lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
                       named.st_ino == opened.st_ino && ::unlink(file.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

void StagedFile::remove_abandoned_copies(const fs::path& destination) {
  std::error_code error;
  for (fs::directory_iterator entry(folder_of(destination), error), end; !error && entry != end;
       entry.increment(error)) {
    if (is_staged_copy_of(entry->path(), destination)) (void)remove_if_abandoned(entry->path());
  }
}

std::size_t StagedFile::remove_abandoned_copies_under(const fs::path& root,
                                                      const std::function<bool(const fs::path&)>& keep,
                                                      std::stop_token stop) {
  std::size_t removed = 0;
  // Folder by folder, so that one removed while it is walked (the program
  // goes on working beside the sweep) ends only its own part of the walk.
  std::vector<fs::path> folders{root};
  while (!folders.empty() && !stop.stop_requested()) {
    const fs::path folder = std::move(folders.back());
    folders.pop_back();
    std::error_code error;
    for (fs::directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end && !stop.stop_requested(); entry.increment(error)) {
      std::error_code status_error;
      // Links are not followed: what lies behind them is not the root's.
      const fs::file_status status = entry->symlink_status(status_error);
      if (status_error) continue;
      if (fs::is_directory(status)) {
        folders.push_back(entry->path());
        continue;
      }
      if (!fs::is_regular_file(status) || !is_staged_copy(entry->path())) continue;
      if (keep && keep(entry->path())) continue;
      if (remove_if_abandoned(entry->path())) ++removed;
    }
  }
  return removed;
}

StagedFile::StagedFile(int fd, fs::path path, fs::path destination, const FileSync& sync, bool unnamed)
    : fd_(fd), path_(std::move(path)), destination_(std::move(destination)), sync_(&sync), unnamed_(unnamed) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::exchange(other.path_, {})),
      destination_(std::exchange(other.destination_, {})),
      sync_(other.sync_),
      unnamed_(other.unnamed_),
      folder_(other.folder_) {}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
  // Removed while still held, so no clean-up meets it half gone.
  if (!unnamed_ && !path_.empty()) remove_name(path_);
  path_.clear();
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

Result<void> StagedFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(app_error_from_io(last_errno(), destination_.string()));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Result<void> StagedFile::sync() {
  // fsync reaches the file's data whichever descriptor wrote it.
  if (const std::error_code error = sync_->sync_file(fd_, path_)) {
    return fail(app_error_from_io(error, destination_.string()));
  }
  return {};
}

std::error_code StagedFile::link_as(const fs::path& to) const {
  if (folder_) return sync_->link_unnamed_in(fd_, path_, *folder_, to.filename().string());
  return sync_->link_unnamed(fd_, path_, to);
}

std::error_code StagedFile::rename_to_destination(const fs::path& from) const {
  if (folder_) return sync_->rename_in(*folder_, from.filename().string(), destination_.filename().string());
  return sync_->rename(from, destination_);
}

void StagedFile::remove_name(const fs::path& name) const {
  if (folder_) {
    (void)::unlinkat(folder_->fd(), name.filename().c_str(), 0);
  } else {
    (void)::unlink(name.c_str());
  }
}

void StagedFile::sync_destination_folder() const {
  if (folder_) {
    sync_->sync_folder_in(*folder_);
  } else {
    sync_->sync_folder(folder_of(destination_));
  }
}

// A name can only be given to a file without one where none stands, so an
// earlier file is replaced in two steps: a hidden name, then a rename over
// it. A process killed between the two leaves the hidden name, which no one
// holds then, for the next clean-up.
std::error_code StagedFile::name_unnamed_file() const {
  std::error_code error = link_as(destination_);
  if (error != std::errc::file_exists) return error;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const fs::path hidden = folder_of(destination_) / (staged_prefix(destination_) + unique_suffix());
    error = link_as(hidden);
    if (error == std::errc::file_exists) continue;
    if (error) return error;
    error = rename_to_destination(hidden);
    if (error) remove_name(hidden);
    return error;
  }
  return error;
}

Result<void> StagedFile::commit(OnFailedCommit on_failure) {
  const auto failed = [&](AppError error) -> Result<void> {
    if (on_failure == OnFailedCommit::Keep && !unnamed_) {
      path_.clear();
    }
    discard();
    return fail(std::move(error));
  };
  if (auto synced = sync(); !synced) return failed(std::move(synced).error());
  // The file stays open, and so held, until it has its name: a clean-up
  // running meanwhile passes it by.
  const std::error_code named = unnamed_ ? name_unnamed_file() : rename_to_destination(path_);
  if (named) return failed(app_error_from_io(named, destination_.string()));
  path_.clear();
  sync_destination_folder();
  // Its data is on disk already, so closing can report nothing new.
  ::close(std::exchange(fd_, -1));
  return {};
}

}  // namespace tamber
