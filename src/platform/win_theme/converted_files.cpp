#include "platform/win_theme/converted_files.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/write_if_changed.h"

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

bool write_converted_file(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (file_holds_exactly(target, content)) return true;
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return false;
  std::filesystem::path name(".");
  name += target.filename();
  name += ".partial";
  const std::filesystem::path partial = target.parent_path() / name;
  bool written = false;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    written = out && out.write(content.data(), static_cast<std::streamsize>(content.size())) && out.flush();
  }
  // The rename replaces an existing file on Windows too (MoveFileEx).
  if (written) std::filesystem::rename(partial, target, error);
  if (!written || error) {
    std::filesystem::remove(partial, error);
    return false;
  }
  return true;
}

}  // namespace tamber
