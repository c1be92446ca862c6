/*
 * Builds compatibility reports from small in-memory manifests and compares their issues, counts,
 * summaries and JSON text with the exact wording expected. The fixture holds one app state per
 * test and passes it, with a manifest and a validation state, to the report builder. The mode
 * comes from the settings saved in that state, so a test that wants real changes has to save them
 * before it builds its report. Otherwise the install counts as simulated, which is why the Safe
 * Simulation Mode note closes so many of the expected title lists.
 */
#include "install/compatibility_report.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "json/codec.h"
#include "state/settings.h"
#include "support/pack_records.h"
#include "support/test_state.h"

namespace tamber {
namespace {

using testing::component_of;

class CompatibilityReportTest : public ::testing::Test {
 protected:
  PackManifest manifest_with(std::vector<PackComponent> components) {
    // Starts from a stock record whose platforms and minimum version suit this build, so a test
    // overrides only the field it is about.
    PackManifest manifest = testing::pack_record("pack").manifest;
    manifest.components = std::move(components);
    return manifest;
  }
  // The validation state is handed in, not worked out from the manifest: a manifest without
  // components still counts as valid here unless the test says otherwise.
  CompatibilityReport report_of(const PackManifest& manifest, ValidationState validation = ValidationState::Valid) {
    return build_compatibility_report(test_.state(), manifest, validation);
  }
  // Writes the defaults with both switches changed, replacing settings saved earlier in the test.
  // It returns void because ASSERT_TRUE needs that, and a failed save leaves only this helper, not
  // the test that called it.
  void allow_system_changes() {
    AppSettings settings = default_app_settings();
    settings.allow_system_changes = true;
    settings.sandbox_mode = false;
    ASSERT_TRUE(save_settings(test_.state(), settings));
  }

  testing::TestState test_;
};

// Keeps the report's order, so comparing the whole list checks the sequence of the issues and also
// that no further issue was raised.
std::vector<std::string> titles_of(const CompatibilityReport& report) {
  std::vector<std::string> titles;
  for (const CompatibilityIssue& issue : report.issues) titles.push_back(issue.title);
  return titles;
}

TEST_F(CompatibilityReportTest, PlatformListNamesEveryListedPlatform) {
  struct Case {
    const char* name;
    std::vector<Platform> platforms;
    const char* detail;  // empty: no issue
  };
  // Windows in second place is enough to pass. Otherwise the names are joined in list order
  // without merging repeats, so macOS listed twice reads "macOS and macOS".
  const Case cases[] = {
      {"windows", {Platform::Linux, Platform::Windows}, ""},
      {"linux only", {Platform::Linux}, "This pack supports Linux only."},
      {"linux and macos", {Platform::Linux, Platform::Macos}, "This pack supports Linux and macOS only."},
      {"repeats kept", {Platform::Macos, Platform::Macos}, "This pack supports macOS and macOS only."},
      {"none", {}, "This pack does not list any supported platform."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackManifest manifest = manifest_with({component_of(ComponentType::Wallpaper)});
    manifest.supported_platforms = c.platforms;
    const CompatibilityReport report = report_of(manifest);
    if (std::string_view(c.detail).empty()) {
      EXPECT_TRUE(report.compatible);
      continue;
    }
    EXPECT_FALSE(report.compatible);
    EXPECT_EQ(report.summary, "This pack cannot be applied on this PC.");
    // The simulation note may follow in the same report, so only the first issue is compared; the
    // blocking one has to lead.
    EXPECT_EQ(report.issues.front(), (CompatibilityIssue{IssueSeverity::Blocking, "Not built for Windows", c.detail}));
  }
}

TEST_F(CompatibilityReportTest, MinimumAppVersionBlocksOnlyWhenBothVersionsRead) {
  struct Case {
    const char* minimum;
    bool blocks;
  };
  // This build is 1.0.1: an equal or lower minimum passes, while 1.0.2 and 2.0.0 block. "latest"
  // holds no number to compare and must not block. "1.0" passes too, as it would whether read as
  // 1.0.0 or not read at all.
  const Case cases[] = {{"1.0.1", false}, {"1.0.0", false}, {"1.0.2", true}, {"2.0.0", true},
                        {"1.0", false},   {"latest", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minimum);
    PackManifest manifest = manifest_with({component_of(ComponentType::Wallpaper)});
    manifest.minimum_app_version = c.minimum;
    const CompatibilityReport report = report_of(manifest);
    EXPECT_EQ(report.compatible, !c.blocks);
    if (c.blocks) {
      EXPECT_EQ(report.issues.front(),
                (CompatibilityIssue{IssueSeverity::Blocking, "Needs a newer version of Tamber",
                                    fmt::format("This pack needs version {} and this build is 1.0.1.", c.minimum)}));
    } else {
      // Comparing the full list shows that a minimum which does not block leaves no milder issue
      // behind either.
      EXPECT_EQ(titles_of(report), std::vector<std::string>{"Safe Simulation Mode is on"});
    }
  }
}

TEST_F(CompatibilityReportTest, AccentWidgetAndLockScreenCountAsTwoOfThree) {
  const PackManifest manifest =
      manifest_with({component_of(ComponentType::AccentPalette), component_of(ComponentType::DesktopWidget),
                     component_of(ComponentType::LockScreenWallpaper)});

  const CompatibilityReport simulated = report_of(manifest);
  EXPECT_TRUE(simulated.compatible);
  EXPECT_TRUE(simulated.sandboxed);
  EXPECT_EQ(simulated.summary, "2 of 3 components would be applied, simulated safely.");
  EXPECT_EQ(titles_of(simulated), (std::vector<std::string>{"1 component is preview-only", "Safe Simulation Mode is on"}));
  EXPECT_EQ(simulated.issues.back().severity, IssueSeverity::Note);
  EXPECT_EQ(simulated.issues.back().detail,
            "The full install runs and is recorded, but nothing outside Tamber is modified.");

  // The same manifest is reported again in the other mode: the counts stay at two of three, "would
  // be applied" turns into "will be applied", and the simulation note goes.
  allow_system_changes();
  const CompatibilityReport real = report_of(manifest);
  EXPECT_FALSE(real.sandboxed);
  EXPECT_EQ(real.applicable_count, 2u);
  EXPECT_EQ(real.preview_only_count, 1u);
  EXPECT_EQ(real.skipped_count, 0u);
  EXPECT_EQ(real.summary, "2 of 3 components will be applied.");
  EXPECT_EQ(real.issues, (std::vector<CompatibilityIssue>{
                             {IssueSeverity::Limitation, "1 component is preview-only",
                              "They appear in the preview and in the installation plan, but are not written to "
                              "Windows."}}));
  EXPECT_EQ(real.mode_notice,
            "System changes are enabled. Applying a pack will change your Windows desktop wallpaper.");
}

TEST_F(CompatibilityReportTest, SummaryWhenEverythingApplies) {
  // Needed for both expectations: in simulation the summary would count components ("2 of 2
  // components would be applied") and the issue list would hold the mode note.
  allow_system_changes();
  const CompatibilityReport report =
      report_of(manifest_with({component_of(ComponentType::Wallpaper), component_of(ComponentType::DesktopOverlay)}));
  EXPECT_EQ(report.summary, "Every component in this pack can be applied.");
  EXPECT_TRUE(report.issues.empty());
}

TEST_F(CompatibilityReportTest, PreviewOnlyPackAppliesNothing) {
  const CompatibilityReport report = report_of(
      manifest_with({component_of(ComponentType::TaskbarAppearance), component_of(ComponentType::StartMenuAppearance)}));
  EXPECT_TRUE(report.compatible);
  EXPECT_EQ(titles_of(report), (std::vector<std::string>{"2 components are preview-only", "Nothing would be applied",
                                                         "Safe Simulation Mode is on"}));
  EXPECT_EQ(report.issues[1].severity, IssueSeverity::Limitation);
  EXPECT_EQ(report.issues[1].detail, "Every component in this pack is preview-only on this platform.");

  // With no components there is nothing to call preview-only, so that issue drops out, yet
  // "Nothing would be applied" still appears because the applicable count is zero.
  const CompatibilityReport empty = report_of(manifest_with({}));
  EXPECT_EQ(titles_of(empty), (std::vector<std::string>{"Nothing would be applied", "Safe Simulation Mode is on"}));
  EXPECT_EQ(empty.applicable_count + empty.preview_only_count + empty.skipped_count, 0u);
  EXPECT_EQ(empty.summary, "0 of 0 components would be applied, simulated safely.");
}

TEST_F(CompatibilityReportTest, ComponentForAnotherPlatformIsSkipped) {
  PackComponent mac = component_of(ComponentType::CursorSet, "mac-cursors");
  mac.platform = ComponentPlatform::Macos;
  mac.label = "Mac cursors";
  PackComponent shared = component_of(ComponentType::DesktopWidget, "clock");
  // Shared components are not tied to one platform, so this one stays applicable beside the
  // skipped macOS one.
  shared.platform = ComponentPlatform::Shared;
  shared.target = ComponentTarget::DesktopLayer;
  const CompatibilityReport report = report_of(manifest_with({mac, shared}));

  EXPECT_EQ(report.skipped_count, 1u);
  EXPECT_EQ(report.preview_only_count, 0u);
  // A skipped component keeps its place in the list, marked unavailable with the reason, and is
  // counted as skipped only, not as preview-only as well.
  EXPECT_EQ(report.components[0],
            (ComponentChange{"mac-cursors", ComponentType::CursorSet, "Mac cursors", ComponentTarget::Desktop,
                             ComponentSupport::Unavailable, "Scoped to macos, so it is skipped on Windows.", false}));
  EXPECT_EQ(report.components[1],
            (ComponentChange{"clock", ComponentType::DesktopWidget, "Desktop widget", ComponentTarget::DesktopLayer,
                             ComponentSupport::AppOwned,
                             "Rendered on the Tamber desktop layer, a transparent window this application owns.",
                             true}));
  EXPECT_EQ(report.issues.front(), (CompatibilityIssue{IssueSeverity::Limitation, "1 component is skipped",
                                                       "They are built for a platform other than Windows."}));
}

TEST_F(CompatibilityReportTest, BlockingIssuesComeInTheirOrderAndSuppressNothingApplied) {
  PackManifest manifest = manifest_with({component_of(ComponentType::TaskbarAppearance)});
  manifest.supported_platforms = {Platform::Linux};
  const CompatibilityReport report = report_of(manifest, ValidationState::Invalid);
  // The only component is preview-only, which in a compatible pack would add "Nothing would be
  // applied"; a blocked pack leaves that out. Blocking issues come first, then limitations, then
  // the note.
  EXPECT_EQ(titles_of(report), (std::vector<std::string>{"Not built for Windows", "This pack failed validation",
                                                         "1 component is preview-only", "Safe Simulation Mode is on"}));
  EXPECT_EQ(report.issues[1].detail, "Open the pack's validation report to see what needs fixing.");
  // Two issues block here, but the reason is built from the first alone, as its title, a colon and
  // its detail.
  EXPECT_EQ(incompatibility_reason(report), "Not built for Windows: This pack supports Linux only.");
}

TEST_F(CompatibilityReportTest, ReasonOfACompatibleReport) {
  // This report does hold issues, a limitation and a note, but none that blocks, so the general
  // phrase is returned instead of one of their titles.
  EXPECT_EQ(incompatibility_reason(report_of(manifest_with({}))), "it is not compatible with this PC");
}

TEST_F(CompatibilityReportTest, JsonFormKeepsItsKeyOrder) {
  PackComponent overlay = component_of(ComponentType::DesktopOverlay, "rain");
  overlay.target = ComponentTarget::DesktopLayer;
  PackManifest manifest = manifest_with({overlay});
  manifest.name = "Rainy";
  // The text is compared whole, so a renamed, added or moved key fails the test. Adjacent raw
  // literals join with nothing between them, so each piece has to carry its own commas and spaces.
  EXPECT_EQ(write_json_text(report_of(manifest)),
            R"({"packId":"pack","packName":"Rainy","platform":"windows","platformLabel":"Windows",)"
            R"("compatible":true,"summary":"1 of 1 components would be applied, simulated safely.",)"
            R"("issues":[{"severity":"note","title":"Safe Simulation Mode is on",)"
            R"("detail":"The full install runs and is recorded, but nothing outside Tamber is modified."}],)"
            R"("components":[{"componentId":"rain","componentType":"desktopOverlay","label":"Desktop overlay",)"
            R"("target":"desktopLayer","support":"appOwned",)"
            R"("explanation":"Rendered on the Tamber desktop layer, a transparent window this application owns.",)"
            R"("interactive":true}],"applicableCount":1,"previewOnlyCount":0,"skippedCount":0,"sandboxed":true,)"
            R"("modeNotice":"Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing )"
            R"(outside Tamber is modified."})");
}

}  // namespace
}  // namespace tamber
