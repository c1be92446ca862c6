/*
 * Builds install plans from hand-made components and checks the steps that come out. A plan starts
 * from a manifest: components for another platform go to the skipped list, the others become steps
 * with an action, texts and a payload, and the steps are then sorted by the priority of their
 * action. File references are resolved against the pack folder, which decides what reaches the
 * payload. The last tests cover the sandbox flag, the JSON form and the action words. No step is
 * carried out here.
 */
#include "install/install_plan.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "json/value.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

using testing::component_of;
namespace fs = std::filesystem;

// The pack folder is only a path until a test writes a file into it, so many plans here are built
// for a pack with no files on disk. The id source is a member, so plans built in the same test
// draw from one sequence.
class InstallPlanTest : public ::testing::Test {
 protected:
  fs::path folder() const { return dir_ / "pack"; }
  // Starts from a stock manifest and replaces its name and components. "Night Drive" is the name
  // that shows up in wallpaper details. Plans are sandboxed unless a test asks otherwise.
  InstallPlan plan_of(std::vector<PackComponent> components, Sandboxed sandboxed = Sandboxed::Yes) {
    PackManifest manifest = testing::pack_record("pack").manifest;
    manifest.name = "Night Drive";
    manifest.components = std::move(components);
    return build_install_plan(manifest, folder(), sandboxed, ids_);
  }

  testing::TempDir dir_;
  SequenceIdSource ids_;
};

std::vector<std::string> component_ids_of(const InstallPlan& plan) {
  std::vector<std::string> ids;
  for (const PlannedOperation& step : plan.operations) ids.push_back(step.component_id);
  return ids;
}

// Adds a default widget configuration, which component_of leaves out. Without it the step gets a
// generic title and an empty payload, as the "bare" widget below shows.
PackComponent widget(std::string id) {
  PackComponent component = component_of(ComponentType::DesktopWidget, std::move(id));
  component.widget = WidgetConfig{};
  return component;
}

// The input is shuffled against the priorities. Wallpaper has priority 0 and moves from last to
// first, while the record-only lock screen has 7 and moves from first to last. Steps of equal
// priority keep the order of the manifest: widget-a stays before widget-b. The overlay still
// precedes both, though it was listed after them.
TEST_F(InstallPlanTest, StepsSortStablyByActionPriority) {
  PackComponent overlay = component_of(ComponentType::DesktopOverlay, "overlay");
  const InstallPlan plan =
      plan_of({component_of(ComponentType::LockScreenWallpaper, "lock"), widget("widget-a"), widget("widget-b"),
               overlay, component_of(ComponentType::TypographyPreset, "type"),
               component_of(ComponentType::SoundScheme, "sounds"), component_of(ComponentType::AccentPalette, "accent"),
               component_of(ComponentType::CursorSet, "cursors"), component_of(ComponentType::Wallpaper, "wall")});
  EXPECT_EQ(component_ids_of(plan), (std::vector<std::string>{"wall", "type", "accent", "overlay", "widget-a",
                                                               "widget-b", "cursors", "sounds", "lock"}));
  // Nine steps minus the record-only lock screen step, which has no effect to count.
  EXPECT_EQ(effective_operation_count(plan), 8u);
  // Every step draws its own id.
  EXPECT_NE(plan.operations[0].id, plan.operations[1].id);
}

// The component gets no step, but it is reported with a reason so the user can see why it is
// missing. A component that names no platform, like the wallpaper here, is kept.
TEST_F(InstallPlanTest, ComponentForAnotherPlatformIsSkipped) {
  PackComponent linux_icons = component_of(ComponentType::IconSet, "tux-icons");
  linux_icons.platform = ComponentPlatform::Linux;
  const InstallPlan plan = plan_of({linux_icons, component_of(ComponentType::Wallpaper)});
  EXPECT_EQ(component_ids_of(plan), std::vector<std::string>{"wallpaper"});
  EXPECT_EQ(plan.skipped, (std::vector<SkippedComponent>{{"tux-icons", ComponentType::IconSet,
                                                          "Built for linux, which is not the platform you are running.",
                                                          ComponentSupport::Unavailable}}));
}

TEST_F(InstallPlanTest, BindingsThatDoNotResolveDropOut) {
  PackComponent cursors = component_of(ComponentType::CursorSet);
  // Three outcomes: the arrow exists and reports its 5 bytes; "../x.cur" leaves the pack and is
  // dropped; the backslash path is turned into a normal one and kept with size 0, though no such
  // file exists. A missing file is therefore not an error while planning, and the detail counts
  // the two bindings that remain.
  cursors.cursors = {{CursorRole::Arrow, "windows/cursors/arrow.cur"},
                     {CursorRole::Help, "../x.cur"},
                     {CursorRole::Wait, "windows\\cursors\\wait.ani"}};
  testing::write_file(folder() / "windows/cursors/arrow.cur", "12345");
  const PlannedOperation step = plan_of({cursors}).operations.at(0);
  EXPECT_EQ(step.action, InstallAction::ApplySystemCursors);
  EXPECT_EQ(step.title, "Set Windows mouse cursors");
  EXPECT_EQ(step.detail, "Applies 2 cursors as your Windows cursor set.");
  EXPECT_EQ(step.payload, OperationPayload(CursorFiles{{
                              {CursorRole::Arrow, folder() / "windows/cursors/arrow.cur", 5},
                              {CursorRole::Wait, folder() / "windows/cursors/wait.ani", 0},
                          }}));
}

// A sound scheme without any sounds still gets a step, with "0 sounds" in its text. One icon takes
// the singular. Its file does not exist, and it is counted all the same.
TEST_F(InstallPlanTest, FileStepDetailsCountTheirFiles) {
  PackComponent sounds = component_of(ComponentType::SoundScheme);
  PackComponent icons = component_of(ComponentType::IconSet);
  icons.icons = {{IconSlot::ThisPc, "windows/icons/pc.ico"}};
  const InstallPlan plan = plan_of({sounds, icons});
  EXPECT_EQ(plan.operations[0].detail, "Applies 0 sounds as your Windows system sound scheme.");
  EXPECT_EQ(plan.operations[0].title, "Set Windows system sounds");
  EXPECT_EQ(plan.operations[1].detail, "Applies 1 icon to your Windows desktop icons.");
  EXPECT_EQ(plan.operations[1].title, "Set Windows desktop icons");
}

// Three wallpapers of equal priority stay in manifest order, so the indices below match the input.
// An existing image gives its path, name and size; a missing one keeps path and name with size 0;
// a component without a source points to .generated-wallpaper.bmp in the pack folder and has no
// asset name.
TEST_F(InstallPlanTest, WallpaperImageAndAsset) {
  PackComponent existing = component_of(ComponentType::Wallpaper, "existing");
  existing.source = "windows/wallpapers/day.png";
  testing::write_file(folder() / "windows/wallpapers/day.png", std::string(2048, 'x'));
  PackComponent missing = component_of(ComponentType::Wallpaper, "missing");
  missing.source = "windows/wallpapers/night.png";
  PackComponent generated = component_of(ComponentType::Wallpaper, "generated");
  const InstallPlan plan = plan_of({existing, missing, generated});

  const PlannedOperation& first = plan.operations[0];
  EXPECT_EQ(first.title, "Set desktop wallpaper");
  EXPECT_EQ(first.detail, "Replaces your desktop wallpaper with \"Night Drive\".");
  EXPECT_EQ(first.payload, OperationPayload(WallpaperPayload{folder() / "windows/wallpapers/day.png"}));
  EXPECT_EQ(first.asset_name, "day.png");
  EXPECT_EQ(first.asset_size, 2048u);
  EXPECT_EQ(plan.operations[1].payload, OperationPayload(WallpaperPayload{folder() / "windows/wallpapers/night.png"}));
  EXPECT_EQ(plan.operations[1].asset_name, "night.png");
  EXPECT_EQ(plan.operations[1].asset_size, 0u);
  EXPECT_EQ(plan.operations[2].payload, OperationPayload(WallpaperPayload{folder() / ".generated-wallpaper.bmp"}));
  EXPECT_EQ(plan.operations[2].asset_name, std::nullopt);

  // The JSON form turns 2048 bytes into "2.0 KB" and a size of 0 into null, so an image that is
  // missing has a name but no size there.
  const nlohmann::json json = parse_json_value(write_json_text(plan)).value();
  EXPECT_EQ(json.at("operations")[0].at("assetSize"), "2.0 KB");
  EXPECT_TRUE(json.at("operations")[1].at("assetSize").is_null());
  EXPECT_TRUE(json.at("operations")[2].at("assetName").is_null());
}

// The link's own path lies inside the pack, so comparing path text would accept it; the check has
// to follow the link to its target. In the second path the first ".." returns to the pack folder
// and the next one leaves it. The third shows that surrounding spaces are trimmed and that a file
// which does not exist resolves with size 0.
TEST_F(InstallPlanTest, AssetThatLeadsOutsideThePackIsDropped) {
  testing::write_file(dir_ / "outside.png", "secret");
  fs::create_directories(folder() / "windows");
  fs::create_symlink(dir_ / "outside.png", folder() / "windows/link.png");
  EXPECT_EQ(resolve_plan_asset(folder(), "windows/link.png"), std::nullopt);
  EXPECT_EQ(resolve_plan_asset(folder(), "windows/../../outside.png"), std::nullopt);
  EXPECT_EQ(resolve_plan_asset(folder(), " windows/x.png "),
            (PlanAsset{folder() / "windows/x.png", "x.png", 0}));

  // Within a plan, a refused source is treated like no source: the step remains and falls back to
  // the generated image, with no asset name that would hint at the outside file.
  PackComponent wallpaper = component_of(ComponentType::Wallpaper);
  wallpaper.source = "windows/link.png";
  const PlannedOperation step = plan_of({wallpaper}).operations.at(0);
  EXPECT_EQ(step.payload, OperationPayload(WallpaperPayload{folder() / ".generated-wallpaper.bmp"}));
  EXPECT_EQ(step.asset_name, std::nullopt);
}

// Each kind of app step appears with and without its configuration. Titles come from the
// configuration ("Snow", "Clock") and fall back to "Overlay" or "Widget" when there is none, while
// details quote the component's label.
TEST_F(InstallPlanTest, AppStepsCarryTheirConfiguration) {
  PackComponent clock = widget("clock");
  clock.label = "Big clock";
  PackComponent bare_widget = component_of(ComponentType::DesktopWidget, "bare");
  PackComponent snow = component_of(ComponentType::DesktopOverlay, "snow");
  snow.overlay = OverlayConfig{OverlayKind::Snow, "#ffffff", 0.5f, 1, 1};
  PackComponent bare_overlay = component_of(ComponentType::DesktopOverlay, "no-overlay");
  PackComponent accent = component_of(ComponentType::AccentPalette);
  accent.palette = AccentPalette{"#111111", "#222222", "#333333", "#444444", "#555555", "#666666"};
  PackComponent taskbar = component_of(ComponentType::TaskbarAppearance, "bar");
  taskbar.label = "Glass bar";
  const InstallPlan plan = plan_of({clock, bare_widget, snow, bare_overlay, accent, taskbar});

  struct Expected {
    InstallAction action;
    const char* title;
    const char* detail;
  };
  // Listed in plan order, not input order: accent, both overlays, both widgets, then the taskbar.
  // Within each pair the configured component comes first, as in the manifest.
  const Expected expected[] = {
      {InstallAction::ApplySystemAccent, "Set Windows accent colour and title-bar tint",
       "Sets your Windows accent colour, title-bar tint and light/dark mode."},
      {InstallAction::ActivateOverlay, "Show the Snow overlay",
       "Draws \"Desktop overlay\" over your desktop on the Tamber desktop layer."},
      {InstallAction::ActivateOverlay, "Show the Overlay overlay",
       "Draws \"Desktop overlay\" over your desktop on the Tamber desktop layer."},
      {InstallAction::ActivateWidget, "Show the Clock widget", "Adds \"Big clock\" to the Tamber desktop layer."},
      {InstallAction::ActivateWidget, "Show the Widget widget", "Adds \"Desktop widget\" to the Tamber desktop layer."},
      {InstallAction::RecordOnly, "Taskbar appearance (preview only)",
       "\"Glass bar\" is shown in preview and recorded in this plan. Applying Taskbar appearance to Windows is not "
       "supported yet."},
  };
  // Must stop the test on a mismatch, since the loop uses the same index for both lists and would
  // read past the end of the shorter one.
  ASSERT_EQ(plan.operations.size(), std::size(expected));
  for (std::size_t i = 0; i < plan.operations.size(); ++i) {
    SCOPED_TRACE(plan.operations[i].component_id);
    EXPECT_EQ(plan.operations[i].action, expected[i].action);
    EXPECT_EQ(plan.operations[i].title, expected[i].title);
    EXPECT_EQ(plan.operations[i].detail, expected[i].detail);
    EXPECT_TRUE(plan.operations[i].reversible);
  }
  // The accent step fills only the palette half of the theme payload. The empty font half tells
  // the theme step to keep the fonts already stored.
  EXPECT_EQ(plan.operations[0].payload, OperationPayload(AppThemePayload{accent.palette, std::nullopt}));
  EXPECT_EQ(plan.operations[1].payload, OperationPayload(*snow.overlay));
  // A missing configuration gives an empty payload, not a default one. The clock at index 3 has a
  // default WidgetConfig, and the two must stay distinguishable.
  EXPECT_EQ(plan.operations[2].payload, OperationPayload());
  EXPECT_EQ(plan.operations[3].payload, OperationPayload(WidgetConfig{}));
  EXPECT_EQ(plan.operations[4].payload, OperationPayload());
}

// The sandbox flag does not change which steps are planned, so a simulated plan shows the user
// what a real one would do. A plan touches the system only if it is not sandboxed and has a step
// that changes Windows; the widget and font plan and the preview-only plan fail the second
// condition.
TEST_F(InstallPlanTest, SandboxedPlanHasTheSameStepsButTouchesNothing) {
  const std::vector<PackComponent> components{component_of(ComponentType::AccentPalette),
                                              component_of(ComponentType::Wallpaper)};
  const InstallPlan simulated = plan_of(components, Sandboxed::Yes);
  const InstallPlan real = plan_of(components, Sandboxed::No);
  EXPECT_EQ(component_ids_of(simulated), component_ids_of(real));
  EXPECT_TRUE(simulated.sandboxed);
  EXPECT_FALSE(plan_touches_system(simulated));
  EXPECT_TRUE(plan_touches_system(real));

  const InstallPlan app_only = plan_of({widget("w"), component_of(ComponentType::TypographyPreset)}, Sandboxed::No);
  EXPECT_FALSE(plan_touches_system(app_only));

  const InstallPlan preview_only = plan_of(
      {component_of(ComponentType::WindowAppearance), component_of(ComponentType::StartMenuAppearance)}, Sandboxed::No);
  EXPECT_EQ(effective_operation_count(preview_only), 0u);
  EXPECT_FALSE(plan_touches_system(preview_only));
}

// Pins the full text with its key order, including values computed from the plan such as
// effectiveCount and touchesSystem. The raw strings need the "j" delimiter because the title
// contains a closing bracket followed by a quote, which would end a plain raw string. The step's
// id is spliced in from the plan because it is generated.
TEST_F(InstallPlanTest, JsonFormOfAPlan) {
  PackComponent linux_widget = component_of(ComponentType::DesktopWidget, "tux");
  linux_widget.platform = ComponentPlatform::Linux;
  PackComponent lock = component_of(ComponentType::LockScreenWallpaper, "lock");
  lock.target = ComponentTarget::LockScreen;
  const InstallPlan plan = plan_of({lock, linux_widget});
  EXPECT_EQ(write_json_text(plan),
            R"j({"packId":"pack","packName":"Night Drive","packVersion":"1.0.0","platform":"windows",)j"
            R"j("sandboxed":true,"touchesSystem":false,"effectiveCount":0,"operations":[{"id":")j" +
                plan.operations[0].id +
                R"j(","componentId":"lock","componentType":"lockScreenWallpaper","target":"lockScreen",)j"
                R"j("action":"recordOnly","support":"previewOnly","title":"Lock screen wallpaper (preview only)",)j"
                R"j("detail":"\"Lock screen wallpaper\" is shown in preview and recorded in this plan. Applying Lock )j"
                R"j(screen wallpaper to Windows is not supported yet.","reversible":true,"assetName":null,)j"
                R"j("assetSize":null}],"skipped":[{"componentId":"tux","componentType":"desktopWidget",)j"
                R"j("reason":"Built for linux, which is not the platform you are running.","support":"unavailable"}]})j");
}

// The words are the names used in the JSON form, and the numbers decide the order in which steps
// run. RecordOnly has to stay above the others tested here so that steps without effect come last
// in a plan.
TEST(InstallAction, WordsAndPriorities) {
  EXPECT_EQ(json_word(InstallAction::StageIconSet), "stageIconSet");
  EXPECT_EQ(json_word(InstallAction::RecordOnly), "recordOnly");
  EXPECT_EQ(install_action_priority(InstallAction::SetWallpaper), 0);
  EXPECT_EQ(install_action_priority(InstallAction::ActivateOverlay), 2);
  EXPECT_EQ(install_action_priority(InstallAction::StageSoundScheme), 5);
  EXPECT_EQ(install_action_priority(InstallAction::RecordOnly), 7);
}

}  // namespace
}  // namespace tamber
