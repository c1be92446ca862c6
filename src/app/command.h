// The vocabulary of the command table. A command is its name, whether it needs
// the AppState, its named arguments (key and kind, in decoding order) and its
// handler. Each area of the application lists its commands in
// app/commands/<area>_commands.cpp as a function returning CommandSpecs, and
// app/command_table.cpp gathers those lists; a command whose subsystem does not
// exist yet is simply not in the table.
//
//   make_command("catalog_pack", UsesState::Yes,
//                [](CommandContext& context, std::string pack_id) -> Result<PackDetail> {
//                  return build_pack_detail(context.state(), pack_id);
//                },
//                TextArg{"packId"});
//
// Arguments are read by their type's JsonCodec (json/codec.h); the handler
// returns Result<R>, R is written as the answer by its JsonCodec (a WrittenJson
// is the answer as it stands), and Result<void> answers JSON null.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/answer_texts.h"
#include "core/result.h"
#include "json/value.h"
#include "json/written_json.h"
#include "services/host_services.h"

namespace tamber {

struct AppState;  // state/app_state.h

/// The argument document of one call: JSON (normally an object), or the raw
/// byte body a bridge can carry instead, which the page never sends.
class CommandArguments {
 public:
  static CommandArguments from_json(nlohmann::json value) { return CommandArguments(std::move(value)); }
  static CommandArguments from_bytes(std::string bytes) { return CommandArguments(std::move(bytes)); }
  /// The `{}` of a call without arguments.
  static CommandArguments none() { return CommandArguments(nlohmann::json::object()); }

  /// A body that is not JSON. It is refused with `refusal` once the command's
  /// name is known, so an unknown name is still answered as unknown.
  static CommandArguments undecodable(std::string refusal);

  bool is_bytes() const { return std::holds_alternative<std::string>(payload_); }
  /// The refusal of a body that is not JSON; nothing for every other body.
  const std::optional<std::string>& undecodable_refusal() const { return undecodable_; }
  /// The value stored under `key`; nothing when the key is absent, and for
  /// every key when the document is JSON but not an object.
  const nlohmann::json* find(std::string_view key) const;

  /// Notes that the text under `key` repeats a key (the key itself, or one
  /// inside its value), which makes that argument undecodable; `reason` as the
  /// JSON reader words it. The tree keeps only the last of the two values.
  void note_repeated_key(std::string key, std::string reason);
  /// The reason noted for `key`, if any.
  const std::string* repeated_key_reason(std::string_view key) const;

 private:
  explicit CommandArguments(std::variant<nlohmann::json, std::string> payload) : payload_(std::move(payload)) {}
  std::variant<nlohmann::json, std::string> payload_;
  std::optional<std::string> undecodable_;
  std::optional<std::pair<std::string, std::string>> repeated_key_;  // key, reason
};

/// One call as a host hands it over; the name is kept exactly as sent.
struct CommandCall {
  std::string name;
  CommandArguments arguments = CommandArguments::none();
};

/// The one answer of a call: resolved with the result's JSON text, or rejected
/// with a JSON value (the AppError object, or a refusal text as a JSON string).
struct CommandReply {
  enum class Outcome { Resolved, Rejected };
  Outcome outcome = Outcome::Resolved;
  std::string json;

  static CommandReply resolved(std::string json) { return {Outcome::Resolved, std::move(json)}; }
  static CommandReply rejected(std::string json) { return {Outcome::Rejected, std::move(json)}; }
  friend bool operator==(const CommandReply&, const CommandReply&) = default;
};

enum class UsesState { Yes, No };

/// What a handler receives besides its decoded arguments.
class CommandContext {
 public:
  CommandContext(AppState* state, HostServices host, AnswerTexts* answer_texts = nullptr)
      : state_(state), host_(host), answer_texts_(answer_texts) {}
  /// The registered state. The dispatcher runs a command declared with
  /// UsesState::Yes only when there is one.
  AppState& state() const { return *state_; }
  bool has_state() const { return state_ != nullptr; }
  const HostServices& host() const { return host_; }
  /// Where a large answer is written: texts the host gave back once their
  /// answers had gone out (core/answer_texts.h); none when the caller keeps none.
  AnswerTexts* answer_texts() const { return answer_texts_; }

 private:
  AppState* state_;
  HostServices host_;
  AnswerTexts* answer_texts_;
};

// --- the texts of the bridge ------------------------------------------------

std::string missing_key_refusal(std::string_view key, std::string_view command);
std::string mistyped_refusal(std::string_view key, std::string_view command, std::string_view reason);
std::string bytes_payload_refusal(std::string_view key, std::string_view command);
/// "Command {name} not found", the name as sent.
std::string unknown_command_text(std::string_view name);

/// The rejection of a failed operation: its AppError as JSON.
CommandReply reject_with_error(const AppError& error);
/// The rejection of a refused input: the text as a JSON string.
CommandReply reject_with_text(std::string_view text);

/// A refusal of the inputs, in the bridge's words; it becomes a JSON string.
using ArgumentRefusal = std::string;

/// The kinds of named argument the bridge tells apart.
enum class ArgumentKind { Text, Boolean, OptionalCount, Record };

struct ArgumentInfo {
  std::string_view key;
  ArgumentKind kind;
  friend bool operator==(const ArgumentInfo&, const ArgumentInfo&) = default;
};

namespace detail {
std::string refusal_for_absent(const CommandArguments& arguments, std::string_view key, std::string_view command);
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

/// A named argument read by T's JsonCodec. An optional T may be absent or
/// null (no value); every other argument is required. A record type is read by
/// its own codec, whose description of what does not fit is the refusal's reason.
template <class T>
struct Arg {
  using value_type = T;
  std::string_view key;

  static constexpr ArgumentKind kind() {
    if constexpr (std::is_same_v<T, std::string>) return ArgumentKind::Text;
    else if constexpr (std::is_same_v<T, bool>) return ArgumentKind::Boolean;
    else if constexpr (std::is_same_v<T, std::optional<std::uint64_t>>) return ArgumentKind::OptionalCount;
    else return ArgumentKind::Record;
  }

  std::expected<T, ArgumentRefusal> decode(const CommandArguments& arguments, std::string_view command) const {
    if (arguments.undecodable_refusal()) return std::unexpected(*arguments.undecodable_refusal());
    if (const std::string* reason = arguments.repeated_key_reason(key)) {
      return std::unexpected(mistyped_refusal(key, command, *reason));
    }
    const nlohmann::json* value = arguments.find(key);
    if (arguments.is_bytes() || (value == nullptr && !detail::IsOptional<T>::value)) {
      return std::unexpected(detail::refusal_for_absent(arguments, key, command));
    }
    if (value == nullptr) return T{};
    auto read = read_json_value<T>(*value);
    if (!read) return std::unexpected(mistyped_refusal(key, command, read.error().description));
    return std::move(*read);
  }
};

/// A JSON string, taken whole; numbers and booleans are not turned into text.
using TextArg = Arg<std::string>;
/// `true` or `false`.
using BoolArg = Arg<bool>;
/// A whole number from 0 to 2^64-1; absent and null both mean none.
using OptionalCountArg = Arg<std::optional<std::uint64_t>>;

struct CommandSpec {
  std::string name;
  UsesState uses_state = UsesState::Yes;
  std::vector<ArgumentInfo> arguments;  // in decoding order
  /// Decodes the arguments, runs the work and writes the answer. Called only
  /// once the state requirement has been checked.
  std::function<CommandReply(CommandContext&, const CommandArguments&)> run;
};

// --- building a spec ---------------------------------------------------------

template <class Handler, class... Args>
CommandSpec make_command(std::string name, UsesState uses_state, Handler handler, Args... args) {
  auto run = [name, handler = std::move(handler), args...](CommandContext& context,
                                                             const CommandArguments& arguments) -> CommandReply {
    std::tuple<std::optional<typename Args::value_type>...> values;
    std::optional<ArgumentRefusal> refusal;
    // Arguments are decoded in order and the first refusal stops the rest.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (([&] {
         if (refusal) return;
         auto value = std::get<I>(std::tie(args...)).decode(arguments, name);
         if (value) {
           std::get<I>(values).emplace(std::move(*value));
         } else {
           refusal = std::move(value).error();
         }
       }()),
       ...);
    }(std::index_sequence_for<Args...>{});
    if (refusal) return reject_with_text(*refusal);

    auto result = std::apply(
        [&](auto&... value) { return handler(context, std::move(*value)...); }, values);
    if (!result) return reject_with_error(result.error());
    using Answer = typename decltype(result)::value_type;
    if constexpr (std::is_void_v<Answer>) {
      return CommandReply::resolved("null");
    } else if constexpr (std::is_same_v<Answer, WrittenJson>) {
      return CommandReply::resolved(std::move(result->text));
    } else {
      return CommandReply::resolved(write_json_text(*result));
    }
  };
  std::vector<ArgumentInfo> infos{ArgumentInfo{args.key, Args::kind()}...};
  return CommandSpec{std::move(name), uses_state, std::move(infos), std::move(run)};
}

}  // namespace tamber
