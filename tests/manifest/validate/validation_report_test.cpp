/*
 * Checks how a validation report is written to JSON and read back, which state is derived from it,
 * and how failed results turn into issues. The writing and round-trip tests share one sample
 * report, while the others build small inputs of their own. Parsing returns a result that holds
 * either the report or an error, so the tests look at the error's description where input must be
 * refused.
 */
#include "manifest/validate/validation_report.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

// Fills every list and gives one issue a hint and the other none, so that a field lost or swapped
// on the way to JSON and back shows up as a difference.
ValidationReport sample_report() {
  ValidationReport report;
  report.valid = false;
  report.errors.push_back(with_issue_hint(new_validation_issue("thumbnail", "missing_asset", "Gone."), "Add it."));
  report.warnings.push_back(new_validation_issue("permissions", "duplicate_permission", "Twice."));
  report.applicable_components = {"wall", "cursors"};
  report.preview_only_components = {"lock"};
  report.checked_at = "2026-12-13T17:35:12.345Z";
  return report;
}

// The text is compared exactly, so key order and the lack of spaces are fixed here. The warning
// has no hint, and its key is left out instead of being written as null.
TEST(ValidationReport, WritesCompactJsonInFieldOrderWithoutNullHints) {
  EXPECT_EQ(serialize_validation_report(sample_report()),
            R"({"valid":false,"errors":[{"field":"thumbnail","code":"missing_asset","message":"Gone.","hint":"Add it."}],)"
            R"("warnings":[{"field":"permissions","code":"duplicate_permission","message":"Twice."}],)"
            R"("applicableComponents":["wall","cursors"],"previewOnlyComponents":["lock"],)"
            R"("checkedAt":"2026-12-13T17:35:12.345Z"})");
}

TEST(ValidationReport, ReadsBackWhatItWrites) {
  const auto again = parse_validation_report(serialize_validation_report(sample_report()));
  ASSERT_TRUE(again) << again.error().full_text();
  EXPECT_EQ(*again, sample_report());
}

// A null hint reads the same as a missing one, and the unknown key "extra" is skipped without an
// error.
TEST(ValidationReport, NullHintReadsAsNone) {
  const auto report = parse_validation_report(
      R"({"valid":true,"errors":[],"warnings":[{"field":"f","code":"c","message":"m","hint":null,"extra":1}],)"
      R"("applicableComponents":[],"previewOnlyComponents":[],"checkedAt":"t"})");
  ASSERT_TRUE(report) << report.error().full_text();
  ASSERT_EQ(report->warnings.size(), 1u);
  EXPECT_FALSE(report->warnings[0].hint);
}

TEST(ValidationReport, RefusesMissingOrRepeatedKeys) {
  EXPECT_EQ(parse_validation_report(R"({"valid":true,"errors":[],"warnings":[],"applicableComponents":[],)"
                                    R"("previewOnlyComponents":[]})")
                .error()
                .description,
            "missing field `checkedAt`");
  // The other keys are missing here as well, yet the repeated key is what gets reported, so it is
  // found before the check for missing fields. In the same way, the incomplete issue below is
  // reported ahead of the keys its report lacks.
  EXPECT_EQ(parse_validation_report(R"({"valid":true,"valid":true})").error().description,
            "duplicate field `valid`");
  EXPECT_EQ(parse_validation_report(R"({"valid":true,"errors":[{"field":"f","message":"m"}]})").error().description,
            "missing field `code`");
}

TEST(ValidationReport, StateFollowsErrorsThenWarnings) {
  ValidationReport report;
  EXPECT_EQ(validation_state_text(derive_validation_state(report)), "valid");
  report.warnings.push_back(new_validation_issue("a", "b", "c"));
  report.warnings.push_back(new_validation_issue("a", "b", "c"));
  EXPECT_EQ(validation_state_text(derive_validation_state(report)), "validWithWarnings");
  // The warnings are still present and the error list is still empty, so the flag alone makes the
  // state invalid and outranks the warnings.
  report.valid = false;
  EXPECT_EQ(validation_state_text(derive_validation_state(report)), "invalid");
  EXPECT_EQ(validation_state_text(ValidationState::Unknown), "unknown");
}

// Three calls give two issues, because a successful result adds nothing. The issue's code is the
// one passed in, not the error's ErrorCode; only message and hint come from the error.
TEST(ValidationReport, PushFieldIssueKeepsMessageAndHintOfFailuresOnly) {
  std::vector<ValidationIssue> issues;
  push_field_issue(issues, "name", "invalid_name", Result<void>{});
  push_field_issue(issues, "name", "invalid_name",
                   fail(with_error_hint(new_app_error(ErrorCode::ManifestInvalid, "Bad."), "Fix it.")));
  push_field_issue(issues, "id", "invalid_id", fail(new_app_error(ErrorCode::ManifestInvalid, "Worse.")));
  const std::vector<ValidationIssue> expected{
      with_issue_hint(new_validation_issue("name", "invalid_name", "Bad."), "Fix it."),
      new_validation_issue("id", "invalid_id", "Worse.")};
  EXPECT_EQ(issues, expected);
}

}  // namespace
}  // namespace tamber
