// What the last start left in the built-in packs' sound folders: for each pack
// with generated sounds, the pitch they were made with and each file's size and
// SHA-256. A start that finds every file of a pack exactly as recorded knows the
// files are the ones the generator would make again, and leaves them without
// synthesising them. The record only saves time: when it is missing, unreadable,
// or made by another build, every sound is made again. It is kept beside the
// database (`db/builtin-sounds.json`), out of the measured cache folders, so the
// storage figures and "clear caches" stay as they were.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

/// Raised whenever the generated sounds would come out differently, so that a
/// record made by an earlier generator is never trusted.
inline constexpr std::string_view kSoundGeneratorRevision = "1";

struct RecordedSoundFile {
  std::string path;  // pack-relative
  std::uint64_t size = 0;
  std::string sha256;
};

class BuiltinSoundRecord {
 public:
  /// The record kept in `file`; empty when there is none that this build made.
  static BuiltinSoundRecord load(const std::filesystem::path& file);
  /// The record in a file's text; empty for anything but a record of this build.
  static BuiltinSoundRecord parse(std::string_view text);
  /// How many packs it holds.
  std::size_t size() const { return packs_.size(); }

  /// True when the pack's entry has this pitch and lists exactly `paths`, and
  /// each file in `folder` has the recorded size and digest.
  bool holds(std::string_view pack_id, float pitch, const std::vector<std::string_view>& paths,
             const std::filesystem::path& folder) const;
  /// True when the record has an entry for the pack at this pitch; reads no file.
  bool knows(std::string_view pack_id, float pitch) const;
  /// Records what was just made for the pack.
  void remember(std::string_view pack_id, float pitch, std::vector<RecordedSoundFile> files);

  /// Writes the record when it changed; a failure only costs the next start time.
  void save(const std::filesystem::path& file) const;

 private:
  struct PackEntry {
    float pitch = 0;
    std::vector<RecordedSoundFile> files;
  };
  std::map<std::string, PackEntry, std::less<>> packs_;
  bool changed_ = false;
};

/// Where the record lives: <data root>/db/builtin-sounds.json.
std::filesystem::path builtin_sound_record_file(const std::filesystem::path& db_folder);

}  // namespace tamber
