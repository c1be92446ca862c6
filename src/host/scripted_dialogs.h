// The dialog service of tests and of runs without a person at the screen: the
// answers come, in order, from a script of JSON lines named by
// TAMBER_DIALOG_SCRIPT, one line per dialog:
//
//   {"answer":"path","path":"/tmp/pack.lumekit"}
//   {"answer":"cancel"}
//   {"answer":"nonlocal","uri":"sftp://example/pack.lumekit"}   (uri optional)
//
// Every request is appended to "<script>.log" as one JSON line saying what was
// asked and what was answered, so a test can check the title, the default name
// and the filters. With no script, or no line left, a dialog is cancelled.
// The script is read again at every request, so a test may extend it while the
// program runs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "services/host_services.h"

namespace tamber {

inline constexpr const char* kDialogScriptVariable = "TAMBER_DIALOG_SCRIPT";

/// The script that TAMBER_DIALOG_SCRIPT names; nothing when it is unset or empty.
std::optional<std::filesystem::path> dialog_script_from_environment();

class ScriptedDialogService final : public DialogService {
 public:
  /// Without a script every dialog is cancelled and nothing is logged.
  explicit ScriptedDialogService(std::optional<std::filesystem::path> script);

  DialogAnswer open_file(const OpenFileRequest& request) override;
  DialogAnswer save_file(const SaveFileRequest& request) override;

 private:
  enum class Kind { Open, Save };
  DialogAnswer answer(Kind kind, std::string_view title, const std::string* default_name,
                      const std::vector<DialogFilter>& filters);

  std::optional<std::filesystem::path> script_;
  std::mutex mutex_;
  std::size_t answered_ = 0;
};

}  // namespace tamber
