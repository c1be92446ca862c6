/*
 * Checks the two commands that judge a pack before it is applied: the compatibility report and the
 * ordered install plan. Each test stores a record with the platforms, components or directory it
 * needs and reads the JSON answer; no pack is applied. The settings decide whether the answers
 * describe a simulation or real changes. Simulation is the starting mode, so a test that wants the
 * real one saves other settings between two calls.
 */
#include "app/commands/install_commands.h"

#include <gtest/gtest.h>

#include "state/settings.h"
#include "support/command_fixture.h"
#include "support/pack_records.h"

namespace tamber {
namespace {

using Json = nlohmann::json;
using testing::component_of;

class InstallCommands : public testing::CommandTest {
 protected:
  // Both switches change together, since the default settings leave the app in simulation. The
  // other settings keep their defaults.
  void allow_system_changes() {
    AppSettings settings = default_app_settings();
    settings.allow_system_changes = true;
    settings.sandbox_mode = false;
    ASSERT_TRUE(save_settings(test_.state(), settings));
  }
};

// Keeps the order of the operations, which is what the plan tests are about.
std::vector<std::string> actions_of(const Json& plan) {
  std::vector<std::string> actions;
  for (const Json& step : plan.at("operations")) actions.push_back(step.at("action").get<std::string>());
  return actions;
}

TEST_F(InstallCommands, CompatibilityOfALinuxOnlyPackIsBlocking) {
  PackRecord record = testing::pack_record("penguin");
  // The fixture runs as Windows, so a list holding only Linux rules this PC out.
  record.manifest.supported_platforms = {Platform::Linux};
  testing::store_pack(test_.state(), record);

  const Json report = answer("install_compatibility", {{"packId", "penguin"}});
  EXPECT_EQ(report.at("compatible"), false);
  EXPECT_EQ(report.at("summary"), "This pack cannot be applied on this PC.");
  // The blocking issue has to come first; other issues may follow it.
  EXPECT_EQ(report.at("issues").at(0),
            (Json{{"severity", "blocking"}, {"title", "Not built for Windows"},
                  {"detail", "This pack supports Linux only."}}));
  // The full report is still there.
  EXPECT_EQ(report.at("components").size(), 1u);
  // The count looks at the components alone, so it stays 1 although the platform keeps the whole
  // pack from being applied.
  EXPECT_EQ(report.at("applicableCount"), 1);
}

TEST_F(InstallCommands, CompatibilityInSafeSimulationModeCountsWhatWouldBeApplied) {
  PackRecord record = testing::pack_record("mixed");
  // Three components of which two count as applicable, giving "2 of 3". One that cannot be applied
  // does not make the pack incompatible.
  record.manifest.components = {component_of(ComponentType::AccentPalette),
                                component_of(ComponentType::DesktopWidget),
                                component_of(ComponentType::LockScreenWallpaper)};
  testing::store_pack(test_.state(), record);

  const Json report = answer("install_compatibility", {{"packId", "mixed"}});
  EXPECT_EQ(report.at("summary"), "2 of 3 components would be applied, simulated safely.");
  EXPECT_EQ(report.at("compatible"), true);
  EXPECT_EQ(report.at("sandboxed"), true);
  // The notice about the mode comes last in the list, and `compatible` stays true with it there.
  EXPECT_EQ(report.at("issues").back().at("title"), "Safe Simulation Mode is on");
  EXPECT_EQ(report.at("modeNotice"),
            "Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing outside Tamber is "
            "modified.");
  // Key order of the answer is fixed.
  const CommandReply reply = call("install_compatibility", {{"packId", "mixed"}});
  // Parsing sorts the keys, so their order shows only in the raw text.
  EXPECT_TRUE(reply.json.starts_with(R"({"packId":"mixed","packName":"mixed","platform":"windows",)"
                                     R"("platformLabel":"Windows","compatible":true,"summary":)"));
}

TEST_F(InstallCommands, UnknownPackIsNotFound) {
  // Both commands must refuse an unknown pack with the same code and message.
  for (const char* command : {"install_compatibility", "install_plan"}) {
    SCOPED_TRACE(command);
    const CommandReply reply = call(command, {{"packId", "missing"}});
    EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
    const Json error = Json::parse(reply.json);
    EXPECT_EQ(error.at("code"), "notFound");
    EXPECT_EQ(error.at("message"), "That pack is not in your catalogue.");
  }
}

TEST_F(InstallCommands, PlanOrdersStepsByAction) {
  PackRecord record = testing::pack_record("ordered");
  // A plan needs the pack's files, and a record without a directory is refused, as the test for
  // `nowhere` shows.
  record.install_dir = (test_.root() / "ordered").string();
  // Listed in a different order from the expected steps, so a plan that merely followed the
  // manifest would fail. The icon set is second here, but its step comes fifth.
  record.manifest.components = {component_of(ComponentType::Wallpaper),        component_of(ComponentType::IconSet),
                                component_of(ComponentType::AccentPalette),    component_of(ComponentType::DesktopWidget),
                                component_of(ComponentType::TypographyPreset), component_of(ComponentType::LockScreenWallpaper)};
  testing::store_pack(test_.state(), record);

  const Json plan = answer("install_plan", {{"packId", "ordered"}});
  EXPECT_EQ(actions_of(plan), (std::vector<std::string>{"setWallpaper", "applySystemAccent", "applyAppTheme",
                                                        "activateWidget", "applySystemIcons", "recordOnly"}));
  // Six steps but five effective ones: `recordOnly` is listed in the plan without counting as a
  // change.
  EXPECT_EQ(plan.at("effectiveCount"), 5);
  EXPECT_EQ(plan.at("sandboxed"), true);
  EXPECT_EQ(plan.at("touchesSystem"), false);

  allow_system_changes();
  const Json real = answer("install_plan", {{"packId", "ordered"}});
  // The mode changes the flags and not the steps, so a simulated plan shows what a real one would
  // do.
  EXPECT_EQ(actions_of(real), actions_of(plan));
  EXPECT_EQ(real.at("sandboxed"), false);
  EXPECT_EQ(real.at("touchesSystem"), true);
}

TEST_F(InstallCommands, PlanOfAPackWithoutFilesIsRefused) {
  // The same kind of record is enough for the compatibility report, which does not need the files;
  // only the plan does.
  testing::store_pack(test_.state(), testing::pack_record("nowhere"));
  const CommandReply reply = call("install_plan", {{"packId", "nowhere"}});
  EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
  EXPECT_EQ(Json::parse(reply.json), (Json{{"code", "notFound"},
                                           {"message", "This pack's files are not on disk."},
                                           {"hint", "Import the pack again to restore its contents."}}));
}

TEST_F(InstallCommands, PackIdMustBeText) {
  const CommandReply reply = call("install_plan", {{"packId", 7}});
  EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
  // A wrong argument type is refused while decoding and answers a plain string. Errors from the
  // command itself are objects with a code, as in the tests above.
  EXPECT_TRUE(Json::parse(reply.json).is_string());
}

}  // namespace
}  // namespace tamber
