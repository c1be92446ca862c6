// The outcome of validating a pack: its findings (errors and warnings, in the
// order found), the components that take effect on this PC and those shown in
// previews only, and the verdict the catalogue keeps for the pack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "json/read_error.h"
#include "json/record.h"

namespace tamber {

struct ValidationIssue {
  std::string field;  // field path, such as "components[3].label"
  std::string code;   // snake_case rule name, such as "duplicate_tag"
  std::string message;
  std::optional<std::string> hint;

  friend bool operator==(const ValidationIssue&, const ValidationIssue&) = default;
};

struct ValidationReport {
  bool valid = true;
  std::vector<ValidationIssue> errors;
  std::vector<ValidationIssue> warnings;
  std::vector<std::string> applicable_components;
  std::vector<std::string> preview_only_components;
  std::string checked_at;

  friend bool operator==(const ValidationReport&, const ValidationReport&) = default;
};

enum class ValidationState { Valid, ValidWithWarnings, Invalid, Unknown };

/// "valid", "validWithWarnings", "invalid" or "unknown".
std::string_view validation_state_text(ValidationState state);

/// Invalid when the report is not valid, else ValidWithWarnings when it has
/// warnings, else Valid.
ValidationState derive_validation_state(const ValidationReport& report);

ValidationIssue new_validation_issue(std::string field, std::string code, std::string message);
ValidationIssue with_issue_hint(ValidationIssue issue, std::string hint);

/// Appends {field, code, the failure's message and hint} when the outcome failed.
void push_field_issue(std::vector<ValidationIssue>& issues, std::string field, std::string code,
                      const Result<void>& outcome);

// JSON form: the report's six keys in field order; an issue's `hint` only when
// it has one. Reading back requires all six report keys and an issue's field,
// code and message; a null hint reads as none.
const JsonRecord<ValidationIssue>& json_record(std::type_identity<ValidationIssue>);
const JsonRecord<ValidationReport>& json_record(std::type_identity<ValidationReport>);

/// The compact JSON text that is stored and answered.
std::string serialize_validation_report(const ValidationReport& report);
JsonRead<ValidationReport> parse_validation_report(std::string_view text);

}  // namespace tamber
