/*
 * Weighs a pack's manifest against this PC and collects the findings as a list of issues. The
 * builder adds issues in a fixed order, sorts the components into counts by support level, and
 * only then derives the verdict and the summary, because both read the finished list and counts.
 * Blocking issues alone decide the verdict; limitations and notes only inform. The refusal text is
 * later read from the same list, so the order of the checks also decides which reason the user is
 * given.
 */
#include "install/compatibility_report.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/app_version.h"
#include "install/component_support_note.h"
#include "manifest/labels.h"
#include "manifest/validate/field_rules.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace tamber {
namespace {

// Kept in the order of the IssueSeverity enumerators, so that each word lines up with its value; a
// new severity needs its word at the same position.
constexpr std::array<std::string_view, 3> kSeverityWords{"blocking", "limitation", "note"};
constexpr std::string_view kWindows = "Windows";

// platforms_detail indexes this by the numeric value of Platform, so the order must match that
// enum; at() throws for a value beyond the last label.
constexpr std::array<std::string_view, 3> kPlatformLabels{"Windows", "Linux", "macOS"};

/// A component built for another platform than this one.
bool scoped_elsewhere(ComponentPlatform platform) {
  return platform == ComponentPlatform::Linux || platform == ComponentPlatform::Macos;
}

/// "1 component is", "3 components are".
std::string counted_components(std::uint64_t count) {
  return fmt::format("{} component{}", count, count == 1 ? " is" : "s are");
}

// Joins the labels with " and ", so Linux and macOS give "This pack supports Linux and macOS
// only." An empty list gets its own sentence, as there is nothing to name.
std::string platforms_detail(const std::vector<Platform>& platforms) {
  if (platforms.empty()) return "This pack does not list any supported platform.";
  std::string labels;
  for (std::size_t i = 0; i < platforms.size(); ++i) {
    if (i > 0) labels += " and ";
    labels += kPlatformLabels.at(static_cast<std::size_t>(platforms[i]));
  }
  return fmt::format("This pack supports {} only.", labels);
}

/// The pack's minimum version when both it and this build's version read as
/// dotted versions and this build is older; an unreadable text is no issue.
bool needs_newer_app(std::string_view minimum_text) {
  const Result<DottedVersion> minimum = parse_dotted_version("minimumAppVersion", minimum_text);
  const Result<DottedVersion> current = parse_dotted_version("appVersion", kAppVersion);
  // Both results are tested before they are dereferenced. The comparison is strict: a minimum of
  // 1.4.0 stops a 1.3.0 build but not a 1.4.0 one.
  return minimum && current && *current < *minimum;
}

ComponentChange change_of(const PackComponent& component) {
  ComponentChange change;
  change.component_id = component.id;
  change.component_type = component.type;
  change.label = component_display_name(component);
  change.target = component.target;
  change.interactive = component.type == ComponentType::DesktopWidget || component.type == ComponentType::DesktopOverlay;
  // The platform scope is checked before the type, so a component for another platform is
  // Unavailable even when Windows supports its type.
  if (scoped_elsewhere(component.platform)) {
    change.support = ComponentSupport::Unavailable;
    change.explanation = fmt::format("Scoped to {}, so it is skipped on {}.", json_word(component.platform), kWindows);
  } else {
    change.support = windows_component_support(component.type);
    change.explanation = component_support_note(component.type);
  }
  return change;
}

bool any_blocking(const std::vector<CompatibilityIssue>& issues) {
  for (const CompatibilityIssue& issue : issues) {
    if (issue.severity == IssueSeverity::Blocking) return true;
  }
  return false;
}

// The cases run from strongest to weakest: a blocked pack gets no counts, and a sandboxed one says
// "would be". Otherwise, 3 applicable and 2 preview-only components give "3 of 5 components will
// be applied." Needs compatible, sandboxed and the counts to be set already.
std::string summary_of(const CompatibilityReport& report) {
  if (!report.compatible) return "This pack cannot be applied on this PC.";
  const std::size_t total = report.components.size();
  if (report.sandboxed) {
    return fmt::format("{} of {} components would be applied, simulated safely.", report.applicable_count, total);
  }
  if (report.preview_only_count == 0 && report.skipped_count == 0) return "Every component in this pack can be applied.";
  return fmt::format("{} of {} components will be applied.", report.applicable_count, total);
}

}  // namespace

std::span<const std::string_view> json_words(std::type_identity<IssueSeverity>) { return kSeverityWords; }

void JsonCodec<CompatibilityReport>::write(JsonWriter& writer, const CompatibilityReport& report) {
  writer.begin_object();
  writer.member("packId", report.pack_id);
  writer.member("packName", report.pack_name);
  writer.member("platform", json_word(report.platform));
  writer.member("platformLabel", report.platform_label);
  writer.member("compatible", report.compatible);
  writer.member("summary", report.summary);
  writer.key("issues");
  writer.begin_array();
  for (const CompatibilityIssue& issue : report.issues) {
    writer.begin_object();
    writer.member("severity", json_word(issue.severity));
    writer.member("title", issue.title);
    writer.member("detail", issue.detail);
    writer.end_object();
  }
  writer.end_array();
  serialize_component_changes_field(writer, "components", report.components);
  writer.member("applicableCount", report.applicable_count);
  writer.member("previewOnlyCount", report.preview_only_count);
  writer.member("skippedCount", report.skipped_count);
  writer.member("sandboxed", report.sandboxed);
  writer.member("modeNotice", report.mode_notice);
  writer.end_object();
}

CompatibilityReport build_compatibility_report(AppState& state, const PackManifest& manifest,
                                               ValidationState validation_state) {
  CompatibilityReport report;
  report.pack_id = manifest.id;
  report.pack_name = manifest.name;
  report.platform = Platform::Windows;
  report.platform_label = std::string(kWindows);
  // Appends at the end, so the order of the calls below is the order of the issues, and the first
  // blocking one becomes the reason for a refusal.
  auto add = [&report](IssueSeverity severity, std::string title, std::string detail) {
    report.issues.push_back(CompatibilityIssue{severity, std::move(title), std::move(detail)});
  };

  // An empty platform list is blocked as well, since Windows is not found in it.
  if (std::ranges::find(manifest.supported_platforms, Platform::Windows) == manifest.supported_platforms.end()) {
    add(IssueSeverity::Blocking, fmt::format("Not built for {}", kWindows),
        platforms_detail(manifest.supported_platforms));
  }
  if (needs_newer_app(manifest.minimum_app_version)) {
    add(IssueSeverity::Blocking, "Needs a newer version of Tamber",
        fmt::format("This pack needs version {} and this build is {}.", manifest.minimum_app_version, kAppVersion));
  }
  if (!state.platform->is_supported()) {
    add(IssueSeverity::Blocking, fmt::format("{} support is not available in this build", kWindows),
        "Preview, import, export and pack creation still work.");
  }
  // Only Invalid blocks; any other validation state passes without adding an issue.
  if (validation_state == ValidationState::Invalid) {
    add(IssueSeverity::Blocking, "This pack failed validation",
        "Open the pack's validation report to see what needs fixing.");
  }

  for (const PackComponent& component : manifest.components) {
    ComponentChange change = change_of(component);
    // SystemApply shares the counter of AppOwned by falling through. A component adds to one
    // counter only, so 5 components may split into 3 applicable, 1 preview-only and 1 skipped.
    switch (change.support) {
      case ComponentSupport::SystemApply:
      case ComponentSupport::AppOwned: ++report.applicable_count; break;
      case ComponentSupport::PreviewOnly: ++report.preview_only_count; break;
      case ComponentSupport::Unavailable: ++report.skipped_count; break;
    }
    report.components.push_back(std::move(change));
  }

  if (report.preview_only_count > 0) {
    add(IssueSeverity::Limitation, fmt::format("{} preview-only", counted_components(report.preview_only_count)),
        "They appear in the preview and in the installation plan, but are not written to Windows.");
  }
  if (report.skipped_count > 0) {
    add(IssueSeverity::Limitation, fmt::format("{} skipped", counted_components(report.skipped_count)),
        fmt::format("They are built for a platform other than {}.", kWindows));
  }
  // Has to follow the loop, which fills the count, and the blocking checks above: a blocked pack
  // already states why it cannot be applied.
  if (report.applicable_count == 0 && !any_blocking(report.issues)) {
    add(IssueSeverity::Limitation, "Nothing would be applied",
        "Every component in this pack is preview-only on this platform.");
  }

  const AppSettings settings = load_settings_or_default(state);
  // Set before summary_of runs, which picks its wording from this flag. The note it adds does not
  // affect the verdict.
  report.sandboxed = !system_changes_enabled(settings);
  if (report.sandboxed) {
    add(IssueSeverity::Note, "Safe Simulation Mode is on",
        "The full install runs and is recorded, but nothing outside Tamber is modified.");
  }
  // Must precede the summary, which reads it; the field starts as false, so the other order would
  // always describe the pack as not applicable.
  report.compatible = !any_blocking(report.issues);
  report.summary = summary_of(report);
  report.mode_notice = std::string(system_changes_mode_notice(settings));
  return report;
}

std::string incompatibility_reason(const CompatibilityReport& report) {
  for (const CompatibilityIssue& issue : report.issues) {
    if (issue.severity == IssueSeverity::Blocking) return fmt::format("{}: {}", issue.title, issue.detail);
  }
  // Reached when no issue is blocking, which includes a report without issues.
  return "it is not compatible with this PC";
}

}  // namespace tamber
