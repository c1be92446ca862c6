// Writing a command's result as the JSON text of its answer. Overloads here
// cover the plain answers (booleans, texts, free-form JSON, lists); a record
// type brings its own `write_command_answer` overload beside its definition,
// found by argument-dependent lookup.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tamber {

/// The answer's JSON text, or the writer's description of why it could not be written.
using AnswerText = std::expected<std::string, std::string>;

AnswerText write_command_answer(bool value);
AnswerText write_command_answer(const std::string& value);
AnswerText write_command_answer(const nlohmann::json& value);

}  // namespace tamber
