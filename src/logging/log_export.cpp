#include "logging/log_export.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "core/folder_tree.h"
#include "core/read_file.h"
#include "core/utf.h"
#include "core/utf8_text.h"

namespace tamber {
namespace fs = std::filesystem;

namespace {

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
  const bool same = fs::equivalent(a, b, error);
  return !error && same;
}

/// The name as text; bytes that are not UTF-8 become U+FFFD.
std::string lossy_text(const std::string& bytes) {
  return decode_utf8_lossy(bytes);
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
    // An export saved into the logs folder (or onto a daily file) must not
    // read itself: it would grow with every export, or copy a day into itself.
    if (same_file(file, target)) continue;
    auto text = read_whole_file(file);
    if (!text || !is_valid_utf8(*text)) continue;
    joined += *text;
  }
  return joined;
}

Result<std::optional<std::string>> export_logs(const fs::path& logs_folder, DialogService& dialogs) {
  const DialogAnswer answer = dialogs.save_file(SaveFileRequest{
      .title = "Export logs",
      .default_name = "lumekits-logs.jsonl",
      .filters = {DialogFilter{"JSON Lines", {"jsonl"}}},
  });
  if (answer.outcome == DialogOutcome::Cancelled) return std::optional<std::string>();
  if (answer.outcome == DialogOutcome::NotLocalPath) {
    return fail(with_error_detail(new_app_error(ErrorCode::Internal, "That location could not be written to."),
                                  answer.description));
  }
  const fs::path& target = answer.path;
  const std::string joined = join_log_files(logs_folder, target);

  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) {
    const std::error_code error(errno, std::generic_category());
    return fail(app_error_from_io(error, fmt::format("writing {}", target.string())));
  }
  out.write(joined.data(), static_cast<std::streamsize>(joined.size()));
  out.close();
  if (!out) {
    const std::error_code error(errno, std::generic_category());
    return fail(app_error_from_io(error, fmt::format("writing {}", target.string())));
  }
  const std::string name = target.filename().string();
  if (name.empty()) return std::optional<std::string>();
  return std::optional<std::string>(lossy_text(name));
}

}  // namespace tamber
