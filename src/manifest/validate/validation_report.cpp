/*
 * Builds validation issues, reduces a report to its state and defines the JSON form of both
 * structs. The two field tables bind each key to a struct member, and the json_record overloads
 * hand them to the JSON layer, so writing and reading follow one definition. A key renamed here
 * therefore changes both the text written and the text accepted.
 */
#include "manifest/validate/validation_report.h"

#include "json/reader.h"

namespace tamber {
namespace {

constexpr auto kIssueFields = json_fields<ValidationIssue>({
    json_field<&ValidationIssue::field>("field", Presence::Required),
    json_field<&ValidationIssue::code>("code", Presence::Required),
    json_field<&ValidationIssue::message>("message", Presence::Required),
    json_field<&ValidationIssue::hint>("hint", Presence::Optional),
});

constexpr auto kReportFields = json_fields<ValidationReport>({
    json_field<&ValidationReport::valid>("valid", Presence::Required),
    json_field<&ValidationReport::errors>("errors", Presence::Required),
    json_field<&ValidationReport::warnings>("warnings", Presence::Required),
    json_field<&ValidationReport::applicable_components>("applicableComponents", Presence::Required),
    json_field<&ValidationReport::preview_only_components>("previewOnlyComponents", Presence::Required),
    json_field<&ValidationReport::checked_at>("checkedAt", Presence::Required),
});

}  // namespace

const JsonRecord<ValidationIssue>& json_record(std::type_identity<ValidationIssue>) {
  // Static because the function returns a reference, which must outlive the call.
  static constexpr JsonRecord<ValidationIssue> record{"ValidationIssue", kIssueFields};
  return record;
}

const JsonRecord<ValidationReport>& json_record(std::type_identity<ValidationReport>) {
  static constexpr JsonRecord<ValidationReport> record{"ValidationReport", kReportFields};
  return record;
}

std::string serialize_validation_report(const ValidationReport& report) { return write_json_text(report); }

JsonRead<ValidationReport> parse_validation_report(std::string_view text) {
  return read_json_text<ValidationReport>(text);
}

std::string_view validation_state_text(ValidationState state) {
  switch (state) {
    case ValidationState::Valid: return "valid";
    case ValidationState::ValidWithWarnings: return "validWithWarnings";
    case ValidationState::Invalid: return "invalid";
    case ValidationState::Unknown: return "unknown";
  }
  // Reached only by a value outside the enumerators. With no default label above, a compiler can
  // warn when a new enumerator lacks a case.
  return "unknown";
}

// Trusts the stored flag and does not look at the error list, so whoever fills a report must keep
// `valid` in step with `errors`. Unknown is never answered here.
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
  // Assigned directly, whereas with_issue_hint takes a plain string and so always leaves a hint
  // set.
  issue.hint = outcome.error().hint;
  issues.push_back(std::move(issue));
}

}  // namespace tamber
