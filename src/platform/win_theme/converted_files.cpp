/*
 * Plans the names of converted files before any is written, so that a change can look up each
 * source's target while it converts. The constructor walks the sources in order and fills a map
 * from source key to file name, which path_of then reads. Nothing here touches the disk.
 */
#include "platform/win_theme/converted_files.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "core/utf8_text.h"

namespace tamber {

std::string lower_extension(const std::filesystem::path& path) {
  const std::u8string extension = path.extension().u8string();
  std::string text(extension.begin(), extension.end());
  if (!text.empty() && text.front() == '.') text.erase(0, 1);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string path_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

namespace {

bool is_folder_name(std::string_view pack_id) {
  if (pack_id.empty() || pack_id == "." || pack_id == "..") return false;
  // The id names one folder: anything that could step elsewhere is refused.
  return std::ranges::none_of(pack_id, [](char c) { return c == '/' || c == '\\' || c == ':' || c == '\0'; });
}

std::filesystem::path u8_path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The shape is part of the key, so one image with two shapes gets two files.
std::string source_key(const ConvertedSource& source) { return path_text(source.path) + '\n' + source.shape; }

}  // namespace

ConvertedFileNames::ConvertedFileNames(const std::filesystem::path& root, std::string_view kind,
                                       std::string_view pack_id, std::span<const ConvertedSource> sources,
                                       std::string_view extension) {
  // The map stays empty here, so path_of answers nothing for every source.
  if (root.empty() || !is_folder_name(pack_id)) return;
  folder_ = root / u8_path(kind) / u8_path(pack_id);
  std::set<std::string> taken;  // folded file names
  for (const ConvertedSource& source : sources) {
    std::string key = source_key(source);
    if (names_.contains(key)) continue;
    std::filesystem::path name = source.path.filename();
    if (name.empty()) continue;
    name.replace_extension(u8_path(extension));
    const std::string stem = path_text(name.stem());
    // Each try starts from the original stem, giving "-2", "-3" and not "-2-3". With "a/arrow.png"
    // and "b/Arrow.png" as cursors, the first becomes "arrow.cur"; the second folds to the same
    // text and becomes "Arrow-2.cur".
    for (int n = 2; !taken.insert(ascii_lowercase(path_text(name))).second; ++n) {
      name = u8_path(fmt::format("{}-{}.{}", stem, n, extension));
    }
    names_.emplace(std::move(key), std::move(name));
  }
}

std::optional<std::filesystem::path> ConvertedFileNames::path_of(const ConvertedSource& source) const {
  const auto found = names_.find(source_key(source));
  if (found == names_.end()) return std::nullopt;
  return folder_ / found->second;
}

}  // namespace tamber
