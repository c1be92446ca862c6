#include "manifest/validate/validation_report.h"

namespace tamber {

std::string_view validation_state_text(ValidationState state) {
  switch (state) {
    case ValidationState::Valid: return "valid";
    case ValidationState::ValidWithWarnings: return "validWithWarnings";
    case ValidationState::Invalid: return "invalid";
    case ValidationState::Unknown: return "unknown";
  }
  return "unknown";
}

ValidationState derive_validation_state(const ValidationReport& report) {
  if (!report.valid) return ValidationState::Invalid;
  return report.warnings.empty() ? ValidationState::Valid : ValidationState::ValidWithWarnings;
}

ValidationIssue new_validation_issue(std::string field, std::string code, std::string message) {
  return ValidationIssue{std::move(field), std::move(code), std::move(message), std::nullopt};
}

ValidationIssue with_issue_hint(ValidationIssue issue, std::string hint) {
  issue.hint = std::move(hint);
  return issue;
}

void push_field_issue(std::vector<ValidationIssue>& issues, std::string field, std::string code,
                      const Result<void>& outcome) {
  if (outcome) return;
  ValidationIssue issue = new_validation_issue(std::move(field), std::move(code), outcome.error().message);
  issue.hint = outcome.error().hint;
  issues.push_back(std::move(issue));
}

}  // namespace tamber
