// Dialogs answered from a script instead of a person, for machines without a
// display and for end-to-end tests. TAMBER_DIALOG_SCRIPT names a file of JSON
// lines, one answer each, taken in order:
//   {"answer":"path","path":"/home/me/pack.lumekit"}
//   {"answer":"cancel"}
//   {"answer":"nonlocal","uri":"sftp://host/file"}
// Each request is appended to "<script>.log" as one JSON line. With nothing
// left in the script, or with no script at all, a dialog is cancelled.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

#include "host/host.h"

namespace tamber {

class ScriptedDialogs final : public DialogService {
 public:
  explicit ScriptedDialogs(std::optional<std::filesystem::path> script) : script_(std::move(script)) {}

  DialogAnswer open_file(const OpenFileRequest& request) override;
  DialogAnswer save_file(const SaveFileRequest& request) override;

 private:
  DialogAnswer answer(std::string request_line);

  std::optional<std::filesystem::path> script_;
  std::mutex mutex_;
  std::size_t answered_ = 0;
};

}  // namespace tamber
