// The command dispatcher: recognises a call's name in the command table, checks
// that the state the command needs is there, decodes its arguments and runs it,
// and answers the call once. It keeps nothing between calls.
#pragma once

#include <optional>

#include "app/command.h"
#include "app/command_table.h"

namespace tamber {

/// Answers the call, or nothing when the name is not in the table (the bridge
/// then refuses it with `unknown_command_text`).
std::optional<CommandReply> dispatch_command(const CommandTable& table, const CommandCall& call,
                                             CommandContext& context);

/// dispatch_command, with an unknown name refused as the bridge refuses it.
CommandReply dispatch_or_refuse(const CommandTable& table, const CommandCall& call, CommandContext& context);

}  // namespace tamber
