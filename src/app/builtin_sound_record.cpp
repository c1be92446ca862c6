/*
 * Remembers the size and digest of each pack's generated sound files, so that a later start can
 * tell they are intact without making them again. load and parse fill packs_ from JSON, holds and
 * knows answer from it, and remember replaces an entry and sets changed_, without which save
 * writes nothing. Parsing is all or nothing: text that does not fit gives an empty record, which
 * only means that sounds are made again.
 */
#include "app/builtin_sound_record.h"

#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/app_version.h"
#include "core/read_file.h"
#include "core/replace_file.h"
#include "core/sha256.h"
#include "json/value.h"

namespace tamber {
namespace {

using Json = nlohmann::json;

// Changes with the application version or the generator revision. parse compares it with the
// stored key, so a record from a different generator counts as empty.
std::string generator_key() { return fmt::format("{}/{}", kAppVersion, kSoundGeneratorRevision); }

// Any entry that is not exactly of the written shape makes the whole record void.
bool read_files(const Json& list, std::vector<RecordedSoundFile>& files) {
  if (!list.is_array()) return false;
  for (const Json& item : list) {
    if (!item.is_object()) return false;
    const auto path = item.find("path");
    const auto size = item.find("size");
    const auto digest = item.find("sha256");
    // A signed number is accepted only from zero up, because reading -1 as unsigned would turn it
    // into a huge size. A fraction such as 1.5 is refused.
    const bool size_fits = size != item.end() && (size->is_number_unsigned() ||
                                                   (size->is_number_integer() && size->get<std::int64_t>() >= 0));
    if (path == item.end() || !path->is_string() || !size_fits || digest == item.end() || !digest->is_string()) {
      return false;
    }
    files.push_back({path->get<std::string>(), size->get<std::uint64_t>(), digest->get<std::string>()});
  }
  return true;
}

}  // namespace

BuiltinSoundRecord BuiltinSoundRecord::load(const std::filesystem::path& file) {
  const auto text = read_whole_file(file);
  // A file that cannot be read, as on a first start, gives an empty record and no error.
  return text ? parse(*text) : BuiltinSoundRecord{};
}

BuiltinSoundRecord BuiltinSoundRecord::parse(std::string_view text) {
  BuiltinSoundRecord record;
  const auto document = parse_json_value(text, RepeatedKeys::Refuse);
  if (!document || !document->is_object()) return record;
  const auto generator = document->find("generator");
  const auto packs = document->find("packs");
  if (generator == document->end() || *generator != generator_key() || packs == document->end() ||
      !packs->is_object()) {
    return record;
  }
  for (const auto& [id, entry] : packs->items()) {
    // Returns a fresh record rather than the one being filled, so packs already read are dropped
    // too.
    if (!entry.is_object()) return BuiltinSoundRecord{};
    const auto pitch = entry.find("pitch");
    const auto files = entry.find("files");
    PackEntry pack;
    if (pitch == entry.end() || !pitch->is_number() || files == entry.end() || !read_files(*files, pack.files)) {
      return BuiltinSoundRecord{};
    }
    // save widens the float to double, which loses nothing, so narrowing it here restores the same
    // value. holds and knows compare pitches exactly and rely on that.
    pack.pitch = static_cast<float>(pitch->get<double>());
    record.packs_.emplace(id, std::move(pack));
  }
  return record;
}

// The paths must match the recorded ones in order as well as in name; the same files listed in
// another order do not count as held.
bool BuiltinSoundRecord::holds(std::string_view pack_id, float pitch, const std::vector<std::string_view>& paths,
                               const std::filesystem::path& folder) const {
  const auto found = packs_.find(pack_id);
  if (found == packs_.end() || found->second.pitch != pitch || found->second.files.size() != paths.size()) return false;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const RecordedSoundFile& recorded = found->second.files[i];
    if (recorded.path != paths[i]) return false;
    const std::filesystem::path path = folder / recorded.path;
    // With an error code, a missing file does not throw but makes the check below fail.
    std::error_code error;
    // The size first: a file of another size is not worth reading.
    if (std::filesystem::file_size(path, error) != recorded.size || error) return false;
    const auto bytes = read_whole_file(path);
    // The size is compared again because the file may have changed between the two looks at it.
    if (!bytes || bytes->size() != recorded.size || sha256_hex(*bytes) != recorded.sha256) return false;
  }
  return true;
}

// Looks only at the record, never at the disk. Files it knows may still be gone, which holds finds
// out later.
bool BuiltinSoundRecord::knows(std::string_view pack_id, float pitch) const {
  const auto found = packs_.find(pack_id);
  return found != packs_.end() && found->second.pitch == pitch;
}

void BuiltinSoundRecord::remember(std::string_view pack_id, float pitch, std::vector<RecordedSoundFile> files) {
  PackEntry entry{pitch, std::move(files)};
  const auto found = packs_.find(pack_id);
  // Sounds made again because a file was deleted usually match their old entry. Returning early
  // then leaves changed_ alone and spares save a write.
  if (found != packs_.end() && found->second.pitch == entry.pitch) {
    bool same = found->second.files.size() == entry.files.size();
    for (std::size_t i = 0; same && i < entry.files.size(); ++i) {
      same = found->second.files[i].path == entry.files[i].path && found->second.files[i].size == entry.files[i].size &&
             found->second.files[i].sha256 == entry.files[i].sha256;
    }
    if (same) return;
  }
  packs_.insert_or_assign(std::string(pack_id), std::move(entry));
  changed_ = true;
}

void BuiltinSoundRecord::save(const std::filesystem::path& file) const {
  if (!changed_) return;
  Json packs = Json::object();
  for (const auto& [id, entry] : packs_) {
    // Starts as an array because a default Json is null, which read_files would refuse for a pack
    // without files.
    Json files = Json::array();
    for (const RecordedSoundFile& recorded : entry.files) {
      files.push_back({{"path", recorded.path}, {"size", recorded.size}, {"sha256", recorded.sha256}});
    }
    packs[id] = {{"pitch", static_cast<double>(entry.pitch)}, {"files", std::move(files)}};
  }
  const Json document = {{"generator", generator_key()}, {"packs", std::move(packs)}};
  // Errors in creating the folder or replacing the file are dropped on purpose: a lost record
  // costs only the time to make the sounds again.
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  (void)replace_file_contents(file, json_value_text(document));
}

std::filesystem::path builtin_sound_record_file(const std::filesystem::path& db_folder) {
  return db_folder / "builtin-sounds.json";
}

}  // namespace tamber
