/*
 * Runs the generated artwork check on single specs and compares the errors it collects, in order
 * and word for word. The specs start from a valid artwork and have chosen fields changed, so
 * fields left alone add nothing to the result. Together the cases show that a wrong number of
 * stops or accents does not end the check: the entries are still examined one by one.
 */
#include "manifest/validate/artwork_rules.h"

#include <gtest/gtest.h>

#include "manifest/validate/validation_fixture.h"

namespace tamber {
namespace {

using testing::issue;

// Gives the check a fresh context and returns the errors it gathered. The expectation on warnings
// sits here so that it holds for each test that uses the helper. The path passed in is the prefix
// of the expected issue paths.
std::vector<ValidationIssue> artwork_errors(const std::optional<ArtworkSpec>& artwork) {
  const PackManifest manifest = testing::valid_manifest();
  const PackInventory inventory;
  ValidationContext context{{}, {}, manifest, inventory};
  check_generated_artwork(context, "previewScenes[0].artwork", artwork);
  EXPECT_TRUE(context.warnings.empty());
  return context.errors;
}

TEST(ArtworkRules, AbsentArtworkAndBoundsPass) {
  EXPECT_TRUE(artwork_errors(std::nullopt).empty());
  // Values sit on the limits, which are inclusive. The stops are at 0, 1 and 0.5, so their
  // positions need not rise, and their colours show that 3, 6 and 8 hex digits are accepted. Six
  // accents is the largest number allowed.
  ArtworkSpec artwork = testing::valid_artwork();
  artwork.angle = -360;
  artwork.intensity = 1;
  artwork.vignette = 0;
  artwork.stops = {{"#fff", 0}, {"#000000", 1.0f}, {"#00000080", 0.5f}};
  artwork.accents.assign(6, "#abc");
  EXPECT_TRUE(artwork_errors(artwork).empty());
}

TEST(ArtworkRules, OneStopStillHasItsStopChecked) {
  ArtworkSpec artwork = testing::valid_artwork();
  // One entry breaks three rules: the count is below two, g is not a hex digit, and 1.5 lies above
  // 1. The count is reported first, then the colour, then the position.
  artwork.stops = {{"#gggggg", 1.5f}};
  const std::vector<ValidationIssue> expected{
      issue("previewScenes[0].artwork.stops", "too_few_stops", "Generated artwork needs at least two gradient stops."),
      issue("previewScenes[0].artwork.stops[0].color", "invalid_color",
            "The colour for 'previewScenes[0].artwork.stops[0].color' must be a hex value such as #1B1E2B."),
      issue("previewScenes[0].artwork.stops[0].at", "out_of_range",
            "'previewScenes[0].artwork.stops[0].at' is 1.5, but it must be between 0 and 1.")};
  EXPECT_EQ(artwork_errors(artwork), expected);
}

TEST(ArtworkRules, TooManyStopsAndAccentsCheckEveryOne) {
  ArtworkSpec artwork = testing::valid_artwork();
  artwork.angle = 360.5f;
  artwork.intensity = -0.01f;
  // Infinity gets the same out_of_range code as a number beyond its limits, but the message says
  // that a number is needed and shows no value.
  artwork.vignette = std::numeric_limits<float>::infinity();
  artwork.stops.assign(10, ArtworkStop{"#123", 0.5f});
  // Index 9 lies beyond the limit of eight stops, and accent 6 below lies beyond the limit of six.
  // Both still get their colour error, after the error for the count.
  artwork.stops[9].color = "#12";
  artwork.accents.assign(7, "#fff");
  artwork.accents[6] = "fff";
  const std::vector<ValidationIssue> expected{
      issue("previewScenes[0].artwork.angle", "out_of_range",
            "'previewScenes[0].artwork.angle' is 360.5, but it must be between -360 and 360."),
      issue("previewScenes[0].artwork.intensity", "out_of_range",
            "'previewScenes[0].artwork.intensity' is -0.01, but it must be between 0 and 1."),
      issue("previewScenes[0].artwork.vignette", "out_of_range", "'previewScenes[0].artwork.vignette' must be a number."),
      issue("previewScenes[0].artwork.stops", "too_many_stops",
            "Generated artwork may use at most eight gradient stops."),
      issue("previewScenes[0].artwork.stops[9].color", "invalid_color",
            "The colour for 'previewScenes[0].artwork.stops[9].color' must be a hex value such as #1B1E2B."),
      issue("previewScenes[0].artwork.accents", "too_many_accents",
            "Generated artwork may use at most six accent colours."),
      issue("previewScenes[0].artwork.accents[6]", "invalid_color",
            "The colour for 'previewScenes[0].artwork.accents[6]' must be a hex value such as #1B1E2B.")};
  EXPECT_EQ(artwork_errors(artwork), expected);
}

}  // namespace
}  // namespace tamber
