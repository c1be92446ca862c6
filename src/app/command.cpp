#include "app/command.h"

#include <fmt/format.h>

namespace tamber {
namespace {

// Until the JSON layer's own description of a kind mismatch is in, the reason
// names the kind found and the kind expected.
std::string describe_found(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case nlohmann::json::value_t::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: return fmt::format("floating point `{}`", value.get<double>());
    case nlohmann::json::value_t::string: return fmt::format("string \"{}\"", value.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

std::string mismatch(const nlohmann::json& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_found(value), expected);
}

}  // namespace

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

std::expected<std::string, ArgumentRefusal> TextArg::decode(const CommandArguments& arguments,
                                                            std::string_view command) const {
  const nlohmann::json* value = arguments.find(key);
  if (value == nullptr) return std::unexpected(detail::refusal_for_absent(arguments, key, command));
  if (!value->is_string()) return std::unexpected(mistyped_refusal(key, command, mismatch(*value, "a string")));
  return value->get<std::string>();
}

std::expected<bool, ArgumentRefusal> BoolArg::decode(const CommandArguments& arguments,
                                                     std::string_view command) const {
  const nlohmann::json* value = arguments.find(key);
  if (value == nullptr) return std::unexpected(detail::refusal_for_absent(arguments, key, command));
  if (!value->is_boolean()) return std::unexpected(mistyped_refusal(key, command, mismatch(*value, "a boolean")));
  return value->get<bool>();
}

std::expected<std::optional<std::uint64_t>, ArgumentRefusal> OptionalCountArg::decode(
    const CommandArguments& arguments, std::string_view command) const {
  if (arguments.is_bytes()) return std::unexpected(bytes_payload_refusal(key, command));
  const nlohmann::json* value = arguments.find(key);
  if (value == nullptr || value->is_null()) return std::optional<std::uint64_t>();
  if (value->is_number_unsigned()) return std::optional(value->get<std::uint64_t>());
  if (value->is_number_integer() && value->get<std::int64_t>() >= 0) {
    return std::optional(static_cast<std::uint64_t>(value->get<std::int64_t>()));
  }
  return std::unexpected(mistyped_refusal(key, command, mismatch(*value, "u64")));
}

CommandReply reject_with_text(std::string_view text) {
  return CommandReply::rejected(nlohmann::json(std::string(text)).dump(-1, ' ', false,
                                                                         nlohmann::json::error_handler_t::replace));
}

CommandReply reject_with_error(const AppError& error) {
  nlohmann::json object = nlohmann::json::object();
  object["code"] = std::string(error_code_json_text(error.code));
  object["hint"] = error.hint ? nlohmann::json(*error.hint) : nlohmann::json(nullptr);
  object["message"] = error.message;
  return CommandReply::rejected(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

AnswerText write_command_answer(bool value) { return std::string(value ? "true" : "false"); }

AnswerText write_command_answer(const std::string& value) {
  return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

AnswerText write_command_answer(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tamber
