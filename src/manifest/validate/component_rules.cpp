/*
 * Checks the list of things a pack changes, one component after another, and reports problems
 * through the shared ValidationContext. validate_components passes each index to check_component,
 * which tests id, label, target, platform and folders and then hands over to
 * ComponentCheck::check_payload for the rules of the component's type. The set of ids seen so far
 * is carried through the loop to find duplicates. A failed check does not keep the next component
 * from being checked, so one pass can gather many issues.
 */
#include "manifest/validate/component_rules.h"

#include <array>
#include <bitset>
#include <span>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/utf8_text.h"
#include "manifest/labels.h"
#include "manifest/validate/artwork_rules.h"
#include "manifest/validate/asset_rules.h"
#include "manifest/validate/field_rules.h"
#include "manifest/validate/widget_setting_rules.h"
#include "safety/pack_path.h"

namespace tamber {
namespace {

// Indexed by the number of a ComponentType, so the entries have to follow the order of that enum.
// The two DesktopLayer and two AppTheme entries belong to separate types that share a target;
// removing one would shift the types after it.
constexpr std::array<ComponentTarget, 12> kAllowedTargets{
    ComponentTarget::Desktop,      ComponentTarget::LockScreen,   ComponentTarget::SystemCursors,
    ComponentTarget::SystemSounds, ComponentTarget::DesktopIcons, ComponentTarget::DesktopLayer,
    ComponentTarget::DesktopLayer, ComponentTarget::AppTheme,     ComponentTarget::AppTheme,
    ComponentTarget::Taskbar,      ComponentTarget::StartMenu,    ComponentTarget::WindowFrames,
};

// One row of setting names. key_count tells how many of the five slots are filled, so a widget
// type with more than five settings needs a larger array.
struct WidgetSettings {
  std::array<std::string_view, 5> keys;
  std::size_t key_count;

  // Cuts the row to its filled part: a key_count of 2 gives a span of two names, so unused slots
  // are neither matched against a key nor printed as supported settings. The span points into this
  // object.
  std::span<const std::string_view> accepted() const { return std::span(keys).first(key_count); }
};

// The settings each widget type accepts, one entry per type in type order.
constexpr std::array<WidgetSettings, kWidgetTypeWords.size()> kWidgetSettings{{
    {{"format", "showSeconds", "showDate", "timezoneLabel"}, 4},
    {{"format", "showWeekday"}, 2},
    {{"metrics", "style"}, 2},
    {{"bars", "style", "reactivity"}, 3},
    {{"locationLabel", "unit", "condition"}, 3},
    {{"placeholder", "title", "maxLength"}, 3},
    {{"weekStart", "showWeekNumbers"}, 2},
    {{"columns", "items"}, 2},
    {{"shape", "strokeWidth", "rotation", "filled"}, 4},
    {{"count", "speed", "size", "shape", "connect"}, 5},
    {{"species", "idleAnimation"}, 2},
}};

constexpr std::initializer_list<PackFileKind> kPictureKinds{PackFileKind::Image, PackFileKind::VectorImage};

/// The top-level folder a component's own files must come from.
std::string_view platform_folder(ComponentPlatform platform) {
  // "shared" is both a platform word and the folder of components tied to none.
  return json_word(platform);
}

// Bundles what the rules for one component need. It holds references to the context and the
// component, so it must not outlive either; check_component makes a local one for each index.
struct ComponentCheck {
  ValidationContext& context;
  const PackComponent& component;
  std::string path;  // "components[3]"

  std::string at(std::string_view suffix) const { return path + std::string(suffix); }

  // The label serves twice: with path "components[3]", the label "widget.size.width" is reported
  // at "components[3].widget.size.width", and the label alone goes to the number rule.
  void check_range(std::string_view label, float value, float minimum, float maximum) {
    push_field_issue(context.errors, at(".") + std::string(label), "out_of_range",
                     check_number_range(label, value, minimum, maximum));
  }

  void check_colour(std::string_view label, const std::string& value) {
    push_field_issue(context.errors, at(".") + std::string(label), "invalid_color", check_hex_colour(label, value));
  }

  void check_folder_scope(const std::string& reference) {
    const Result<std::string> normal = normalize_pack_path(reference);
    // A path that cannot be normalised has no folder to compare, so it is left to
    // check_asset_reference where the component's type uses it.
    if (!normal) return;
    // "shared/a/b.png" gives "shared". Without a '/', find returns npos and substr takes the whole
    // path, so a top-level file is compared by its own name. The view points into normal, which
    // lives until the function ends.
    const std::string_view first = std::string_view(*normal).substr(0, normal->find('/'));
    const std::string_view folder = platform_folder(component.platform);
    // Files under "shared" and "preview" are open to components of any platform.
    if (first == folder || first == "shared" || first == "preview") return;
    context.error(at(".source"), "scope_path_mismatch",
                  fmt::format("Component '{}' is scoped to {} but reads from the '{}' folder.", component.id, folder,
                              first),
                  fmt::format("Move the file under '{}/' or 'shared/', or change the component's platform.", folder));
  }

  void check_palette(const AccentPalette& palette) {
    check_colour("palette.primary", palette.primary);
    check_colour("palette.secondary", palette.secondary);
    check_colour("palette.background", palette.background);
    check_colour("palette.surface", palette.surface);
    check_colour("palette.text", palette.text);
    check_colour("palette.muted", palette.muted);
  }

  // Returning void lets callers write return missing_payload(...) to report and leave in one
  // statement.
  void missing_payload(std::string_view suffix, std::string message) {
    context.error(at(suffix), "missing_payload", std::move(message));
  }

  void check_wallpaper() {
    if (component.source) check_asset_file(context, at(".source"), *component.source, kPictureKinds);
    check_generated_artwork(context, at(".artwork"), component.artwork);
    // Either one is enough and both may be given, in which case both have been checked above.
    if (!component.source && !component.artwork) {
      context.error(at(".source"), "missing_payload",
                    fmt::format("Component '{}' is a wallpaper but supplies neither an image nor generated artwork.",
                                component.id),
                    "Add a 'source' path or an 'artwork' block.");
    }
  }

  void check_cursors() {
    if (component.cursors.empty()) {
      return missing_payload(".cursors", fmt::format("Component '{}' is a cursor set but lists no cursors.", component.id));
    }
    // One bit per role, with the enum's number as the bit index, so kCursorRoleWords must have a
    // word for each role; test and set throw std::out_of_range for an index past the end.
    std::bitset<kCursorRoleWords.size()> seen;
    for (std::size_t i = 0; i < component.cursors.size(); ++i) {
      const CursorBinding& binding = component.cursors[i];
      check_asset_file(context, fmt::format("{}.cursors[{}].source", path, i), binding.source,
                       {PackFileKind::Cursor, PackFileKind::Image, PackFileKind::VectorImage});
      const auto role = static_cast<std::size_t>(binding.role);
      // The first binding of a role is accepted: with the same role at positions 0, 1 and 2,
      // errors appear at cursors[1].role and cursors[2].role. check_sounds and check_icons find
      // repeats in the same way.
      if (seen.test(role)) {
        context.error(fmt::format("{}.cursors[{}].role", path, i), "duplicate_role",
                      fmt::format("The cursor role '{}' is bound twice.", cursor_role_label(binding.role)));
      }
      seen.set(role);
    }
  }

  void check_sounds() {
    if (component.sounds.empty()) {
      return missing_payload(".sounds",
                             fmt::format("Component '{}' is a sound scheme but lists no sounds.", component.id));
    }
    std::bitset<kSoundEventWords.size()> seen;
    for (std::size_t i = 0; i < component.sounds.size(); ++i) {
      const SoundBinding& binding = component.sounds[i];
      check_asset_file(context, fmt::format("{}.sounds[{}].source", path, i), binding.source, {PackFileKind::Audio});
      const auto event = static_cast<std::size_t>(binding.event);
      if (seen.test(event)) {
        context.error(fmt::format("{}.sounds[{}].event", path, i), "duplicate_event",
                      fmt::format("The sound event '{}' is bound twice.", sound_event_label(binding.event)));
      }
      seen.set(event);
    }
  }

  void check_icons() {
    if (component.icons.empty()) {
      return missing_payload(".icons", fmt::format("Component '{}' is an icon set but lists no icons.", component.id));
    }
    std::bitset<kIconSlotWords.size()> seen;
    for (std::size_t i = 0; i < component.icons.size(); ++i) {
      const IconBinding& binding = component.icons[i];
      check_asset_file(context, fmt::format("{}.icons[{}].source", path, i), binding.source,
                       {PackFileKind::Icon, PackFileKind::Image, PackFileKind::VectorImage});
      const auto slot = static_cast<std::size_t>(binding.slot);
      if (seen.test(slot)) {
        context.error(fmt::format("{}.icons[{}].slot", path, i), "duplicate_slot",
                      fmt::format("The icon slot '{}' is bound twice.", icon_slot_label(binding.slot)));
      }
      seen.set(slot);
    }
  }

  void check_widget() {
    if (!component.widget) {
      context.error(at(".widget"), "missing_payload",
                    fmt::format("Component '{}' is a desktop widget but has no widget configuration.", component.id),
                    "Choose a widget type and set its position, size and appearance.");
      return;
    }
    const WidgetConfig& widget = *component.widget;
    check_colour("widget.appearance.accent", widget.appearance.accent);
    check_colour("widget.appearance.background", widget.appearance.background);
    check_colour("widget.appearance.foreground", widget.appearance.foreground);
    check_range("widget.appearance.cornerRadius", widget.appearance.corner_radius, 0.0f, 64.0f);
    check_range("widget.appearance.opacity", widget.appearance.opacity, 0.0f, 1.0f);
    check_range("widget.size.width", widget.size.width, 40.0f, 1200.0f);
    check_range("widget.size.height", widget.size.height, 24.0f, 900.0f);
    check_range("widget.position.x", widget.position.x, -2000.0f, 2000.0f);
    check_range("widget.position.y", widget.position.y, -2000.0f, 2000.0f);
    if (widget.interactions.size() > 4) {
      context.error(at(".widget.interactions"), "too_many_interactions",
                    "A widget may declare at most four interactions.");
    }
    // The row is picked by the widget type's number, which is why kWidgetSettings keeps type
    // order; at throws for a number past the table instead of reading beyond it.
    const WidgetSettings& settings = kWidgetSettings.at(static_cast<std::size_t>(widget.type));
    // The settings object keeps its names in ascending byte order.
    for (const auto& [key, value] : widget.settings.get().items()) {
      const std::string field = at(".widget.settings.") + key;
      bool accepted = false;
      // Names must match exactly, including case: "showdate" is unknown even where "showDate" is
      // accepted.
      for (std::string_view name : settings.accepted()) accepted = accepted || name == key;
      if (!accepted) {
        context.error(field, "unknown_setting",
                      fmt::format("The {} widget does not have a '{}' setting.", widget_type_label(widget.type), key),
                      fmt::format("Supported settings: {}.", fmt::join(settings.accepted(), ", ")));
      } else {
        // Only an accepted name has its value checked, so an unknown setting does not also bring a
        // complaint about its value.
        check_widget_setting(context, field, value, SettingPlace::Setting);
      }
    }
    // A widget may do without a source, but one that is given has to be a picture.
    if (component.source) check_asset_file(context, at(".source"), *component.source, kPictureKinds);
  }

  void check_overlay() {
    if (!component.overlay) {
      return missing_payload(
          ".overlay", fmt::format("Component '{}' is a desktop overlay but has no overlay configuration.", component.id));
    }
    check_colour("overlay.color", component.overlay->color);
    check_range("overlay.opacity", component.overlay->opacity, 0.0f, 1.0f);
    check_range("overlay.speed", component.overlay->speed, 0.0f, 4.0f);
    check_range("overlay.density", component.overlay->density, 0.0f, 1.0f);
  }

  void check_typography() {
    if (!component.typography) {
      return missing_payload(".typography",
                             fmt::format("Component '{}' is a typography preset but defines no fonts.", component.id));
    }
    check_range("typography.scale", component.typography->scale, 0.75f, 1.5f);
    check_range("typography.letterSpacing", component.typography->letter_spacing, -0.05f, 0.3f);
  }

  void check_appearance() {
    // The order matters: a component with a palette has its colours checked and returns, and only
    // one with neither palette nor source gets the warning. The warning sits on the component's
    // own path because it concerns no single field.
    if (component.palette) return check_palette(*component.palette);
    if (component.source) return;  // meets only the folder scope
    context.warning(path, "descriptive_only",
                    fmt::format("Component '{}' describes {} but carries no colours or image, so there is nothing to "
                                "preview.",
                                component.id, ascii_lowercase(component_type_label(component.type))));
  }

  void check_payload() {
    // There is no default case, so compilers that check enum switches can point out a
    // ComponentType without a branch.
    switch (component.type) {
      case ComponentType::Wallpaper:
      case ComponentType::LockScreenWallpaper: return check_wallpaper();
      case ComponentType::CursorSet: return check_cursors();
      case ComponentType::SoundScheme: return check_sounds();
      case ComponentType::IconSet: return check_icons();
      case ComponentType::DesktopWidget: return check_widget();
      case ComponentType::DesktopOverlay: return check_overlay();
      case ComponentType::AccentPalette:
        // Here the palette is the payload itself and its absence is an error, whereas
        // check_appearance accepts a component without one.
        if (!component.palette) {
          return missing_payload(
              ".palette", fmt::format("Component '{}' is an accent palette but defines no colours.", component.id));
        }
        return check_palette(*component.palette);
      case ComponentType::TypographyPreset: return check_typography();
      case ComponentType::TaskbarAppearance:
      case ComponentType::StartMenuAppearance:
      case ComponentType::WindowAppearance: return check_appearance();
    }
  }
};

bool platform_supported(const PackManifest& manifest, ComponentPlatform platform) {
  for (Platform supported : manifest.supported_platforms) {
    // Platform and ComponentPlatform are separate enums, so they are matched through their JSON
    // words and not by number.
    if (json_word(supported) == json_word(platform)) return true;
  }
  return false;
}

// seen_ids holds views of the id strings inside the manifest, so those strings must stay unchanged
// while the set is in use. The checks run independently: a bad id, a wrong target and a foreign
// folder each get their own issue.
void check_component(ValidationContext& context, std::size_t index, std::unordered_set<std::string_view>& seen_ids) {
  const PackComponent& component = context.manifest.components[index];
  ComponentCheck check{context, component, fmt::format("components[{}]", index)};

  push_field_issue(context.errors, check.at(".id"), "invalid_id", check_slug("components[].id", component.id));
  // insert gives false when the id is already there, so for the ids "a", "b", "a" the error lands
  // on components[2].id.
  if (!seen_ids.insert(component.id).second) {
    context.error(check.at(".id"), "duplicate_component_id",
                  fmt::format("Component id '{}' is used more than once.", component.id),
                  "Every component in a pack needs a unique id.");
  }
  if (component.label) {
    push_field_issue(context.errors, check.at(".label"), "invalid_text",
                     check_text_field("components[].label", *component.label, 60));
  }
  const ComponentTarget allowed = allowed_component_target(component.type);
  if (component.target != allowed) {
    context.error(check.at(".target"), "invalid_target",
                  fmt::format("A {} component cannot target '{}'. Allowed: {}.", json_word(component.type),
                              json_word(component.target), json_word(allowed)));
  }
  // Shared is tied to no platform, so it skips the lookup. An unlisted platform is a warning, not
  // an error.
  if (component.platform != ComponentPlatform::Shared && !platform_supported(context.manifest, component.platform)) {
    context.warning(check.at(".platform"), "scope_not_supported",
                    fmt::format("Component '{}' targets {}, which this pack does not list as supported.", component.id,
                                json_word(component.platform)),
                    "It will be ignored on every platform.");
  }
  // Folder scope is tested for each binding whatever the type, so a wallpaper that also carries
  // sounds has their folders checked, although check_payload looks only at its wallpaper fields.
  if (component.source) check.check_folder_scope(*component.source);
  for (const SoundBinding& binding : component.sounds) check.check_folder_scope(binding.source);
  for (const IconBinding& binding : component.icons) check.check_folder_scope(binding.source);
  for (const CursorBinding& binding : component.cursors) check.check_folder_scope(binding.source);
  check.check_payload();
}

}  // namespace

// Throws std::out_of_range for a value with no entry in the table.
ComponentTarget allowed_component_target(ComponentType type) {
  return kAllowedTargets.at(static_cast<std::size_t>(type));
}

void validate_components(ValidationContext& context) {
  const std::vector<PackComponent>& components = context.manifest.components;
  if (components.empty()) {
    context.error("components", "no_components", "This pack does not declare anything to change.",
                  "Add at least one component, such as a wallpaper.");
    return;
  }
  // Too many components add one error, and the loop below still checks each of them. The message
  // spells out 64, so it has to change together with kMaxComponents.
  if (components.size() > kMaxComponents) {
    context.error("components", "too_many_components", "A pack may declare at most 64 components.");
  }
  std::unordered_set<std::string_view> seen_ids;
  for (std::size_t i = 0; i < components.size(); ++i) check_component(context, i, seen_ids);
}

}  // namespace tamber
