/*
 * Checks which JSON values a widget setting may hold and which issues the others bring. Each value
 * goes through check_widget_setting under the path "s", and the errors it collects are compared in
 * full and in order. One table holds accepted values and the other refused ones, and the two meet
 * at the limits for text length and list size.
 */
#include "manifest/validate/widget_setting_rules.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "manifest/validate/validation_fixture.h"

namespace tamber {
namespace {

using testing::issue;

// The path "s" given here is what the expected issues start with; list elements add their index to
// it, as in "s[0]". Only errors are returned, so these tests say nothing about warnings.
std::vector<ValidationIssue> setting_errors(const nlohmann::json& value) {
  const PackManifest manifest = testing::valid_manifest();
  const PackInventory inventory;
  ValidationContext context{{}, {}, manifest, inventory};
  check_widget_setting(context, "s", value, SettingPlace::Setting);
  return context.errors;
}

// The text of 200 characters and the list of 24 entries sit exactly on the limits, whose first
// refused sizes, 201 and 25, are in the table below. An empty list passes too.
TEST(WidgetSettingRules, PlainValuesPass) {
  for (const nlohmann::json& value :
       {nlohmann::json(false), nlohmann::json(true), nlohmann::json(600), nlohmann::json(-3), nlohmann::json(0.4),
        nlohmann::json("HH:mm"), nlohmann::json(std::string(200, 'x')), nlohmann::json::array(),
        nlohmann::json(std::vector<nlohmann::json>(24, "item"))}) {
    SCOPED_TRACE(value.dump());
    EXPECT_TRUE(setting_errors(value).empty());
  }
}

TEST(WidgetSettingRules, RefusedValues) {
  const std::string too_long = "A widget setting may not exceed 200 characters.";
  const std::string control = "A widget setting contains a control character.";
  const std::string unsupported = "A widget setting must be text, a number, true/false, or a list of those.";
  struct Case {
    const char* name;
    nlohmann::json value;
    std::vector<ValidationIssue> errors;
  };
  // The long text ending in a tab brings two issues, so the length check does not end the checks
  // on a text. A nested list is reported once and not entered: its null and control character add
  // nothing. Elements count from zero and a bad one does not stop the rest, so the last case
  // reports s[1], s[2] and s[3].
  const Case cases[] = {
      {"null", nullptr, {issue("s", "setting_unsupported_type", unsupported)}},
      {"object", nlohmann::json::object(), {issue("s", "setting_unsupported_type", unsupported)}},
      {"infinite", std::numeric_limits<double>::infinity(),
       {issue("s", "setting_not_finite", "A widget setting must be a finite number.")}},
      {"not a number", std::nan(""), {issue("s", "setting_not_finite", "A widget setting must be a finite number.")}},
      {"201 characters with a tab", std::string(200, 'x') + "\t",
       {issue("s", "setting_too_long", too_long), issue("s", "setting_control_character", control)}},
      {"line feed", "a\nb", {issue("s", "setting_control_character", control)}},
      {"25 texts", std::vector<nlohmann::json>(25, "x"),
       {issue("s", "setting_list_too_long", "A widget setting list may hold at most 24 entries.")}},
      {"list holding a list", nlohmann::json::array({nlohmann::json::array({nullptr, "\x01"}), 1}),
       {issue("s[0]", "setting_nested_array", "A widget setting may not contain nested lists.")}},
      {"elements checked at their own paths", nlohmann::json::array({"ok", nullptr, "\r", nlohmann::json::object()}),
       {issue("s[1]", "setting_unsupported_type", unsupported), issue("s[2]", "setting_control_character", control),
        issue("s[3]", "setting_unsupported_type", unsupported)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(setting_errors(c.value), c.errors);
  }
}

}  // namespace
}  // namespace tamber
