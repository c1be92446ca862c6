#include "logging/log_export.h"

#include <algorithm>
#include <system_error>

#include "core/folder_tree.h"
#include "core/read_file.h"
#include "core/replace_file.h"
#include "core/utf.h"
#include "core/utf8_text.h"
#include "logging/log_retention.h"

namespace tamber {
namespace fs = std::filesystem;

namespace {

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
  const bool same = fs::equivalent(a, b, error);
  return !error && same;
}

}  // namespace

std::vector<fs::path> list_log_files(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : list_directory(folder)) {
    // Compared exactly: "old.JSONL" is not a log file.
    if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
  }
  return files;
}

std::string join_log_files(const fs::path& folder, const fs::path& target) {
  std::vector<fs::path> files = list_log_files(folder);
  // Paths compare component by component, each by its bytes: daily files
  // come in date order.
  std::sort(files.begin(), files.end());
  std::string joined;
  for (const fs::path& file : files) {
    // An export saved into the logs folder is replaced by this one and must not
    // grow with every export; a daily file chosen as the target keeps its lines.
    if (same_file(file, target) && !log_file_date(file)) continue;
    auto text = read_whole_file(file);
    if (!text || !is_valid_utf8(*text)) continue;
    joined += *text;
  }
  return joined;
}

Result<std::optional<std::string>> export_logs(const fs::path& logs_folder, const fs::path& target) {
  const std::string joined = join_log_files(logs_folder, target);
  TRY_VOID(replace_file_contents(target, joined));
  const std::string name = target.filename().string();
  if (name.empty()) return std::optional<std::string>();
  return std::optional<std::string>(decode_utf8_lossy(name));
}

}  // namespace tamber
