/*
 * Checks a whole manifest and builds the report that says whether it is valid. validate_manifest
 * creates one ValidationContext and passes it through the check functions, which add their errors
 * and warnings to it instead of stopping, so one run can report problems from many sections.
 * Single values are judged by the shared field rules, while repeats and links between sections,
 * such as components against permissions, are judged here. At the end the collected issues move
 * into the report, and only errors make it invalid.
 */
#include "manifest/validate/validate_manifest.h"

#include <bitset>
#include <unordered_set>

#include <fmt/format.h>

#include "manifest/labels.h"
#include "manifest/validate/artwork_rules.h"
#include "manifest/validate/asset_rules.h"
#include "manifest/validate/component_rules.h"
#include "manifest/validate/field_rules.h"
#include "manifest/validate/validation_context.h"

namespace tamber {
namespace {

// The message in check_platforms_and_tags spells out 12 as text, so the two have to change
// together.
constexpr std::size_t kMaxTags = 12;
// At namespace scope the list's backing array lasts for the whole program, so passing the list on
// leaves nothing dangling.
constexpr std::initializer_list<PackFileKind> kPictureKinds{PackFileKind::Image, PackFileKind::VectorImage};

// The field locates the issue and the label is what the message quotes. They can differ: a
// window's x of 1.5 is filed under "previewLayout.windows[2].x" but described as
// "'previewLayout.windows[].x' is 1.5, but it must be between -0.2 and 1.2."
void check_range(ValidationContext& context, const std::string& field, std::string_view label, float value,
                 float minimum, float maximum) {
  push_field_issue(context.errors, field, "out_of_range", check_number_range(label, value, minimum, maximum));
}

void check_identity(ValidationContext& context) {
  const PackManifest& manifest = context.manifest;
  push_field_issue(context.errors, "id", "invalid_id", check_slug("id", manifest.id));
  push_field_issue(context.errors, "name", "invalid_name", check_text_field("name", manifest.name, 80));
  push_field_issue(context.errors, "description", "invalid_description",
                   check_text_field("description", manifest.description, 1200));
  push_field_issue(context.errors, "license", "invalid_license", check_text_field("license", manifest.license, 80));
  push_field_issue(context.errors, "author.id", "invalid_author_id", check_slug("author.id", manifest.author.id));
  push_field_issue(context.errors, "author.name", "invalid_author_name",
                   check_text_field("author.name", manifest.author.name, 80));
  const std::optional<std::string>& url = manifest.author.url;
  // A missing URL is accepted, but a present empty one is not. The comparison is case-sensitive,
  // so a scheme in capitals is refused.
  if (url && !url->starts_with("https://") && !url->starts_with("http://")) {
    context.error("author.url", "invalid_author_url", "The author URL must start with http:// or https://.");
  }
}

void check_versions(ValidationContext& context) {
  const PackManifest& manifest = context.manifest;
  const Result<DottedVersion> version = parse_dotted_version("version", manifest.version);
  if (!version) context.error("version", "invalid_version", version.error().message);

  const Result<DottedVersion> minimum = parse_dotted_version("minimumAppVersion", manifest.minimum_app_version);
  // The parse result must be tested before it is dereferenced for the comparison. Versions compare
  // by major, then minor, then patch: against build 1.0.1, a minimum of 1.0.1 or 0.9.9 passes,
  // while 1.0.2 gives app_too_old.
  if (!minimum) {
    context.error("minimumAppVersion", "invalid_minimum_version", minimum.error().message);
  } else if (*minimum > kAppDottedVersion) {
    context.error("minimumAppVersion", "app_too_old",
                  fmt::format("This pack needs Tamber {} or newer, and this build is {}.",
                              manifest.minimum_app_version, kAppVersionText),
                  "Update Tamber, then import the pack again.");
  }
}

void check_platforms_and_tags(ValidationContext& context) {
  const PackManifest& manifest = context.manifest;
  if (manifest.supported_platforms.empty()) {
    context.error("supportedPlatforms", "no_platforms", "This pack does not list any supported platform.",
                  "Add at least one of: windows, linux, macos.");
  }
  // Indexed by the enum's numeric value, so each Platform value must be below the size of
  // kPlatformWords; test() throws beyond it. Every repeat gets its own error: a platform listed
  // three times gives two.
  std::bitset<kPlatformWords.size()> seen_platforms;
  for (Platform platform : manifest.supported_platforms) {
    const auto index = static_cast<std::size_t>(platform);
    if (seen_platforms.test(index)) {
      context.error("supportedPlatforms", "duplicate_platform",
                    fmt::format("'{}' is listed more than once.", json_word(platform)));
    }
    seen_platforms.set(index);
  }

  if (manifest.tags.size() > kMaxTags) {
    context.error("tags", "too_many_tags", "A pack may declare at most 12 tags.");
  }
  // The views point into the manifest's own strings, which must stay unchanged while the set is in
  // use. Tags past the limit are still checked, and a tag that breaks the slug rule is still
  // entered, so its repeat is reported as a duplicate too.
  std::unordered_set<std::string_view> seen_tags;
  for (std::size_t i = 0; i < manifest.tags.size(); ++i) {
    const std::string field = fmt::format("tags[{}]", i);
    push_field_issue(context.errors, field, "invalid_tag", check_slug(field, manifest.tags[i]));
    if (!seen_tags.insert(manifest.tags[i]).second) {
      context.error(field, "duplicate_tag", fmt::format("The tag '{}' is listed more than once.", manifest.tags[i]));
    }
  }
}

void check_cover(ValidationContext& context) {
  const PackManifest& manifest = context.manifest;
  check_generated_artwork(context, "artwork", manifest.artwork);
  if (manifest.thumbnail) check_asset_file(context, "thumbnail", *manifest.thumbnail, kPictureKinds);
  // Only presence counts here: a thumbnail or artwork with faults of its own still suppresses this
  // warning. Having neither leaves the pack valid, since a warning does not affect the result.
  if (!manifest.thumbnail && !manifest.artwork) {
    context.warning("thumbnail", "no_cover", "This pack has neither a thumbnail image nor generated artwork.",
                    "Tamber will show a neutral placeholder cover.");
  }
}

void check_preview_scenes(ValidationContext& context) {
  std::unordered_set<std::string_view> seen_ids;
  const std::vector<PreviewScene>& scenes = context.manifest.preview_scenes;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const PreviewScene& scene = scenes[i];
    const std::string path = fmt::format("previewScenes[{}]", i);
    // The issue's field carries the scene's index, while the quoted label keeps empty brackets, so
    // the position is found in the field and not in the message.
    push_field_issue(context.errors, path + ".id", "invalid_scene_id", check_slug("previewScenes[].id", scene.id));
    push_field_issue(context.errors, path + ".name", "invalid_scene_name",
                     check_text_field("previewScenes[].name", scene.name, 60));
    if (!seen_ids.insert(scene.id).second) {
      context.error(path + ".id", "duplicate_scene_id",
                    fmt::format("Preview scene id '{}' is used more than once.", scene.id));
    }
    if (scene.image) check_asset_file(context, path + ".image", *scene.image, kPictureKinds);
    check_generated_artwork(context, path + ".artwork", scene.artwork);
  }
}

void check_preview_layout(ValidationContext& context) {
  // The layout is optional, and a pack without one skips all of these checks.
  if (!context.manifest.preview_layout) return;
  const PreviewLayout& layout = *context.manifest.preview_layout;
  const TaskbarStyle& taskbar = layout.taskbar;
  push_field_issue(context.errors, "previewLayout.taskbar.background", "invalid_color",
                   check_hex_colour("previewLayout.taskbar.background", taskbar.background));
  push_field_issue(context.errors, "previewLayout.taskbar.foreground", "invalid_color",
                   check_hex_colour("previewLayout.taskbar.foreground", taskbar.foreground));
  check_range(context, "previewLayout.taskbar.height", "previewLayout.taskbar.height", taskbar.height, 24, 120);
  check_range(context, "previewLayout.taskbar.opacity", "previewLayout.taskbar.opacity", taskbar.opacity, 0, 1);
  check_range(context, "previewLayout.taskbar.blur", "previewLayout.taskbar.blur", taskbar.blur, 0, 60);
  check_range(context, "previewLayout.taskbar.cornerRadius", "previewLayout.taskbar.cornerRadius",
              taskbar.corner_radius, 0, 40);

  std::unordered_set<std::string_view> icon_ids;
  for (std::size_t i = 0; i < layout.icons.size(); ++i) {
    const MockIcon& icon = layout.icons[i];
    const std::string path = fmt::format("previewLayout.icons[{}]", i);
    // This slug's label keeps its index, unlike the others of the layout.
    push_field_issue(context.errors, path + ".id", "invalid_id", check_slug(path + ".id", icon.id));
    push_field_issue(context.errors, path + ".label", "invalid_text",
                     check_text_field("previewLayout.icons[].label", icon.label, 40));
    if (!icon_ids.insert(icon.id).second) {
      context.error(path + ".id", "duplicate_id", fmt::format("Preview icon id '{}' is used more than once.", icon.id));
    }
  }

  // Kept apart from icon_ids, so a window may share its id with an icon; only two windows with the
  // same id clash.
  std::unordered_set<std::string_view> window_ids;
  for (std::size_t i = 0; i < layout.windows.size(); ++i) {
    const MockWindow& window = layout.windows[i];
    const std::string path = fmt::format("previewLayout.windows[{}]", i);
    push_field_issue(context.errors, path + ".id", "invalid_id", check_slug("previewLayout.windows[].id", window.id));
    push_field_issue(context.errors, path + ".title", "invalid_text",
                     check_text_field("previewLayout.windows[].title", window.title, 60));
    if (!window_ids.insert(window.id).second) {
      context.error(path + ".id", "duplicate_id",
                    fmt::format("Preview window id '{}' is used more than once.", window.id));
    }
    // Positions may lie a little outside 0 to 1, but sizes may not. Each number is judged alone: x
    // at 1.2 and width at 1 both pass, whereas a width of 0 fails.
    check_range(context, path + ".x", "previewLayout.windows[].x", window.x, -0.2f, 1.2f);
    check_range(context, path + ".y", "previewLayout.windows[].y", window.y, -0.2f, 1.2f);
    check_range(context, path + ".width", "previewLayout.windows[].width", window.width, 0.05f, 1);
    check_range(context, path + ".height", "previewLayout.windows[].height", window.height, 0.05f, 1);
  }
}

void check_permissions(ValidationContext& context) {
  const PackManifest& manifest = context.manifest;
  std::bitset<kPermissionScopeWords.size()> declared;
  for (PermissionScope scope : manifest.permissions) declared.set(static_cast<std::size_t>(scope));
  // A set bit counts once however often its scope is listed, so three entries with two distinct
  // scopes give 2 < 3. This yields one warning, no matter how many entries repeat.
  if (declared.count() < manifest.permissions.size()) {
    context.warning("permissions", "duplicate_permission", "The permissions list repeats an entry.");
  }

  std::bitset<kPermissionScopeWords.size()> used;
  // Every component counts here, including those for Linux or macOS that validate_manifest later
  // leaves out of its lists. The error is raised per component, so two components lacking the same
  // permission give two errors.
  for (std::size_t i = 0; i < manifest.components.size(); ++i) {
    const PackComponent& component = manifest.components[i];
    const auto scope = static_cast<std::size_t>(component_permission(component.type));
    used.set(scope);
    if (!declared.test(scope)) {
      const std::string_view key = component_permission_key(component.type);
      context.error(fmt::format("components[{}]", i), "undeclared_permission",
                    fmt::format("Component '{}' needs the '{}' permission, which this pack does not declare.",
                                component.id, key),
                    fmt::format("Add \"{}\" to the manifest's permissions list.", key));
    }
  }
  // Must follow the component loop, because used is complete only then. The scope number also
  // indexes kPermissionScopeWords, so the order of its words has to match the enum's values.
  for (std::size_t scope = 0; scope < kPermissionScopeWords.size(); ++scope) {
    if (declared.test(scope) && !used.test(scope)) {
      context.warning("permissions", "unused_permission",
                      fmt::format("This pack asks for the '{}' permission but no component uses it.",
                                  kPermissionScopeWords[scope]),
                      "Remove it so users are not asked for more than the pack needs.");
    }
  }
}

// Decides which of the report's two lists a component's id joins. A type not named here counts as
// applicable, so a new type that can only be previewed has to be added.
bool is_preview_only(ComponentType type) {
  return type == ComponentType::LockScreenWallpaper || type == ComponentType::TaskbarAppearance ||
         type == ComponentType::StartMenuAppearance || type == ComponentType::WindowAppearance;
}

}  // namespace

ValidationReport validate_manifest(const PackManifest& manifest, const PackInventory& inventory, const Clock& clock) {
  ValidationContext context{{}, {}, manifest, inventory};
  // A version mismatch is recorded but does not end the run, so the other checks still report on
  // the content. The hint names version 1 as fixed text and has to be kept in step with
  // kSupportedSchemaVersion.
  if (manifest.schema_version != kSupportedSchemaVersion) {
    context.error("schemaVersion", "unsupported_schema",
                  fmt::format("This pack uses manifest schema version {}, but this build of Tamber understands "
                              "version {}.",
                              manifest.schema_version, kSupportedSchemaVersion),
                  "Update Tamber, or ask the creator to export for schema version 1.");
  }
  check_identity(context);
  check_versions(context);
  check_platforms_and_tags(context);
  check_cover(context);
  check_preview_scenes(context);
  check_preview_layout(context);
  validate_components(context);
  check_permissions(context);

  ValidationReport report;
  // The lists are filled even when errors were found, so a non-empty list does not mean the pack
  // is valid. Ids keep the manifest's order.
  for (const PackComponent& component : manifest.components) {
    // Components built for another platform take no part on this PC.
    if (component.platform == ComponentPlatform::Linux || component.platform == ComponentPlatform::Macos) continue;
    (is_preview_only(component.type) ? report.preview_only_components : report.applicable_components)
        .push_back(component.id);
  }
  report.checked_at = current_timestamp(clock);
  // Has to be read before the errors are moved out on the next line; a moved-from list would
  // usually look empty and make a faulty pack appear valid.
  report.valid = context.errors.empty();
  report.errors = std::move(context.errors);
  report.warnings = std::move(context.warnings);
  return report;
}

}  // namespace tamber
