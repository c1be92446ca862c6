/*
 * Checks the settings record in three separate steps: its defaults, reading it from JSON, and
 * bringing its values into range. Reading refuses wrong types with a text reason but does not
 * limit values, so a caller that needs usable numbers must sanitize afterwards. The last test
 * covers the decision that depends on two settings together, whether system changes are allowed,
 * and the notice shown for it.
 */
#include "store/app_settings.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tamber {
namespace {

using Json = nlohmann::json;

TEST(AppSettings, DefaultsFollowTheTable) {
  const AppSettings d = default_app_settings();
  EXPECT_FALSE(d.launch_on_startup);
  EXPECT_FALSE(d.automatic_updates);
  EXPECT_TRUE(d.confirm_before_applying);
  EXPECT_EQ(d.theme, "midnight");
  EXPECT_EQ(d.ui_scale, 1.0f);
  EXPECT_FALSE(d.reduced_motion);
  EXPECT_TRUE(d.pack_accent_in_app);
  // The folders are optional values, so this checks that none is set, which is not the same as an
  // empty path.
  EXPECT_FALSE(d.download_directory);
  EXPECT_FALSE(d.pack_storage_directory);
  EXPECT_TRUE(d.sandbox_mode);
  EXPECT_FALSE(d.allow_system_changes);
  EXPECT_TRUE(d.automatic_snapshots);
  EXPECT_TRUE(d.rollback_on_failure);
  EXPECT_EQ(d.snapshot_limit, 20u);
  EXPECT_EQ(d.default_sort, "trending");
  EXPECT_FALSE(d.verbose_logging);
}

TEST(AppSettings, SanitizingClampsAndReplaces) {
  struct Case {
    const char* name;
    float scale_in, scale_out;
    std::uint32_t limit_in, limit_out;
    const char* theme_in;
    const char* theme_out;
    const char* sort_in;
    const char* sort_out;
  };
  // The scale is held to 0.85 through 1.4 and the snapshot limit to 1 through 200, bounds
  // included. A limit of 0 becomes 1 and 500 becomes 200. A sort name that is not known gives way
  // to the default, as "popular" turns into "trending".
  constexpr Case kCases[] = {
      {"in range", 1.2f, 1.2f, 20, 20, "carbon", "carbon", "newest", "newest"},
      {"low", 0.5f, 0.85f, 0, 1, "system", "system", "name", "name"},
      {"high", 2.0f, 1.4f, 500, 200, "Midnight", "midnight", "popular", "trending"},
      {"bounds", 0.85f, 0.85f, 199, 199, "", "midnight", "highestRated", "highestRated"},
      {"upper bound", 1.4f, 1.4f, 200, 200, "midnight ", "midnight", "mostDownloaded", "mostDownloaded"},
      {"infinity", std::numeric_limits<float>::infinity(), 1.4f, 1, 1, "carbon", "carbon", "", "trending"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AppSettings in;
    in.ui_scale = c.scale_in;
    in.snapshot_limit = c.limit_in;
    in.theme = c.theme_in;
    in.default_sort = c.sort_in;
    const AppSettings out = sanitize_app_settings(in);
    // Exact comparison of floats works here because a clamped result is the bound itself and a
    // value in range passes through unchanged.
    EXPECT_EQ(out.ui_scale, c.scale_out);
    EXPECT_EQ(out.snapshot_limit, c.limit_out);
    EXPECT_EQ(out.theme, c.theme_out);
    EXPECT_EQ(out.default_sort, c.sort_out);
  }
  // NaN compares false with both bounds, so it comes through the clamp as it was. It needs its own
  // check outside the table because NaN does not equal itself.
  AppSettings nan;
  nan.ui_scale = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(sanitize_app_settings(nan).ui_scale));
}

TEST(AppSettings, ReadsPresentKeysAndDefaultsTheRest) {
  // The limit of 4294967295 is the largest that 32 bits hold and is kept here, although sanitizing
  // would cut it to 200. Null is accepted for a folder and means unset.
  const auto settings = app_settings_from_json(Json{{"uiScale", 1}, {"snapshotLimit", 4294967295u},
                                                    {"downloadDirectory", "D:\\Exports"}, {"packStorageDirectory", nullptr},
                                                    {"allowSystemChanges", true}, {"SandboxMode", false}});
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(settings->ui_scale, 1.0f);
  EXPECT_EQ(settings->snapshot_limit, 4294967295u);
  EXPECT_EQ(settings->download_directory, "D:\\Exports");
  EXPECT_FALSE(settings->pack_storage_directory);
  EXPECT_TRUE(settings->allow_system_changes);
  EXPECT_TRUE(settings->sandbox_mode);  // keys match exactly: "SandboxMode" is another key
}

TEST(AppSettings, ScaleRoundsToTheNearestFloat) {
  // This is 0.85f written out as a double, so narrowing must give back the very same float. A
  // value such as 1e300 is beyond the float range and becomes infinity, which is not refused on
  // reading but is cut to 1.4 by sanitizing.
  const auto settings = app_settings_from_json(Json{{"uiScale", 0.8500000238418579}});
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->ui_scale, 0.85f);
  const auto huge = app_settings_from_json(Json{{"uiScale", 1e300}});
  ASSERT_TRUE(huge);
  EXPECT_TRUE(std::isinf(huge->ui_scale));
  EXPECT_EQ(sanitize_app_settings(*huge).ui_scale, 1.4f);
}

TEST(AppSettings, WrongTypesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    Json object;
    const char* reason;
  };
  // A braced pair that starts with a string becomes a JSON object with that one key, so each of
  // these cases but the last has a single wrong value. Null is refused for booleans and strings,
  // unlike for the optional folders. The limit 4294967296 is one more than 32 bits can hold and is
  // reported as a wrong type, not wrapped to 0.
  const Case kCases[] = {
      {"text for a bool", Json{{"sandboxMode", "yes"}}, "invalid type: string \"yes\", expected a boolean"},
      {"null for a bool", Json{{"reducedMotion", nullptr}}, "invalid type: null, expected a boolean"},
      {"negative limit", Json{{"snapshotLimit", -3}}, "invalid type: integer `-3`, expected u32"},
      {"fractional limit", Json{{"snapshotLimit", 2.5}}, "invalid type: floating point `2.5`, expected u32"},
      {"limit beyond 32 bits", Json{{"snapshotLimit", 4294967296u}}, "invalid type: integer `4294967296`, expected u32"},
      {"number for a theme", Json{{"theme", 3}}, "invalid type: integer `3`, expected a string"},
      {"null for a theme", Json{{"theme", nullptr}}, "invalid type: null, expected a string"},
      {"bool for a folder", Json{{"downloadDirectory", false}}, "invalid type: boolean `false`, expected a string"},
      {"text for the scale", Json{{"uiScale", "1.0"}}, "invalid type: string \"1.0\", expected f32"},
      {"not an object", Json::array(), "invalid type: sequence, expected struct AppSettings"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto settings = app_settings_from_json(c.object);
    ASSERT_FALSE(settings);
    EXPECT_EQ(settings.error(), c.reason);
  }
}

TEST(AppSettings, ModeNeedsBothSwitches) {
  struct Case {
    bool allow, sandbox, enabled;
  };
  // The four rows are the full truth table: changes are enabled just where allow is true and
  // sandbox is false. The defaults, allow off and sandbox on, are the first row.
  constexpr Case kCases[] = {{false, true, false}, {false, false, false}, {true, true, false}, {true, false, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.allow << c.sandbox);
    AppSettings settings;
    settings.allow_system_changes = c.allow;
    settings.sandbox_mode = c.sandbox;
    EXPECT_EQ(system_changes_enabled(settings), c.enabled);
    EXPECT_EQ(system_changes_mode_notice(settings),
              c.enabled ? "System changes are enabled. Applying a pack will change your Windows desktop wallpaper."
                        : "Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing "
                          "outside Tamber is modified.");
  }
}

}  // namespace
}  // namespace tamber
