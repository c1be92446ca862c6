/*
 * Checks which command names count as plugin calls and the exact text that refuses them. The
 * recognition test passes bare names; the others build a call with a small helper, hand it to
 * answer_facility_call with a window label and the page's own origin, and compare the entire
 * answer, so a change of wording fails here.
 */
#include "host/facility_calls.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

CommandCall facility(std::string name, nlohmann::json arguments = nlohmann::json::object()) {
  return {std::move(name), CommandArguments::from_json(std::move(arguments))};
}

// Both parts around the bar must be non-empty: "plugin:|minimize" lacks the first,
// "plugin:window|" the second, and "plugin:window" has no bar at all.
TEST(FacilityCalls, RecognisesOnlyTheFacilityForm) {
  EXPECT_TRUE(is_facility_call("plugin:window|minimize"));
  EXPECT_FALSE(is_facility_call("plugin:window"));
  EXPECT_FALSE(is_facility_call("plugin:|minimize"));
  EXPECT_FALSE(is_facility_call("plugin:window|"));
  EXPECT_FALSE(is_facility_call("settings_get"));
}

TEST(FacilityCalls, OpenerRefusesEveryUrl) {
  for (const std::string_view label : {"main", "desktop-layer"}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(answer_facility_call(facility("plugin:opener|open_url", {{"url", "https://example.com/"}}), label,
                                   PageOrigin::Own),
              reject_with_text("Not allowed to open url https://example.com/"));
    EXPECT_EQ(answer_facility_call(facility("plugin:opener|open_url", {{"url", "mailto:a@b.c"}}), label,
                                   PageOrigin::Own),
              reject_with_text("Not allowed to open url mailto:a@b.c"));
  }
}

// Two refusals are told apart. The label main gets "not available" for minimize, while the same
// call from the label other stops earlier with "not allowed on window".
TEST(FacilityCalls, RefusesWhatTheListDoesNotGrantAndSaysWhatIsUnavailable) {
  EXPECT_EQ(answer_facility_call(facility("plugin:window|set_title"), "main", PageOrigin::Own),
            reject_with_text("window.set_title not allowed on window \"main\""));
  EXPECT_EQ(answer_facility_call(facility("plugin:opener|open_path"), "desktop-layer", PageOrigin::Own),
            reject_with_text("opener.open_path not allowed on window \"desktop-layer\""));
  EXPECT_EQ(answer_facility_call(facility("plugin:dialog|confirm"), "main", PageOrigin::Own),
            reject_with_text("dialog.confirm not allowed on window \"main\""));
  EXPECT_EQ(answer_facility_call(facility("plugin:window|minimize"), "other", PageOrigin::Own),
            reject_with_text("window.minimize not allowed on window \"other\""));
  EXPECT_EQ(answer_facility_call(facility("plugin:window|minimize"), "main", PageOrigin::Own),
            reject_with_text("window.minimize is not available in Tamber"));
}

}  // namespace
}  // namespace tamber
