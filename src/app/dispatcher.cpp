/*
 * Turns a named call into one reply by checking it in a fixed order: name, state, arguments, then
 * the command itself. The first check that fails decides the answer.
 */
#include "app/dispatcher.h"

#include <fmt/format.h>

namespace tamber {

std::optional<CommandReply> dispatch_command(const CommandTable& table, const CommandCall& call,
                                             CommandContext& context) {
  const CommandSpec* spec = table.find(call.name);
  if (spec == nullptr) return std::nullopt;
  // Refusing here keeps handlers from asking the context for a state it lacks; commands marked No
  // pass through.
  if (spec->uses_state == UsesState::Yes && !context.has_state()) {
    return reject_with_text(fmt::format(
        "command {} needs the application state, which is not registered yet",
        call.name));
  }
  // Looked up first: an unknown name is answered as unknown whatever its body.
  if (call.arguments.undecodable_refusal()) return reject_with_text(*call.arguments.undecodable_refusal());
  return spec->run(context, call.arguments);
}

CommandReply dispatch_or_refuse(const CommandTable& table, const CommandCall& call, CommandContext& context) {
  if (auto reply = dispatch_command(table, call, context)) return std::move(*reply);
  return reject_with_text(unknown_command_text(call.name));
}

}  // namespace tamber
