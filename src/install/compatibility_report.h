// The compatibility report: whether a pack can be applied on this PC, every
// reason for concern in a fixed order, and what each component would do. The
// report only reads (the manifest, the platform object and the settings); the
// install dialog shows it before an install and the apply pipeline builds it
// again and refuses a pack that is not compatible.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "install/component_change.h"
#include "json/codec.h"
#include "manifest/model.h"
#include "manifest/validate/validation_report.h"

namespace tamber {

struct AppState;

enum class IssueSeverity : std::uint8_t { Blocking, Limitation, Note };

/// "blocking", "limitation", "note".
std::span<const std::string_view> json_words(std::type_identity<IssueSeverity>);

struct CompatibilityIssue {
  IssueSeverity severity = IssueSeverity::Note;
  std::string title;
  std::string detail;
  friend bool operator==(const CompatibilityIssue&, const CompatibilityIssue&) = default;
};

struct CompatibilityReport {
  std::string pack_id;
  std::string pack_name;
  Platform platform = Platform::Windows;
  std::string platform_label;
  bool compatible = false;
  std::string summary;
  std::vector<CompatibilityIssue> issues;        // in the order found
  std::vector<ComponentChange> components;       // one per component, manifest order
  std::uint64_t applicable_count = 0;            // systemApply or appOwned
  std::uint64_t preview_only_count = 0;
  std::uint64_t skipped_count = 0;               // scoped to another platform
  bool sandboxed = true;
  std::string mode_notice;
  friend bool operator==(const CompatibilityReport&, const CompatibilityReport&) = default;
};

/// Keys packId, packName, platform, platformLabel, compatible, summary,
/// issues (severity, title, detail), components, applicableCount,
/// previewOnlyCount, skippedCount, sandboxed, modeNotice.
template <>
struct JsonCodec<CompatibilityReport> {
  static void write(JsonWriter& writer, const CompatibilityReport& report);
};

/// The report of a stored pack (its manifest and stored validation state) on
/// this PC. Reads the settings (taking the database lock for that read only)
/// and asks the platform object whether it is supported. Never fails.
CompatibilityReport build_compatibility_report(AppState& state, const PackManifest& manifest,
                                               ValidationState validation_state);

/// "{title}: {detail}" of the first blocking issue, else "it is not compatible
/// with this PC"; the apply pipeline puts it into its refusal.
std::string incompatibility_reason(const CompatibilityReport& report);

}  // namespace tamber
