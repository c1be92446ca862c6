/*
 * Runs whole manifests through validation and compares the issues with exact lists, text and order
 * included. A case has a name, a lambda that edits a manifest and its file inventory, the expected
 * errors and, where there are some, the expected warnings. The manifest starts with one valid
 * wallpaper called 'wall' at index 0, so what a case appends is reported from components[1] on.
 * Small builders supply components and payloads for the cases to break or use as they are. One
 * table test calls the target lookup directly.
 */
#include "manifest/validate/component_rules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "manifest/validate/validation_fixture.h"

namespace tamber {
namespace {

using testing::issue;
using testing::make_component;
using testing::run_validation_cases;
using testing::valid_artwork;
using testing::wallpaper_component;

// Six valid three-digit colours. A case that copies the palette and spoils one entry gets an error
// for that entry alone.
const AccentPalette kPalette{"#000", "#111", "#222", "#333", "#444", "#555"};

// Adds a component with its permission, so each case shows only its own issues.
void add(PackManifest& manifest, PackComponent component) {
  // Without this entry the component would use a permission that the manifest does not ask for.
  // The type is read before the component is moved into the list.
  manifest.permissions.push_back(component_permission(component.type));
  manifest.components.push_back(std::move(component));
}

// The target is the one allowed for cursor sets, so issues come from the bindings passed in, or
// from their absence. The default platform is Windows, which lets the files come from the windows
// or shared folder.
PackComponent cursor_set(std::vector<CursorBinding> cursors, ComponentPlatform platform = ComponentPlatform::Windows) {
  PackComponent component = make_component("cursors", ComponentType::CursorSet, platform, ComponentTarget::SystemCursors);
  component.cursors = std::move(cursors);
  return component;
}

// Passes the widget rules unchanged, as the 'clean clock' case shows. The values lie inside the
// limits, for example a width of 300 between 40 and 1200, and both settings are among those the
// clock supports. Cases can therefore change a few fields and expect errors for those alone.
WidgetConfig clock_widget() {
  WidgetConfig widget;
  widget.type = WidgetType::Clock;
  widget.position = WidgetPosition{56, 48, WidgetAnchor::TopLeft};
  widget.size = WidgetSize{300, 120};
  widget.appearance = WidgetAppearance{WidgetStyle::Glass, "#ff2a6d", "#101020", "#ffffff", 16, 0.9f, std::nullopt};
  widget.settings = BoxedJsonObject(nlohmann::json{{"format", "HH:mm"}, {"showSeconds", true}});
  return widget;
}

// Pairs the widget with the desktop layer, its one allowed target, and with the shared scope.
// Files that a case adds to it have to sit under shared/ to avoid a scope error.
PackComponent widget_component(WidgetConfig widget) {
  PackComponent component =
      make_component("clock", ComponentType::DesktopWidget, ComponentPlatform::Shared, ComponentTarget::DesktopLayer);
  component.widget = std::move(widget);
  return component;
}

TEST(ComponentRules, CountsAndIdentity) {
  // The first case expects a warning as well, because clearing the components leaves the wallpaper
  // permission in the manifest with nothing that uses it. A case with a single list expects no
  // warnings.
  run_validation_cases({
      {"no components", [](PackManifest& m, PackInventory&) { m.components.clear(); },
       {issue("components", "no_components", "This pack does not declare anything to change.",
              "Add at least one component, such as a wallpaper.")},
       {issue("permissions", "unused_permission", "This pack asks for the 'wallpaper' permission but no component uses it.",
              "Remove it so users are not asked for more than the pack needs.")}},
      {"65 valid components",
       [](PackManifest& m, PackInventory&) {
         // The loop adds 64 components, from 1 to 64, to the one already there, which makes 65.
         // Their ids differ, so no duplicate error joins the one about the count.
         for (int i = 1; i < 65; ++i) m.components.push_back(wallpaper_component("wall-" + std::to_string(i)));
       },
       {issue("components", "too_many_components", "A pack may declare at most 64 components.")}},
      {"64 valid components",
       [](PackManifest& m, PackInventory&) {
         // Adds 63 to the existing one, which gives exactly 64, the highest number allowed.
         for (int i = 1; i < 64; ++i) m.components.push_back(wallpaper_component("wall-" + std::to_string(i)));
       },
       {}},
      {"duplicate id on the second only",
       [](PackManifest& m, PackInventory&) { m.components.push_back(wallpaper_component("wall")); },
       {issue("components[1].id", "duplicate_component_id", "Component id 'wall' is used more than once.",
              "Every component in a pack needs a unique id.")}},
      {"bad id, label and target",
       [](PackManifest& m, PackInventory&) {
         // Three rules fail on one component, and they are reported in the order id, label,
         // target. The issue path carries the index, while the message text uses the general form
         // 'components[].id'.
         PackComponent& wall = m.components[0];
         wall.id = "Wall";
         // One character more than the limit of 60.
         wall.label = std::string(61, 'l');
         // The lock screen is a valid target, but for the lock screen wallpaper type and not for
         // this one. The message lists what this type allows.
         wall.target = ComponentTarget::LockScreen;
       },
       {issue("components[0].id", "invalid_id",
              "'components[].id' may only contain lowercase letters, digits, hyphens and underscores."),
        issue("components[0].label", "invalid_text", "'components[].label' is longer than the 60 character limit."),
        issue("components[0].target", "invalid_target",
              "A wallpaper component cannot target 'lockScreen'. Allowed: desktop.")}},
      {"overlay aimed at the app theme",
       [](PackManifest& m, PackInventory&) {
         PackComponent overlay = make_component("rain", ComponentType::DesktopOverlay, ComponentPlatform::Shared,
                                                ComponentTarget::AppTheme);
         // The payload is complete and its values are in range, so the wrong target is the one
         // thing left to report.
         overlay.overlay = OverlayConfig{OverlayKind::Rain, "#9ab", 0.5f, 1, 0.5f};
         add(m, overlay);
       },
       {issue("components[1].target", "invalid_target",
              "A desktopOverlay component cannot target 'appTheme'. Allowed: desktopLayer.")}},
  });
}

TEST(ComponentRules, AllowedTargetOfEachType) {
  // The relation does not work backwards: widgets and overlays share the desktop layer, and
  // palettes and typography share the app theme. A type therefore cannot be derived from its
  // target.
  constexpr std::pair<ComponentType, ComponentTarget> kPairs[] = {
      {ComponentType::Wallpaper, ComponentTarget::Desktop},
      {ComponentType::LockScreenWallpaper, ComponentTarget::LockScreen},
      {ComponentType::CursorSet, ComponentTarget::SystemCursors},
      {ComponentType::SoundScheme, ComponentTarget::SystemSounds},
      {ComponentType::IconSet, ComponentTarget::DesktopIcons},
      {ComponentType::DesktopWidget, ComponentTarget::DesktopLayer},
      {ComponentType::DesktopOverlay, ComponentTarget::DesktopLayer},
      {ComponentType::AccentPalette, ComponentTarget::AppTheme},
      {ComponentType::TypographyPreset, ComponentTarget::AppTheme},
      {ComponentType::TaskbarAppearance, ComponentTarget::Taskbar},
      {ComponentType::StartMenuAppearance, ComponentTarget::StartMenu},
      {ComponentType::WindowAppearance, ComponentTarget::WindowFrames},
  };
  for (const auto& [type, target] : kPairs) EXPECT_EQ(allowed_component_target(type), target);
}

TEST(ComponentRules, PlatformScopeAndFolders) {
  run_validation_cases({
      {"linux component in a windows pack",
       [](PackManifest& m, PackInventory& inventory) {
         m.components[0].platform = ComponentPlatform::Linux;
         // The source moves to the linux folder together with the platform, and the file is added
         // to the inventory. Otherwise a scope mismatch or a missing file would be reported too.
         // What remains is a warning, since an unsupported platform does not make the pack
         // invalid.
         m.components[0].source = "linux/wall.png";
         inventory["linux/wall.png"] = 5;
       },
       {},
       {issue("components[0].platform", "scope_not_supported",
              "Component 'wall' targets linux, which this pack does not list as supported.",
              "It will be ignored on every platform.")}},
      {"windows cursor from the linux folder",
       [](PackManifest& m, PackInventory&) {
         // The three paths compare the folders: shared and preview are accepted for a Windows
         // component, linux is not. The mismatch is reported at the component's source field even
         // though the path comes from a cursor. None of the files is in the inventory, so each
         // binding also gets its own missing_asset error after that.
         add(m, cursor_set({{CursorRole::Arrow, "shared/arrow.cur"}, {CursorRole::Help, "linux/help.cur"},
                            {CursorRole::Wait, "preview/wait.ani"}}));
       },
       {issue("components[1].source", "scope_path_mismatch",
              "Component 'cursors' is scoped to windows but reads from the 'linux' folder.",
              "Move the file under 'windows/' or 'shared/', or change the component's platform."),
        issue("components[1].cursors[0].source", "missing_asset",
              "The manifest refers to 'arrow.cur', but that file is not in the pack.",
              "Check the path, or add the file before exporting."),
        issue("components[1].cursors[1].source", "missing_asset",
              "The manifest refers to 'help.cur', but that file is not in the pack.",
              "Check the path, or add the file before exporting."),
        issue("components[1].cursors[2].source", "missing_asset",
              "The manifest refers to 'wait.ani', but that file is not in the pack.",
              "Check the path, or add the file before exporting.")}},
      {"shared component reading from the windows folder",
       [](PackManifest& m, PackInventory&) { m.components[0].platform = ComponentPlatform::Shared; },
       {issue("components[0].source", "scope_path_mismatch",
              "Component 'wall' is scoped to shared but reads from the 'windows' folder.",
              "Move the file under 'shared/' or 'shared/', or change the component's platform.")}},
      {"every list of a component is scoped, whatever its type",
       [](PackManifest& m, PackInventory& inventory) {
         // The component is still a wallpaper, so its sounds and icons are not checked as
         // payloads. The scope rule looks at their paths all the same and finds the macos folder.
         m.components[0].sounds = {{SoundEvent::Startup, "macos/a.wav"}};
         // The ".." makes this path unusable, so it has no folder to compare with the scope and
         // adds no issue.
         m.components[0].icons = {{IconSlot::Folder, "bad\\..\\x.ico"}};
         inventory["macos/a.wav"] = 1;
       },
       {issue("components[0].source", "scope_path_mismatch",
              "Component 'wall' is scoped to windows but reads from the 'macos' folder.",
              "Move the file under 'windows/' or 'shared/', or change the component's platform.")}},
  });
}

TEST(ComponentRules, WallpaperPayloads) {
  run_validation_cases({
      {"artwork alone",
       [](PackManifest& m, PackInventory&) {
         // Either payload is enough for a wallpaper. With the image gone, the artwork alone
         // satisfies the rule.
         m.components[0].source.reset();
         m.components[0].artwork = valid_artwork();
       },
       {}},
      {"neither image nor artwork", [](PackManifest& m, PackInventory&) { m.components[0].source.reset(); },
       {issue("components[0].source", "missing_payload",
              "Component 'wall' is a wallpaper but supplies neither an image nor generated artwork.",
              "Add a 'source' path or an 'artwork' block.")}},
      {"lock screen without payload uses the same words",
       [](PackManifest& m, PackInventory&) {
         // A new component from the builder has neither source nor artwork. The error calls it a
         // wallpaper as well, because both wallpaper types share this message.
         add(m, make_component("lock", ComponentType::LockScreenWallpaper, ComponentPlatform::Windows,
                               ComponentTarget::LockScreen));
       },
       {issue("components[1].source", "missing_payload",
              "Component 'lock' is a wallpaper but supplies neither an image nor generated artwork.",
              "Add a 'source' path or an 'artwork' block.")}},
      {"image and artwork both checked",
       [](PackManifest& m, PackInventory& inventory) {
         m.components[0].source = "windows/wall.svg";
         // The limit for vector images is 2 * 1024 * 1024 = 2,097,152 bytes, and this is one byte
         // more. The same size would pass for a .png, whose limit is 32 MB. Rounded to one
         // decimal, the size and the limit both read 2.0 MB.
         inventory["windows/wall.svg"] = 2'097'153;
         m.components[0].artwork = valid_artwork();
         // Having an image does not exempt the artwork from its own check. The image error comes
         // first, then the one for the artwork.
         m.components[0].artwork->vignette = -0.5f;
       },
       {issue("components[0].source", "file_too_large",
              "'wall.svg' is 2.0 MB but the limit for a pack vector image is 2.0 MB."),
        issue("components[0].artwork.vignette", "out_of_range",
              "'components[0].artwork.vignette' is -0.5, but it must be between 0 and 1.")}},
  });
}

TEST(ComponentRules, BindingLists) {
  run_validation_cases({
      {"empty cursor, sound and icon sets",
       [](PackManifest& m, PackInventory&) {
         // An empty list counts as a missing payload, in the same way as one that was not set, as
         // the sound and icon sets below show. The error points at the list that belongs to the
         // type.
         add(m, cursor_set({}));
         add(m, make_component("sounds", ComponentType::SoundScheme, ComponentPlatform::Windows,
                               ComponentTarget::SystemSounds));
         add(m, make_component("icons", ComponentType::IconSet, ComponentPlatform::Windows,
                               ComponentTarget::DesktopIcons));
       },
       {issue("components[1].cursors", "missing_payload", "Component 'cursors' is a cursor set but lists no cursors."),
        issue("components[2].sounds", "missing_payload", "Component 'sounds' is a sound scheme but lists no sounds."),
        issue("components[3].icons", "missing_payload", "Component 'icons' is an icon set but lists no icons.")}},
      {"cursor kinds and a role bound twice",
       [](PackManifest& m, PackInventory& inventory) {
         inventory["shared/arrow.png"] = 1;
         inventory["shared/hand.cur"] = 1;
         // One byte over the cursor limit of 1024 * 1024 = 1,048,576.
         inventory["shared/big.cur"] = 1'048'577;
         // The arrow role appears at index 0 and again at index 2, and the later binding gets the
         // error. That binding also has the file that is too large, which shows that the source is
         // checked before the role. The .png passes because cursors may be images. The message
         // uses the display name 'Normal select' instead of the role's name in JSON.
         add(m, cursor_set({{CursorRole::Arrow, "shared/arrow.png"},
                            {CursorRole::Hand, "shared/hand.cur"},
                            {CursorRole::Arrow, "shared/big.cur"}}));
       },
       {issue("components[1].cursors[2].source", "file_too_large",
              "'big.cur' is 1.0 MB but the limit for a pack cursor is 1.0 MB."),
        issue("components[1].cursors[2].role", "duplicate_role", "The cursor role 'Normal select' is bound twice.")}},
      {"sound kinds and an event bound twice",
       [](PackManifest& m, PackInventory& inventory) {
         inventory["shared/a.wav"] = 1;
         // The file is present and small, so its kind is the one thing wrong with it as a sound.
         inventory["shared/b.png"] = 1;
         PackComponent sounds = make_component("sounds", ComponentType::SoundScheme, ComponentPlatform::Windows,
                                               ComponentTarget::SystemSounds);
         // The event decides what counts as a duplicate, not the file: shared/a.wav is used three
         // times, but the error is about Startup and DeviceConnect being bound twice. Index 1 has
         // both a wrong kind and a repeated event, and gets both errors in that order.
         sounds.sounds = {{SoundEvent::Startup, "shared/a.wav"}, {SoundEvent::Startup, "shared/b.png"},
                          {SoundEvent::DeviceConnect, "shared/a.wav"}, {SoundEvent::DeviceConnect, "shared/a.wav"}};
         add(m, sounds);
       },
       {issue("components[1].sounds[1].source", "wrong_asset_kind",
              "'b.png' is a image file, but this field needs audio."),
        issue("components[1].sounds[1].event", "duplicate_event", "The sound event 'Startup' is bound twice."),
        issue("components[1].sounds[3].event", "duplicate_event",
              "The sound event 'Device connected' is bound twice.")}},
      {"icon kinds and a slot bound twice",
       [](PackManifest& m, PackInventory& inventory) {
         inventory["shared/full.ico"] = 1;
         inventory["shared/chime.wav"] = 1;
         PackComponent icons = make_component("icons", ComponentType::IconSet, ComponentPlatform::Windows,
                                              ComponentTarget::DesktopIcons);
         // The second binding repeats the slot and uses an audio file, so it gets two errors. The
         // third has an extension the format does not support. That stops the reference check
         // before it looks in the inventory, so there is neither a missing_asset nor a
         // wrong_asset_kind error for it.
         icons.icons = {{IconSlot::RecycleBinFull, "shared/full.ico"}, {IconSlot::RecycleBinFull, "shared/chime.wav"},
                        {IconSlot::Music, "shared/music.exe"}};
         add(m, icons);
       },
       {issue("components[1].icons[1].source", "wrong_asset_kind",
              "'chime.wav' is a audio file, but this field needs icon or image or vector image."),
        issue("components[1].icons[1].slot", "duplicate_slot", "The icon slot 'Recycle Bin (full)' is bound twice."),
        issue("components[1].icons[2].source", "unsupported_file_type",
              "'music.exe' uses the unsupported file type .exe.")}},
  });
}

TEST(ComponentRules, Widgets) {
  run_validation_cases({
      {"clean clock", [](PackManifest& m, PackInventory&) { add(m, widget_component(clock_widget())); }, {}},
      {"no widget configuration",
       [](PackManifest& m, PackInventory&) {
         // The type promises a widget, but the component has none. One error at the widget field
         // replaces the checks of appearance, size, position and settings, which would have
         // nothing to read.
         add(m, make_component("clock", ComponentType::DesktopWidget, ComponentPlatform::Shared,
                               ComponentTarget::DesktopLayer));
       },
       {issue("components[1].widget", "missing_payload",
              "Component 'clock' is a desktop widget but has no widget configuration.",
              "Choose a widget type and set its position, size and appearance.")}},
      {"widget rules in order",
       [](PackManifest& m, PackInventory&) {
         // Starts from the clean clock and breaks many fields at once, to fix the order of the
         // report: appearance, size, position, interactions, settings and last the component's
         // source. Messages name the field from 'widget' on, while the issue paths include the
         // component index.
         WidgetConfig widget = clock_widget();
         widget.appearance.accent = "red";
         // Five hex digits is not an accepted length. The background between these two colours
         // stays valid and adds no error.
         widget.appearance.foreground = "#fffff";
         widget.appearance.corner_radius = 64.5f;
         widget.appearance.opacity = -0.1f;
         // Just outside the limits on opposite sides: the width is one below 40 and the height one
         // above 900.
         widget.size = WidgetSize{39, 901};
         // x is one below the lower limit of -2000. y sits on the upper limit of 2000, which is
         // inclusive, so it adds no error.
         widget.position = WidgetPosition{-2001, 2000, WidgetAnchor::Center};
         // Five entries exceed the limit of four. Hover is listed twice, but the repeat brings no
         // error of its own.
         widget.interactions = {WidgetInteraction::Hover, WidgetInteraction::Click, WidgetInteraction::Drag,
                                WidgetInteraction::Edit, WidgetInteraction::Hover};
         // The JSON object keeps its keys sorted, so 'colour' is reported before 'showSeconds'
         // although it is written second. The first fails because the clock has no such setting,
         // the second because its text contains a tab. That a text stands where the clean clock
         // has a boolean is not reported.
         widget.settings = BoxedJsonObject(nlohmann::json{{"showSeconds", "yes\t"}, {"colour", "#fff"}});
         PackComponent component = widget_component(widget);
         // A widget may also carry a source, and its type is checked after the widget itself. The
         // shared folder fits the component's scope, so there is no mismatch.
         component.source = "shared/pet.gif";
         add(m, component);
       },
       {issue("components[1].widget.appearance.accent", "invalid_color",
              "The colour for 'widget.appearance.accent' must be a hex value such as #1B1E2B."),
        issue("components[1].widget.appearance.foreground", "invalid_color",
              "The colour for 'widget.appearance.foreground' must be a hex value such as #1B1E2B."),
        issue("components[1].widget.appearance.cornerRadius", "out_of_range",
              "'widget.appearance.cornerRadius' is 64.5, but it must be between 0 and 64."),
        issue("components[1].widget.appearance.opacity", "out_of_range",
              "'widget.appearance.opacity' is -0.1, but it must be between 0 and 1."),
        issue("components[1].widget.size.width", "out_of_range",
              "'widget.size.width' is 39, but it must be between 40 and 1200."),
        issue("components[1].widget.size.height", "out_of_range",
              "'widget.size.height' is 901, but it must be between 24 and 900."),
        issue("components[1].widget.position.x", "out_of_range",
              "'widget.position.x' is -2001, but it must be between -2000 and 2000."),
        issue("components[1].widget.interactions", "too_many_interactions",
              "A widget may declare at most four interactions."),
        issue("components[1].widget.settings.colour", "unknown_setting",
              "The Clock widget does not have a 'colour' setting.",
              "Supported settings: format, showSeconds, showDate, timezoneLabel."),
        issue("components[1].widget.settings.showSeconds", "setting_control_character",
              "A widget setting contains a control character."),
        issue("components[1].source", "unsupported_file_type", "'pet.gif' uses the unsupported file type .gif.")}},
      {"setting keys match with case, and each type has its own",
       [](PackManifest& m, PackInventory&) {
         WidgetConfig widget = clock_widget();
         // With the type changed, the clock's settings would be unknown, so they are replaced as a
         // whole on the next line.
         widget.type = WidgetType::ParticleField;
         // 'Count' and 'count' are two separate keys, and just the one in small letters is
         // supported. The error lists the settings of the particle field, not those of the clock.
         widget.settings = BoxedJsonObject(nlohmann::json{{"Count", 5}, {"count", 5}, {"connect", true}});
         add(m, widget_component(widget));
       },
       {issue("components[1].widget.settings.Count", "unknown_setting",
              "The Particle field widget does not have a 'Count' setting.",
              "Supported settings: count, speed, size, shape, connect.")}},
  });
}

TEST(ComponentRules, OverlayPaletteTypographyAndAppearances) {
  run_validation_cases({
      {"missing payloads",
       [](PackManifest& m, PackInventory&) {
         // These components have the right target and their permission but no payload. Each yields
         // one missing_payload error at the field its type needs, with an index that follows the
         // order of the calls.
         add(m, make_component("o", ComponentType::DesktopOverlay, ComponentPlatform::Shared,
                               ComponentTarget::DesktopLayer));
         add(m, make_component("p", ComponentType::AccentPalette, ComponentPlatform::Shared, ComponentTarget::AppTheme));
         add(m, make_component("t", ComponentType::TypographyPreset, ComponentPlatform::Shared,
                               ComponentTarget::AppTheme));
       },
       {issue("components[1].overlay", "missing_payload",
              "Component 'o' is a desktop overlay but has no overlay configuration."),
        issue("components[2].palette", "missing_payload", "Component 'p' is an accent palette but defines no colours."),
        issue("components[3].typography", "missing_payload",
              "Component 't' is a typography preset but defines no fonts.")}},
      {"payload values",
       [](PackManifest& m, PackInventory&) {
         PackComponent overlay = make_component("o", ComponentType::DesktopOverlay, ComponentPlatform::Shared,
                                                ComponentTarget::DesktopLayer);
         // All four values are wrong: the colour has no '#', 1.1 is above 1, 4.5 is above the
         // speed limit of 4, and -1 is below 0. They are reported in this order, so one bad value
         // does not hide the next.
         overlay.overlay = OverlayConfig{OverlayKind::Snow, "snow", 1.1f, 4.5f, -1};
         add(m, overlay);
         PackComponent palette =
             make_component("p", ComponentType::AccentPalette, ComponentPlatform::Shared, ComponentTarget::AppTheme);
         // The second and the last colour have two and four digits, and neither length is
         // accepted. Expecting both errors shows that the check goes through to the end of the
         // palette.
         palette.palette = AccentPalette{"#000", "#11", "#222", "#333", "#444", "#5555"};
         add(m, palette);
         PackComponent fonts = make_component("t", ComponentType::TypographyPreset, ComponentPlatform::Shared,
                                              ComponentTarget::AppTheme);
         // Both numbers lie just outside their ranges, 0.75 to 1.5 for the scale and -0.05 to 0.3
         // for the letter spacing. The fonts themselves differ from one another and raise no
         // issue.
         fonts.typography = TypographyPreset{FontFamily::Geometric, FontFamily::Humanist, FontFamily::SystemMono, 1.51f,
                                             -0.06f};
         add(m, fonts);
       },
       {issue("components[1].overlay.color", "invalid_color",
              "The colour for 'overlay.color' must be a hex value such as #1B1E2B."),
        issue("components[1].overlay.opacity", "out_of_range",
              "'overlay.opacity' is 1.1, but it must be between 0 and 1."),
        issue("components[1].overlay.speed", "out_of_range", "'overlay.speed' is 4.5, but it must be between 0 and 4."),
        issue("components[1].overlay.density", "out_of_range",
              "'overlay.density' is -1, but it must be between 0 and 1."),
        issue("components[2].palette.secondary", "invalid_color",
              "The colour for 'palette.secondary' must be a hex value such as #1B1E2B."),
        issue("components[2].palette.muted", "invalid_color",
              "The colour for 'palette.muted' must be a hex value such as #1B1E2B."),
        issue("components[3].typography.scale", "out_of_range",
              "'typography.scale' is 1.51, but it must be between 0.75 and 1.5."),
        issue("components[3].typography.letterSpacing", "out_of_range",
              "'typography.letterSpacing' is -0.06, but it must be between -0.05 and 0.3.")}},
      {"scale at its upper bound", [](PackManifest& m, PackInventory&) {
         PackComponent fonts = make_component("t", ComponentType::TypographyPreset, ComponentPlatform::Shared,
                                              ComponentTarget::AppTheme);
         // Both values sit on their upper limits and must pass. As a float, 0.3 is slightly larger
         // than 0.3 as a double, about 0.300000012, so comparing it with a double limit would
         // reject it. A change to how limits are stored or compared can break this case.
         fonts.typography = TypographyPreset{FontFamily::Slab, FontFamily::Slab, FontFamily::Slab, 1.5f, 0.3f};
         add(m, fonts);
       },
       {}},
      {"appearances",
       [](PackManifest& m, PackInventory&) {
         // With neither palette nor source there is nothing to show for the taskbar. That is a
         // warning on the component as a whole, and the manifest stays free of an error for it.
         add(m, make_component("bar", ComponentType::TaskbarAppearance, ComponentPlatform::Windows,
                               ComponentTarget::Taskbar));
         PackComponent start = make_component("start", ComponentType::StartMenuAppearance, ComponentPlatform::Windows,
                                              ComponentTarget::StartMenu);
         // Having a source is enough to avoid the descriptive_only warning. For this type the file
         // itself is not examined: a .gif that is not in the inventory brings neither a type error
         // nor a missing_asset error. The scope rule applies to it regardless, hence the mismatch
         // with the linux folder.
         start.source = "linux/not-even-checked.gif";
         add(m, start);
         PackComponent frames = make_component("frames", ComponentType::WindowAppearance, ComponentPlatform::Windows,
                                               ComponentTarget::WindowFrames);
         frames.palette = kPalette;
         // Colour names are not accepted, so 'white' fails where #fff would pass. The optional
         // palette is checked when it is there, and having one also keeps the descriptive_only
         // warning away.
         frames.palette->text = "white";
         add(m, frames);
       },
       {issue("components[2].source", "scope_path_mismatch",
              "Component 'start' is scoped to windows but reads from the 'linux' folder.",
              "Move the file under 'windows/' or 'shared/', or change the component's platform."),
        issue("components[3].palette.text", "invalid_color",
              "The colour for 'palette.text' must be a hex value such as #1B1E2B.")},
       {issue("components[1]", "descriptive_only",
              "Component 'bar' describes taskbar appearance but carries no colours or image, so there is nothing to "
              "preview.")}},
  });
}

}  // namespace
}  // namespace tamber
