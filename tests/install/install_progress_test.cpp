/*
 * Pins the JSON text of an install progress report, the names and numbers of its phases, and the
 * helper that hands a report to a sink. Payloads are compared as whole strings, so a key that
 * moves, goes missing or is renamed fails here.
 */
#include "install/install_progress.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(InstallProgress, PayloadAlwaysCarriesTheStepTitleKey) {
  // With no step title the key is still written, as null, so the payload has the same six keys in
  // both forms.
  EXPECT_EQ(write_json_text(InstallProgress{"aurora", InstallPhase::Validating, 0, 0, "Checking the pack…", {}}),
            R"({"packId":"aurora","phase":"validating","current":0,"total":0,"message":"Checking the pack…",)"
            R"("operationTitle":null})");
  EXPECT_EQ(write_json_text(InstallProgress{"aurora", InstallPhase::Applying, 2, 3,
                                            "Applying 2 of 3: Set desktop wallpaper", "Set desktop wallpaper"}),
            R"({"packId":"aurora","phase":"applying","current":2,"total":3,)"
            R"("message":"Applying 2 of 3: Set desktop wallpaper","operationTitle":"Set desktop wallpaper"})");
}

TEST(InstallProgress, PhasesKeepTheirNumbersAndNames) {
  EXPECT_EQ(json_word(InstallPhase::RollingBack), "rollingBack");
  // The number is pinned beside the word because a phase inserted ahead of this one would shift it
  // and leave the word unchanged.
  EXPECT_EQ(static_cast<int>(InstallPhase::RollingBack), 7);
  EXPECT_EQ(json_word(InstallPhase::CheckingCompatibility), "checkingCompatibility");
  EXPECT_EQ(json_word(InstallPhase::Restored), "restored");
}

TEST(InstallProgress, ReportsAPhaseWithoutStepCounts) {
  std::vector<InstallProgress> seen;
  report_install_progress([&](InstallProgress progress) { seen.push_back(std::move(progress)); }, "aurora",
                          InstallPhase::PreparingSnapshot, "Saving your current setup…");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0],
            (InstallProgress{"aurora", InstallPhase::PreparingSnapshot, 0, 0, "Saving your current setup…", {}}));
  // Without a sink the report is dropped.
  report_install_progress({}, "aurora", InstallPhase::Failed, "x");
}

}  // namespace
}  // namespace tamber
