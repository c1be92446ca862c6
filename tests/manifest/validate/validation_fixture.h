// A small manifest that validates clean against its inventory, and helpers to
// compare a report's issues in full. Each test changes one thing and names the
// exact issues that change must bring.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "manifest/validate/validate_manifest.h"
#include "support/test_state.h"

namespace tamber {

// Shows issues in full when a comparison fails.
inline void PrintTo(const ValidationIssue& issue, std::ostream* out) {
  *out << "{" << issue.field << ", " << issue.code << ", \"" << issue.message << "\"";
  // The hint is optional, so an issue without one prints differently from an issue whose hint is
  // an empty text, which shows as hint "".
  if (issue.hint) *out << ", hint \"" << *issue.hint << "\"";
  *out << "}";
}

namespace testing {

// Sets only these four fields. The rest keep their defaults, so a test adds the source or other
// details it needs afterwards.
inline PackComponent make_component(std::string id, ComponentType type, ComponentPlatform platform,
                                    ComponentTarget target) {
  PackComponent component;
  component.id = std::move(id);
  component.type = type;
  component.platform = platform;
  component.target = target;
  return component;
}

// The default source is a path that valid_inventory lists. A test that passes another source has
// to add that path to the inventory itself if the file is meant to exist.
inline PackComponent wallpaper_component(std::string id = "wall", std::string source = "windows/wall.png") {
  PackComponent component =
      make_component(std::move(id), ComponentType::Wallpaper, ComponentPlatform::Windows, ComponentTarget::Desktop);
  component.source = std::move(source);
  return component;
}

// Not part of valid_manifest, so a test that wants artwork puts this in first and then changes one
// field. The stops run in rising order over the whole range, from 0 to 1.
inline ArtworkSpec valid_artwork() {
  ArtworkSpec artwork;
  artwork.angle = 135;
  artwork.stops = {{"#101020", 0.0f}, {"#ff2a6d", 1.0f}};
  artwork.pattern = ArtworkPatternKind::Grid;
  artwork.accents = {"#05d9e8"};
  artwork.intensity = 0.5f;
  artwork.vignette = 0.25f;
  artwork.seed = 7;
  return artwork;
}

/// Valid, no warnings: one Windows wallpaper with its permission and a thumbnail.
inline PackManifest valid_manifest() {
  PackManifest manifest;
  manifest.schema_version = 1;
  manifest.id = "neon-city";
  manifest.name = "Neon City";
  manifest.version = "1.2.0";
  manifest.description = "A city at night.";
  manifest.author = PackAuthor{"studio-9", "Studio Nine", "https://example.com", std::nullopt};
  manifest.license = "CC-BY-4.0";
  manifest.supported_platforms = {Platform::Windows};
  manifest.tags = {"neon", "city"};
  manifest.minimum_app_version = "1.0.0";
  manifest.thumbnail = "preview/cover.png";
  // This list goes with the component below: a test that swaps the wallpaper for another kind of
  // component must look at the permissions too, or it changes two things at once.
  manifest.permissions = {PermissionScope::Wallpaper};
  manifest.components = {wallpaper_component()};
  return manifest;
}

// Besides the manifest itself, these are exactly the two paths valid_manifest names, as thumbnail
// and as wallpaper source. Renaming one here without the other breaks every case that starts from
// the pair.
inline PackInventory valid_inventory() {
  return PackInventory{{"manifest.json", 900}, {"preview/cover.png", 1000}, {"windows/wall.png", 2000}};
}

// An empty hint means none: the field is left as new_validation_issue made it, so this helper
// cannot build an issue that carries an empty hint.
inline ValidationIssue issue(std::string field, std::string code, std::string message, std::string hint = {}) {
  ValidationIssue result = new_validation_issue(std::move(field), std::move(code), std::move(message));
  if (!hint.empty()) result.hint = std::move(hint);
  return result;
}

// One row of a table test. The change edits a valid manifest and inventory in place, and both
// lists hold the complete outcome in report order; leaving out the warnings means that none may
// appear.
struct ValidationCase {
  std::string name;
  std::function<void(PackManifest&, PackInventory&)> change;
  std::vector<ValidationIssue> errors;
  std::vector<ValidationIssue> warnings = {};
};

// Whole lists are compared, so order, message and hint count as much as the code.
inline void expect_issues(const ValidationReport& report, const std::vector<ValidationIssue>& errors,
                          const std::vector<ValidationIssue>& warnings) {
  EXPECT_EQ(report.errors, errors);
  EXPECT_EQ(report.warnings, warnings);
  // Validity depends on errors alone: a report with warnings and no errors must still be valid.
  EXPECT_EQ(report.valid, errors.empty());
}

inline void run_validation_cases(const std::vector<ValidationCase>& cases) {
  const ManualClock clock(test_start_time());
  for (const ValidationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so one case's change cannot reach the next.
    PackManifest manifest = valid_manifest();
    PackInventory inventory = valid_inventory();
    c.change(manifest, inventory);
    expect_issues(validate_manifest(manifest, inventory, clock), c.errors, c.warnings);
  }
}

}  // namespace testing
}  // namespace tamber
