#include "platform/win_theme/converted_files.h"

#include <algorithm>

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

std::optional<std::filesystem::path> converted_file_path(const std::filesystem::path& root, std::string_view kind,
                                                         std::string_view pack_id,
                                                         const std::filesystem::path& source,
                                                         std::string_view extension) {
  if (root.empty() || pack_id.empty() || pack_id == "." || pack_id == "..") return std::nullopt;
  // The id names one folder: anything that could step elsewhere is refused.
  if (std::ranges::any_of(pack_id, [](char c) { return c == '/' || c == '\\' || c == ':' || c == '\0'; })) {
    return std::nullopt;
  }
  std::filesystem::path name = source.filename();
  if (name.empty()) return std::nullopt;
  name.replace_extension(std::filesystem::path(std::u8string(extension.begin(), extension.end())));
  return root / std::filesystem::path(std::u8string(kind.begin(), kind.end())) /
         std::filesystem::path(std::u8string(pack_id.begin(), pack_id.end())) / name;
}

}  // namespace tamber
