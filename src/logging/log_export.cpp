#include "logging/log_export.h"

#include <algorithm>
#include <system_error>

#include "core/folder_tree.h"
#include "core/open_folder.h"
#include "core/read_file.h"
#include "core/staged_file.h"
#include "core/utf.h"
#include "core/utf8_text.h"

namespace tamber {
namespace fs = std::filesystem;

namespace {

// The data folder is Tamber's: a log written there could replace the
// database or any file Tamber keeps, the logs themselves included. Only its
// downloads folder takes what the user exports.
AppError inside_data_folder_error() {
  return with_error_hint(
      new_app_error(ErrorCode::SafetyViolation, "The log cannot be exported into Tamber's own folder."),
      "Choose a folder outside Tamber's application-data folder, then export again.");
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

std::string join_log_files(const fs::path& folder) {
  std::vector<fs::path> files = list_log_files(folder);
  // Paths compare component by component, each by its bytes: daily files
  // come in date order.
  std::sort(files.begin(), files.end());
  std::string joined;
  for (const fs::path& file : files) {
    auto text = read_whole_file(file);
    if (!text || !is_valid_utf8(*text)) continue;
    joined += *text;
  }
  return joined;
}

Result<std::optional<std::string>> export_logs(const fs::path& logs_folder, const fs::path& target,
                                               const OwnFolders& own_folders, const FileSync& sync) {
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") {
    return fail(app_error_from_io(std::make_error_code(std::errc::is_a_directory), target.string()));
  }
  // Judged on the folder as opened, and written through it, so what was
  // judged is where the file lands.
  const OpenFolder folder = TRY(OpenFolder::open(target.parent_path(), MissingFolders::Fail));
  if (TRY(chosen_writes_in(folder.fd(), own_folders)) == ChosenWrites::Refused) return fail(inside_data_folder_error());
  const std::string joined = join_log_files(logs_folder);
  StagedFile staged = TRY(StagedFile::create_in(folder, name, sync));
  TRY_VOID(staged.write(joined));
  TRY_VOID(staged.commit());
  return std::optional<std::string>(decode_utf8_lossy(name));
}

}  // namespace tamber
