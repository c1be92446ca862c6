/*
 * Checks the full report that manifest validation gives: errors, warnings, and the lists of
 * components that can be applied or only previewed. Most tests hand a table of cases to a shared
 * runner; a case edits a valid manifest and inventory, then names the expected errors and, where
 * there are some, the expected warnings. Several problems are often planted at once, to show that
 * validation carries on after a failure and in which order it reports. The remaining tests call
 * the validator directly to look at the lists, the timestamp and the derived state.
 */
#include "manifest/validate/validate_manifest.h"

#include <gtest/gtest.h>

#include "manifest/validate/validation_fixture.h"
#include "support/repeat_text.h"

namespace tamber {
namespace {

using testing::issue;
using testing::make_component;
using testing::run_validation_cases;
using testing::ValidationCase;
using testing::valid_artwork;
using testing::valid_inventory;
using testing::valid_manifest;
using testing::repeat;
using testing::wallpaper_component;

TEST(ValidateManifest, CleanManifestIsValidWithoutWarnings) {
  // A manual clock makes the timestamp predictable, so checked_at can be compared as exact text,
  // in UTC with milliseconds.
  const ManualClock clock(testing::test_start_time());
  const ValidationReport report = validate_manifest(valid_manifest(), valid_inventory(), clock);
  EXPECT_TRUE(report.valid);
  EXPECT_TRUE(report.errors.empty());
  EXPECT_TRUE(report.warnings.empty());
  // The baseline holds a single component, "wall", at index 0. Later cases rely on this when they
  // expect paths such as components[0].
  EXPECT_EQ(report.applicable_components, std::vector<std::string>{"wall"});
  EXPECT_TRUE(report.preview_only_components.empty());
  EXPECT_EQ(report.checked_at, "2026-12-13T17:35:12.345Z");
}

TEST(ValidateManifest, SchemaVersionComesFirstAndTheRestStillRuns) {
  // In a case, the first list holds errors and the optional second one holds warnings. A wrong
  // schema version is an error but does not stop the other checks: the bad id is still reported,
  // after it.
  run_validation_cases({
      {"schema 2 alone", [](PackManifest& m, PackInventory&) { m.schema_version = 2; },
       {issue("schemaVersion", "unsupported_schema",
              "This pack uses manifest schema version 2, but this build of Tamber understands version 1.",
              "Update Tamber, or ask the creator to export for schema version 1.")}},
      {"schema 0 with a bad id",
       [](PackManifest& m, PackInventory&) {
         // Zero is refused just like a newer version; only schema version 1 is accepted.
         m.schema_version = 0;
         m.id = "Neon";
       },
       {issue("schemaVersion", "unsupported_schema",
              "This pack uses manifest schema version 0, but this build of Tamber understands version 1.",
              "Update Tamber, or ask the creator to export for schema version 1."),
        issue("id", "invalid_id", "'id' may only contain lowercase letters, digits, hyphens and underscores.")}},
  });
}

TEST(ValidateManifest, IdentityAndTextFields) {
  run_validation_cases({
      {"id too long", [](PackManifest& m, PackInventory&) { m.id = repeat("a", 65); },
       {issue("id", "invalid_id", "'id' must be between 1 and 64 characters long.")}},
      {"empty id", [](PackManifest& m, PackInventory&) { m.id = ""; },
       {issue("id", "invalid_id", "'id' must be between 1 and 64 characters long.")}},
      {"id starting with a hyphen", [](PackManifest& m, PackInventory&) { m.id = "-neon"; },
       {issue("id", "invalid_id", "'id' may not start or end with a hyphen.")}},
      {"id with underscores at both ends", [](PackManifest& m, PackInventory&) { m.id = "_neon_"; }, {}},
      {"blank name", [](PackManifest& m, PackInventory&) { m.name = "   "; },
       {issue("name", "invalid_name", "'name' must not be empty.")}},
      {"name of 81", [](PackManifest& m, PackInventory&) { m.name = repeat("n", 81); },
       {issue("name", "invalid_name", "'name' is longer than the 80 character limit.")}},
      {"name of 80 two-byte characters", [](PackManifest& m, PackInventory&) { m.name = repeat("\u00e9", 80); }, {}},
      {"description with tab and line feed", [](PackManifest& m, PackInventory&) { m.description = "a\tb\nc"; }, {}},
      {"description with carriage return", [](PackManifest& m, PackInventory&) { m.description = "a\r\nb"; },
       {issue("description", "invalid_description", "'description' contains a control character.")}},
      {"description of 1201", [](PackManifest& m, PackInventory&) { m.description = repeat("d", 1201); },
       {issue("description", "invalid_description", "'description' is longer than the 1200 character limit.")}},
      {"empty license", [](PackManifest& m, PackInventory&) { m.license = ""; },
       {issue("license", "invalid_license", "'license' must not be empty.")}},
      {"author id and name",
       [](PackManifest& m, PackInventory&) {
         // Both author fields are broken at once to show that a bad id does not hide the name
         // error.
         m.author.id = "Studio";
         m.author.name = "";
       },
       {issue("author.id", "invalid_author_id",
              "'author.id' may only contain lowercase letters, digits, hyphens and underscores."),
        issue("author.name", "invalid_author_name", "'author.name' must not be empty.")}},
      {"author url in capitals", [](PackManifest& m, PackInventory&) { m.author.url = "HTTPS://example.com"; },
       {issue("author.url", "invalid_author_url", "The author URL must start with http:// or https://.")}},
      {"bare http prefix", [](PackManifest& m, PackInventory&) { m.author.url = "http://"; }, {}},
      {"no author url", [](PackManifest& m, PackInventory&) { m.author.url.reset(); }, {}},
  });
}

TEST(ValidateManifest, Versions) {
  // Only the app_too_old cases expect this hint; a minimum that cannot be parsed gets the format
  // error alone.
  const std::string too_old_hint = "Update Tamber, then import the pack again.";
  // These cases assume a build version of 1.0.1, so raising the app version means updating them.
  // The comparison uses parsed numbers: "+01.0.1" equals 1.0.1 and passes, while 1.0.2 is one
  // patch too new. The message quotes the manifest's own text, which is why "+2.0.0" keeps its
  // plus sign.
  run_validation_cases({
      {"bad version", [](PackManifest& m, PackInventory&) { m.version = "1.2"; },
       {issue("version", "invalid_version", "'version' must look like 1.0.0, but it is '1.2'.")}},
      {"minimum equal to this build", [](PackManifest& m, PackInventory&) { m.minimum_app_version = "1.0.1"; }, {}},
      {"minimum written with plus and zeros", [](PackManifest& m, PackInventory&) { m.minimum_app_version = "+01.0.1"; },
       {}},
      {"minimum one patch newer", [](PackManifest& m, PackInventory&) { m.minimum_app_version = "1.0.2"; },
       {issue("minimumAppVersion", "app_too_old", "This pack needs Tamber 1.0.2 or newer, and this build is 1.0.1.",
              too_old_hint)}},
      {"minimum major newer as written", [](PackManifest& m, PackInventory&) { m.minimum_app_version = "+2.0.0"; },
       {issue("minimumAppVersion", "app_too_old", "This pack needs Tamber +2.0.0 or newer, and this build is 1.0.1.",
              too_old_hint)}},
      {"minimum unreadable", [](PackManifest& m, PackInventory&) { m.minimum_app_version = "1.0"; },
       {issue("minimumAppVersion", "invalid_minimum_version",
              "'minimumAppVersion' must look like 1.0.0, but it is '1.0'.")}},
  });
}

TEST(ValidateManifest, PlatformsAndTags) {
  // An empty platform list gives an error and also a warning for "wall", since its target platform
  // is then no longer among the supported ones.
  run_validation_cases({
      {"no platforms", [](PackManifest& m, PackInventory&) { m.supported_platforms.clear(); },
       {issue("supportedPlatforms", "no_platforms", "This pack does not list any supported platform.",
              "Add at least one of: windows, linux, macos.")},
       {issue("components[0].platform", "scope_not_supported",
              "Component 'wall' targets windows, which this pack does not list as supported.",
              "It will be ignored on every platform.")}},
      {"three copies of one platform",
       [](PackManifest& m, PackInventory&) {
         // Each repeat after the first is reported: three entries for Linux give two errors.
         // Windows stays in the list so that the "wall" component raises no scope warning.
         m.supported_platforms = {Platform::Linux, Platform::Windows, Platform::Linux, Platform::Linux};
       },
       {issue("supportedPlatforms", "duplicate_platform", "'linux' is listed more than once."),
        issue("supportedPlatforms", "duplicate_platform", "'linux' is listed more than once.")}},
      {"thirteen tags, the last a copy of the first",
       [](PackManifest& m, PackInventory&) {
         // The list is emptied first so that the count is exactly 13, t0 to t11 and then t0 again
         // at index 12. Going over the limit of 12 is reported once, and the tags past it are
         // still checked.
         m.tags.clear();
         for (int i = 0; i < 12; ++i) m.tags.push_back("t" + std::to_string(i));
         m.tags.push_back("t0");
       },
       {issue("tags", "too_many_tags", "A pack may declare at most 12 tags."),
        issue("tags[12]", "duplicate_tag", "The tag 't0' is listed more than once.")}},
      {"bad tag past the twelfth",
       [](PackManifest& m, PackInventory&) {
         // All thirteen tags are made distinct before the last is spoiled, so the only errors are
         // the count and the bad tag at index 12.
         m.tags.assign(13, "");
         for (int i = 0; i < 13; ++i) m.tags[i] = "t" + std::to_string(i);
         m.tags[12] = "Bad Tag";
       },
       {issue("tags", "too_many_tags", "A pack may declare at most 12 tags."),
        issue("tags[12]", "invalid_tag",
              "'tags[12]' may only contain lowercase letters, digits, hyphens and underscores.")}},
      {"bad and repeated tag",
       [](PackManifest& m, PackInventory&) { m.tags = {"x-", "x-"}; },
       {issue("tags[0]", "invalid_tag", "'tags[0]' may not start or end with a hyphen."),
        issue("tags[1]", "invalid_tag", "'tags[1]' may not start or end with a hyphen."),
        issue("tags[1]", "duplicate_tag", "The tag 'x-' is listed more than once.")}},
  });
}

TEST(ValidateManifest, Cover) {
  // A pack needs a thumbnail or generated artwork; having neither is only a warning, because a
  // placeholder cover can be shown, and artwork alone is enough.
  run_validation_cases({
      {"neither thumbnail nor artwork", [](PackManifest& m, PackInventory&) { m.thumbnail.reset(); }, {},
       {issue("thumbnail", "no_cover", "This pack has neither a thumbnail image nor generated artwork.",
              "Tamber will show a neutral placeholder cover.")}},
      {"artwork alone",
       [](PackManifest& m, PackInventory&) {
         m.thumbnail.reset();
         m.artwork = valid_artwork();
       },
       {}},
      {"artwork checked before thumbnail",
       [](PackManifest& m, PackInventory&) {
         // The artwork's errors come before the thumbnail's, whatever order the fields are set in
         // here. The valid artwork has exactly two gradient stops, so removing one is enough to
         // fall below the minimum.
         m.artwork = valid_artwork();
         m.artwork->angle = 360.5f;
         // The file is absent from the baseline inventory, so only missing_asset is expected; the
         // wrong kind is not reported as well.
         m.thumbnail = "preview/chime.wav";
         m.artwork->stops.pop_back();
       },
       {issue("artwork.angle", "out_of_range", "'artwork.angle' is 360.5, but it must be between -360 and 360."),
        issue("artwork.stops", "too_few_stops", "Generated artwork needs at least two gradient stops."),
        issue("thumbnail", "missing_asset", "The manifest refers to 'chime.wav', but that file is not in the pack.",
              "Check the path, or add the file before exporting.")}},
      {"thumbnail of the wrong kind",
       [](PackManifest& m, PackInventory& inventory) {
         m.thumbnail = "preview/chime.wav";
         // Adding the file to the inventory gets past the missing-file check and lets the kind
         // check fail instead.
         inventory["preview/chime.wav"] = 10;
       },
       {issue("thumbnail", "wrong_asset_kind",
              "'chime.wav' is a audio file, but this field needs image or vector image.")}},
  });
}

TEST(ValidateManifest, PreviewScenes) {
  run_validation_cases({
      {"scene rules in order",
       [](PackManifest& m, PackInventory&) {
         // The three scenes show the order within a scene: id format, name, repeated id, then
         // image or artwork. Scene 1 has a name of 61 characters against a limit of 60 and repeats
         // the id "desk". Scene 2 fails on id, name and image together, and its ".." path gives
         // unsafe_path without a missing_asset error. The last field of scene 1 holds a carriage
         // return and still produces no error, as no text rule covers it.
         m.preview_scenes = {PreviewScene{"desk", "Desk", "preview/desk.png", std::nullopt, std::nullopt},
                             PreviewScene{"desk", repeat("s", 61), std::nullopt, valid_artwork(), "no rule here\r"},
                             PreviewScene{"Bad", "", "../x.png", std::nullopt, std::nullopt}};
         // The valid artwork already has one accent, so the bad colour lands at index 1, the index
         // expected in the path.
         m.preview_scenes[1].artwork->accents.push_back("blue");
       },
       {issue("previewScenes[0].image", "missing_asset",
              "The manifest refers to 'desk.png', but that file is not in the pack.",
              "Check the path, or add the file before exporting."),
        issue("previewScenes[1].name", "invalid_scene_name",
              "'previewScenes[].name' is longer than the 60 character limit."),
        issue("previewScenes[1].id", "duplicate_scene_id", "Preview scene id 'desk' is used more than once."),
        issue("previewScenes[1].artwork.accents[1]", "invalid_color",
              "The colour for 'previewScenes[1].artwork.accents[1]' must be a hex value such as #1B1E2B."),
        issue("previewScenes[2].id", "invalid_scene_id",
              "'previewScenes[].id' may only contain lowercase letters, digits, hyphens and underscores."),
        issue("previewScenes[2].name", "invalid_scene_name", "'previewScenes[].name' must not be empty."),
        issue("previewScenes[2].image", "unsafe_path", "'x.png' tries to escape the pack folder using '..'.")}},
  });
}

TEST(ValidateManifest, PreviewLayout) {
  // Gives each case a fresh layout with one icon and one window that pass every check, so the
  // entries added below start at index 1.
  const auto base_layout = [] {
    PreviewLayout layout;
    layout.taskbar = TaskbarStyle{TaskbarPosition::Bottom, 48, 0.8f, 20, 12, false, "#111", "#eee"};
    layout.icons = {MockIcon{"pc", "This PC", IconSlot::ThisPc}};
    layout.windows = {MockWindow{"files", "Files", MockWindowKind::Explorer, 0.1f, 0.1f, 0.5f, 0.5f}};
    return layout;
  };
  run_validation_cases({
      {"clean layout", [&](PackManifest& m, PackInventory&) { m.preview_layout = base_layout(); }, {}},
      {"taskbar",
       [&](PackManifest& m, PackInventory&) {
         m.preview_layout = base_layout();
         TaskbarStyle& taskbar = m.preview_layout->taskbar;
         // The taskbar is replaced whole, with each number just past a limit: height 23 against
         // 24, blur 61 against 60, corner radius 41 against 40, and opacity 1.5 against 1. Both
         // colours are reported before the numbers.
         taskbar = TaskbarStyle{TaskbarPosition::Top, 23, 1.5f, 61, 41, true, "black", "#12"};
       },
       {issue("previewLayout.taskbar.background", "invalid_color",
              "The colour for 'previewLayout.taskbar.background' must be a hex value such as #1B1E2B."),
        issue("previewLayout.taskbar.foreground", "invalid_color",
              "The colour for 'previewLayout.taskbar.foreground' must be a hex value such as #1B1E2B."),
        issue("previewLayout.taskbar.height", "out_of_range",
              "'previewLayout.taskbar.height' is 23, but it must be between 24 and 120."),
        issue("previewLayout.taskbar.opacity", "out_of_range",
              "'previewLayout.taskbar.opacity' is 1.5, but it must be between 0 and 1."),
        issue("previewLayout.taskbar.blur", "out_of_range",
              "'previewLayout.taskbar.blur' is 61, but it must be between 0 and 60."),
        issue("previewLayout.taskbar.cornerRadius", "out_of_range",
              "'previewLayout.taskbar.cornerRadius' is 41, but it must be between 0 and 40.")}},
      {"icons and windows keep separate id sets",
       [&](PackManifest& m, PackInventory&) {
         m.preview_layout = base_layout();
         // The label is 41 characters against a limit of 40, and its error comes before the one
         // for the repeated id.
         m.preview_layout->icons.push_back(MockIcon{"pc", repeat("l", 41), IconSlot::Network});
         m.preview_layout->icons.push_back(MockIcon{"Bin", "Bin", IconSlot::RecycleBinFull});
         // The id "pc" is already used by an icon but is not a duplicate here, because windows are
         // compared only with windows. x at -0.3 is below -0.2, while y at 1.2 sits on the upper
         // limit and passes. Width 0.04 is below the 0.05 minimum.
         m.preview_layout->windows.push_back(MockWindow{"pc", "", MockWindowKind::Terminal, -0.3f, 1.2f, 0.04f, 1});
         // The repeated id is reported together with the height of 1.01, which is just over 1.
         m.preview_layout->windows.push_back(MockWindow{"files", "Again", MockWindowKind::Editor, 0, 0, 1, 1.01f});
         m.preview_layout->windows.push_back(MockWindow{"-w", "W", MockWindowKind::Media, 0, 0, 1, 1});
       },
       {issue("previewLayout.icons[1].label", "invalid_text",
              "'previewLayout.icons[].label' is longer than the 40 character limit."),
        issue("previewLayout.icons[1].id", "duplicate_id", "Preview icon id 'pc' is used more than once."),
        issue("previewLayout.icons[2].id", "invalid_id",
              "'previewLayout.icons[2].id' may only contain lowercase letters, digits, hyphens and underscores."),
        issue("previewLayout.windows[1].title", "invalid_text", "'previewLayout.windows[].title' must not be empty."),
        issue("previewLayout.windows[1].x", "out_of_range",
              "'previewLayout.windows[].x' is -0.3, but it must be between -0.2 and 1.2."),
        issue("previewLayout.windows[1].width", "out_of_range",
              "'previewLayout.windows[].width' is 0.04, but it must be between 0.05 and 1."),
        issue("previewLayout.windows[2].id", "duplicate_id", "Preview window id 'files' is used more than once."),
        issue("previewLayout.windows[2].height", "out_of_range",
              "'previewLayout.windows[].height' is 1.01, but it must be between 0.05 and 1."),
        issue("previewLayout.windows[3].id", "invalid_id",
              "'previewLayout.windows[].id' may not start or end with a hyphen.")}},
  });
}

TEST(ValidateManifest, Permissions) {
  // Repeated and unused permissions are warnings, but a permission that a component needs and the
  // pack does not declare is an error.
  run_validation_cases({
      {"repeated and unused permissions",
       [](PackManifest& m, PackInventory&) {
         // Two different permissions are repeated, yet one duplicate warning covers both. The
         // unused ones are reported once each, and not in the order listed: lockScreen comes
         // before accent although accent is declared first. Wallpaper gets no such warning,
         // because "wall" uses it.
         m.permissions = {PermissionScope::Wallpaper, PermissionScope::Wallpaper, PermissionScope::Accent,
                          PermissionScope::Accent, PermissionScope::LockScreen};
       },
       {},
       {issue("permissions", "duplicate_permission", "The permissions list repeats an entry."),
        issue("permissions", "unused_permission",
              "This pack asks for the 'lockScreen' permission but no component uses it.",
              "Remove it so users are not asked for more than the pack needs."),
        issue("permissions", "unused_permission", "This pack asks for the 'accent' permission but no component uses it.",
              "Remove it so users are not asked for more than the pack needs.")}},
      {"two wallpapers without permissions",
       [](PackManifest& m, PackInventory&) {
         // The missing permission is reported for each component that needs it, so two wallpapers
         // give two errors, each placed on its own component.
         m.permissions.clear();
         m.components.push_back(wallpaper_component("wall-2"));
       },
       {issue("components[0]", "undeclared_permission",
              "Component 'wall' needs the 'wallpaper' permission, which this pack does not declare.",
              "Add \"wallpaper\" to the manifest's permissions list."),
        issue("components[1]", "undeclared_permission",
              "Component 'wall-2' needs the 'wallpaper' permission, which this pack does not declare.",
              "Add \"wallpaper\" to the manifest's permissions list.")}},
      {"no components: every permission unused",
       [](PackManifest& m, PackInventory&) {
         m.components.clear();
         // With no components nothing can use a permission, so both are reported as unused. Widget
         // is declared first but wallpaper is reported first, which again shows an order
         // independent of the list.
         m.permissions = {PermissionScope::Widget, PermissionScope::Wallpaper};
       },
       {issue("components", "no_components", "This pack does not declare anything to change.",
              "Add at least one component, such as a wallpaper.")},
       {issue("permissions", "unused_permission", "This pack asks for the 'wallpaper' permission but no component uses it.",
              "Remove it so users are not asked for more than the pack needs."),
        issue("permissions", "unused_permission", "This pack asks for the 'widget' permission but no component uses it.",
              "Remove it so users are not asked for more than the pack needs.")}},
  });
}

TEST(ValidateManifest, ApplicableAndPreviewOnlyLists) {
  PackManifest manifest = valid_manifest();
  // macOS is listed as supported so that the macOS component is left out of both lists because of
  // its own platform, not because the pack lacks support for it.
  manifest.supported_platforms = {Platform::Windows, Platform::Macos};
  PackComponent lock =
      make_component("lock", ComponentType::LockScreenWallpaper, ComponentPlatform::Windows, ComponentTarget::LockScreen);
  lock.artwork = valid_artwork();
  PackComponent mac = wallpaper_component("Mac Wall", "macos/wall.png");
  mac.platform = ComponentPlatform::Macos;
  PackComponent shared = wallpaper_component("shared-wall", "shared/wall.png");
  shared.platform = ComponentPlatform::Shared;
  PackComponent taskbar =
      make_component("bar", ComponentType::TaskbarAppearance, ComponentPlatform::Shared, ComponentTarget::Taskbar);
  taskbar.palette = AccentPalette{"#000", "#111", "#222", "#333", "#444", "#555"};
  // The baseline wallpaper is copied into the new list before the assignment replaces the vector.
  // Placing it second, after the lock screen, shows that both lists keep the manifest's order.
  manifest.components = {lock, manifest.components[0], mac, shared, taskbar};
  // The inventory is empty and one id is invalid, yet the lists are still filled: sorting the
  // components does not wait for a report free of errors. Windows and shared wallpapers count as
  // applicable, while the lock screen and taskbar components are preview only.
  const ValidationReport report = validate_manifest(manifest, {});
  EXPECT_EQ(report.applicable_components, (std::vector<std::string>{"wall", "shared-wall"}));
  EXPECT_EQ(report.preview_only_components, (std::vector<std::string>{"lock", "bar"}));
  // The invalid id still names its component in no list: it is a macOS one.
  EXPECT_FALSE(report.valid);
}

TEST(ValidateManifest, ValidWithWarningsOnly) {
  PackManifest manifest = valid_manifest();
  // Removing the only cover leaves a single no_cover warning, so the report stays valid but its
  // derived state differs from that of a pack without warnings.
  manifest.thumbnail.reset();
  const ValidationReport report = validate_manifest(manifest, valid_inventory());
  EXPECT_TRUE(report.valid);
  EXPECT_EQ(validation_state_text(derive_validation_state(report)), "validWithWarnings");
}

}  // namespace
}  // namespace tamber
