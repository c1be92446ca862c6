/*
 * Supplies the lookups and refusal texts that `Arg::decode` relies on. Decoding asks first for an
 * undecodable body, then for a repeated key, and only then calls `find`; a failure at any step
 * becomes one of the texts worded here. `reject_with_text` turns such a text into a JSON string,
 * while a failed operation's AppError goes out through `reject_with_error`.
 */
#include "app/command.h"

#include <fmt/format.h>

#include "app/app_error_json.h"
#include "core/utf.h"
#include "core/utf8_text.h"
#include "json/writer.h"

namespace tamber {

CommandArguments CommandArguments::undecodable(std::string refusal) {
  // The payload stays an empty object, so `find` returns null for every key. Without the stored
  // refusal, which decoding checks first, a required argument would be reported as merely missing.
  CommandArguments arguments = none();
  arguments.undecodable_ = std::move(refusal);
  return arguments;
}

void CommandArguments::note_repeated_key(std::string key, std::string reason) {
  // One note is held at a time: a later call replaces the earlier key and reason.
  repeated_key_.emplace(std::move(key), std::move(reason));
}

const std::string* CommandArguments::repeated_key_reason(std::string_view key) const {
  return repeated_key_ && repeated_key_->first == key ? &repeated_key_->second : nullptr;
}

// The pointer refers into this object's payload and lasts no longer than it. A byte body also
// gives null, and `refusal_for_absent` tells the two cases apart.
const nlohmann::json* CommandArguments::find(std::string_view key) const {
  const auto* document = std::get_if<nlohmann::json>(&payload_);
  if (document == nullptr || !document->is_object()) return nullptr;
  const auto found = document->find(key);
  return found == document->end() ? nullptr : &*found;
}

std::string missing_key_refusal(std::string_view key, std::string_view command) {
  return fmt::format("invalid args `{0}` for command `{1}`: command {1} missing required key {0}", key, command);
}

std::string mistyped_refusal(std::string_view key, std::string_view command, std::string_view reason) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

std::string bytes_payload_refusal(std::string_view key, std::string_view command) {
  return fmt::format(
      "invalid args `{0}` for command `{1}`: command {1} expected a value for key {0} but the IPC call used a bytes "
      "payload",
      key, command);
}

std::string unknown_command_text(std::string_view name) { return fmt::format("Command {} not found", name); }

namespace detail {

std::string refusal_for_absent(const CommandArguments& arguments, std::string_view key, std::string_view command) {
  return arguments.is_bytes() ? bytes_payload_refusal(key, command) : missing_key_refusal(key, command);
}

}  // namespace detail

CommandReply reject_with_text(std::string_view text) {
  std::string json;
  // The text may quote the caller's bytes (a command name, a key): JSON text
  // must be UTF-8, so what is not becomes U+FFFD.
  append_json_string(json, is_valid_utf8(text) ? std::string(text) : decode_utf8_lossy(text));
  return CommandReply::rejected(std::move(json));
}

CommandReply reject_with_error(const AppError& error) { return CommandReply::rejected(serialize_app_error(error)); }

}  // namespace tamber
