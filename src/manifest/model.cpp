// The field tables of the manifest records: key, member, what reading does
// when the key is absent, and (for component lists) what writing leaves out.
// The generic record reader and writer of the JSON layer do the rest.
#include "manifest/model.h"

namespace tamber {
namespace {

// The order of entries is part of the format: in the array form color is the first element and at
// the second, and written keys follow the same order. Each member pointer ties an entry to its
// field, so renaming a C++ member leaves the JSON key alone, while changing the quoted key changes
// the format.
constexpr auto kArtworkStopFields = json_fields<ArtworkStop>({
    json_field<&ArtworkStop::color>("color", Presence::Required),
    json_field<&ArtworkStop::at>("at", Presence::Required),
});

// Required means that the key must be there, not that the list holds anything. A spec with an
// empty stops list has the right form, and check_generated_artwork then reports too_few_stops; an
// empty accents list meets no such lower limit there.
constexpr auto kArtworkSpecFields = json_fields<ArtworkSpec>({
    json_field<&ArtworkSpec::angle>("angle", Presence::Required),
    json_field<&ArtworkSpec::stops>("stops", Presence::Required),
    json_field<&ArtworkSpec::pattern>("pattern", Presence::Required),
    json_field<&ArtworkSpec::accents>("accents", Presence::Required),
    json_field<&ArtworkSpec::intensity>("intensity", Presence::Required),
    json_field<&ArtworkSpec::vignette>("vignette", Presence::Required),
    json_field<&ArtworkSpec::seed>("seed", Presence::Required),
});

// This table describes one binding at a time, so two entries with the same role both read;
// check_cursors compares them afterwards and reports duplicate_role.
constexpr auto kCursorBindingFields = json_fields<CursorBinding>({
    json_field<&CursorBinding::role>("role", Presence::Required),
    json_field<&CursorBinding::source>("source", Presence::Required),
});

constexpr auto kIconBindingFields = json_fields<IconBinding>({
    json_field<&IconBinding::slot>("slot", Presence::Required),
    json_field<&IconBinding::source>("source", Presence::Required),
});

constexpr auto kSoundBindingFields = json_fields<SoundBinding>({
    json_field<&SoundBinding::event>("event", Presence::Required),
    json_field<&SoundBinding::source>("source", Presence::Required),
});

// The six colours are plain strings here. Because each key is required, check_palette can test the
// texts without asking whether one was given, and it is that check which decides whether a text is
// a valid hex colour.
constexpr auto kAccentPaletteFields = json_fields<AccentPalette>({
    json_field<&AccentPalette::primary>("primary", Presence::Required),
    json_field<&AccentPalette::secondary>("secondary", Presence::Required),
    json_field<&AccentPalette::background>("background", Presence::Required),
    json_field<&AccentPalette::surface>("surface", Presence::Required),
    json_field<&AccentPalette::text>("text", Presence::Required),
    json_field<&AccentPalette::muted>("muted", Presence::Required),
});

// The struct starts scale at 0, which lies outside the 0.75 to 1.5 that check_typography allows.
// If the key became Presence::Default, a preset without it would read as 0 and then be reported as
// out_of_range. A letter spacing of 0 is within its limits of -0.05 to 0.3.
constexpr auto kTypographyPresetFields = json_fields<TypographyPreset>({
    json_field<&TypographyPreset::display>("display", Presence::Required),
    json_field<&TypographyPreset::body>("body", Presence::Required),
    json_field<&TypographyPreset::mono>("mono", Presence::Required),
    json_field<&TypographyPreset::scale>("scale", Presence::Required),
    json_field<&TypographyPreset::letter_spacing>("letterSpacing", Presence::Required),
});

// font is the one entry that may be absent. It then stays an empty optional instead of turning
// into FontFamily::SystemSans, so an appearance without a font does not compare equal to one that
// names that family.
constexpr auto kWidgetAppearanceFields = json_fields<WidgetAppearance>({
    json_field<&WidgetAppearance::surface>("surface", Presence::Required),
    json_field<&WidgetAppearance::accent>("accent", Presence::Required),
    json_field<&WidgetAppearance::background>("background", Presence::Required),
    json_field<&WidgetAppearance::foreground>("foreground", Presence::Required),
    json_field<&WidgetAppearance::corner_radius>("cornerRadius", Presence::Required),
    json_field<&WidgetAppearance::opacity>("opacity", Presence::Required),
    json_field<&WidgetAppearance::font>("font", Presence::Optional),
});

constexpr auto kWidgetPositionFields = json_fields<WidgetPosition>({
    json_field<&WidgetPosition::x>("x", Presence::Required),
    json_field<&WidgetPosition::y>("y", Presence::Required),
    json_field<&WidgetPosition::anchor>("anchor", Presence::Required),
});

// An omitted size could not usefully fall back to the struct's zeros: check_widget wants a width
// from 40 to 1200 and a height from 24 to 900.
constexpr auto kWidgetSizeFields = json_fields<WidgetSize>({
    json_field<&WidgetSize::width>("width", Presence::Required),
    json_field<&WidgetSize::height>("height", Presence::Required),
});

// The last three entries may be missing and then keep the struct's start values:
// WidgetAnimation::None, no interactions and a default BoxedJsonObject. Which names settings may
// hold depends on type, so check_widget decides that, not this table.
constexpr auto kWidgetConfigFields = json_fields<WidgetConfig>({
    json_field<&WidgetConfig::type>("type", Presence::Required),
    json_field<&WidgetConfig::position>("position", Presence::Required),
    json_field<&WidgetConfig::size>("size", Presence::Required),
    json_field<&WidgetConfig::appearance>("appearance", Presence::Required),
    json_field<&WidgetConfig::animation>("animation", Presence::Default),
    json_field<&WidgetConfig::interactions>("interactions", Presence::Default),
    json_field<&WidgetConfig::settings>("settings", Presence::Default),
});

constexpr auto kOverlayConfigFields = json_fields<OverlayConfig>({
    json_field<&OverlayConfig::kind>("kind", Presence::Required),
    json_field<&OverlayConfig::color>("color", Presence::Required),
    json_field<&OverlayConfig::opacity>("opacity", Presence::Required),
    json_field<&OverlayConfig::speed>("speed", Presence::Required),
    json_field<&OverlayConfig::density>("density", Presence::Required),
});

// Only four keys are required, since the payload a component needs depends on its type, which
// check_payload sorts out. Omit::WhenEmpty relies on the Presence::Default beside it: a wallpaper
// is written without sounds, icons or cursors, and reading it back gives three empty lists again.
// With Presence::Required the written text could not be read back.
constexpr auto kPackComponentFields = json_fields<PackComponent>({
    json_field<&PackComponent::id>("id", Presence::Required),
    json_field<&PackComponent::type>("type", Presence::Required),
    json_field<&PackComponent::platform>("platform", Presence::Required),
    json_field<&PackComponent::target>("target", Presence::Required),
    json_field<&PackComponent::label>("label", Presence::Optional),
    json_field<&PackComponent::source>("source", Presence::Optional),
    json_field<&PackComponent::artwork>("artwork", Presence::Optional),
    json_field<&PackComponent::widget>("widget", Presence::Optional),
    json_field<&PackComponent::overlay>("overlay", Presence::Optional),
    json_field<&PackComponent::palette>("palette", Presence::Optional),
    json_field<&PackComponent::typography>("typography", Presence::Optional),
    json_field<&PackComponent::sounds>("sounds", Presence::Default, Omit::WhenEmpty),
    json_field<&PackComponent::icons>("icons", Presence::Default, Omit::WhenEmpty),
    json_field<&PackComponent::cursors>("cursors", Presence::Default, Omit::WhenEmpty),
    json_field<&PackComponent::notes>("notes", Presence::Optional),
});

// As far as reading goes, a scene may give an image, artwork, both or neither; each stays an empty
// optional when its key is absent.
constexpr auto kPreviewSceneFields = json_fields<PreviewScene>({
    json_field<&PreviewScene::id>("id", Presence::Required),
    json_field<&PreviewScene::name>("name", Presence::Required),
    json_field<&PreviewScene::image>("image", Presence::Optional),
    json_field<&PreviewScene::artwork>("artwork", Presence::Optional),
    json_field<&PreviewScene::description>("description", Presence::Optional),
});

// floating may be left out and is then false. It has to keep its place between cornerRadius and
// background, because moving it would shift elements of the array form.
constexpr auto kTaskbarStyleFields = json_fields<TaskbarStyle>({
    json_field<&TaskbarStyle::position>("position", Presence::Required),
    json_field<&TaskbarStyle::height>("height", Presence::Required),
    json_field<&TaskbarStyle::opacity>("opacity", Presence::Required),
    json_field<&TaskbarStyle::blur>("blur", Presence::Required),
    json_field<&TaskbarStyle::corner_radius>("cornerRadius", Presence::Required),
    json_field<&TaskbarStyle::floating>("floating", Presence::Default),
    json_field<&TaskbarStyle::background>("background", Presence::Required),
    json_field<&TaskbarStyle::foreground>("foreground", Presence::Required),
});

// The four numbers are screen fractions, so a width of 0.5 means half the screen. Widget positions
// and sizes are validated on a far larger scale, so values cannot be copied from one to the other.
constexpr auto kMockWindowFields = json_fields<MockWindow>({
    json_field<&MockWindow::id>("id", Presence::Required),
    json_field<&MockWindow::title>("title", Presence::Required),
    json_field<&MockWindow::kind>("kind", Presence::Required),
    json_field<&MockWindow::x>("x", Presence::Required),
    json_field<&MockWindow::y>("y", Presence::Required),
    json_field<&MockWindow::width>("width", Presence::Required),
    json_field<&MockWindow::height>("height", Presence::Required),
});

constexpr auto kMockIconFields = json_fields<MockIcon>({
    json_field<&MockIcon::id>("id", Presence::Required),
    json_field<&MockIcon::label>("label", Presence::Required),
    json_field<&MockIcon::slot>("slot", Presence::Required),
});

// A layout has to describe its taskbar, since that member is a plain value with no way to say it
// is missing. The manifest may still leave out the layout as a whole, and a layout without icons
// or windows gets empty lists.
constexpr auto kPreviewLayoutFields = json_fields<PreviewLayout>({
    json_field<&PreviewLayout::icons>("icons", Presence::Default),
    json_field<&PreviewLayout::windows>("windows", Presence::Default),
    json_field<&PreviewLayout::taskbar>("taskbar", Presence::Required),
});

// url and bio are optionals, so an author without a url stays distinct from one whose url is empty
// text.
constexpr auto kPackAuthorFields = json_fields<PackAuthor>({
    json_field<&PackAuthor::id>("id", Presence::Required),
    json_field<&PackAuthor::name>("name", Presence::Required),
    json_field<&PackAuthor::url>("url", Presence::Optional),
    json_field<&PackAuthor::bio>("bio", Presence::Optional),
});

// components is Presence::Default, so a manifest without the key still reads; it ends up with an
// empty list, which validate_components reports as no_components. supportedPlatforms is required,
// and platform_supported later compares component platforms with it.
constexpr auto kPackManifestFields = json_fields<PackManifest>({
    json_field<&PackManifest::schema_version>("schemaVersion", Presence::Required),
    json_field<&PackManifest::id>("id", Presence::Required),
    json_field<&PackManifest::name>("name", Presence::Required),
    json_field<&PackManifest::version>("version", Presence::Required),
    json_field<&PackManifest::description>("description", Presence::Required),
    json_field<&PackManifest::author>("author", Presence::Required),
    json_field<&PackManifest::license>("license", Presence::Required),
    json_field<&PackManifest::supported_platforms>("supportedPlatforms", Presence::Required),
    json_field<&PackManifest::tags>("tags", Presence::Default),
    json_field<&PackManifest::minimum_app_version>("minimumAppVersion", Presence::Required),
    json_field<&PackManifest::thumbnail>("thumbnail", Presence::Optional),
    json_field<&PackManifest::artwork>("artwork", Presence::Optional),
    json_field<&PackManifest::preview_scenes>("previewScenes", Presence::Default),
    json_field<&PackManifest::preview_layout>("previewLayout", Presence::Optional),
    json_field<&PackManifest::permissions>("permissions", Presence::Default),
    json_field<&PackManifest::components>("components", Presence::Default),
});

}  // namespace

// The std::type_identity parameter carries no data; it only selects the overload, so no
// ArtworkStop object is needed to ask for its record. Since its template argument is a tamber
// type, argument-dependent lookup finds these functions from generic code in other namespaces too.
const JsonRecord<ArtworkStop>& json_record(std::type_identity<ArtworkStop>) {
  // static constexpr builds the record at compile time and keeps it for the whole run, so the
  // returned reference stays valid and there is no initialisation for threads to race on.
  static constexpr JsonRecord<ArtworkStop> record{"ArtworkStop", kArtworkStopFields};
  return record;
}

const JsonRecord<ArtworkSpec>& json_record(std::type_identity<ArtworkSpec>) {
  static constexpr JsonRecord<ArtworkSpec> record{"ArtworkSpec", kArtworkSpecFields};
  return record;
}

const JsonRecord<CursorBinding>& json_record(std::type_identity<CursorBinding>) {
  static constexpr JsonRecord<CursorBinding> record{"CursorBinding", kCursorBindingFields};
  return record;
}

const JsonRecord<IconBinding>& json_record(std::type_identity<IconBinding>) {
  static constexpr JsonRecord<IconBinding> record{"IconBinding", kIconBindingFields};
  return record;
}

const JsonRecord<SoundBinding>& json_record(std::type_identity<SoundBinding>) {
  static constexpr JsonRecord<SoundBinding> record{"SoundBinding", kSoundBindingFields};
  return record;
}

const JsonRecord<AccentPalette>& json_record(std::type_identity<AccentPalette>) {
  static constexpr JsonRecord<AccentPalette> record{"AccentPalette", kAccentPaletteFields};
  return record;
}

const JsonRecord<TypographyPreset>& json_record(std::type_identity<TypographyPreset>) {
  static constexpr JsonRecord<TypographyPreset> record{"TypographyPreset", kTypographyPresetFields};
  return record;
}

const JsonRecord<WidgetAppearance>& json_record(std::type_identity<WidgetAppearance>) {
  static constexpr JsonRecord<WidgetAppearance> record{"WidgetAppearance", kWidgetAppearanceFields};
  return record;
}

const JsonRecord<WidgetPosition>& json_record(std::type_identity<WidgetPosition>) {
  static constexpr JsonRecord<WidgetPosition> record{"WidgetPosition", kWidgetPositionFields};
  return record;
}

const JsonRecord<WidgetSize>& json_record(std::type_identity<WidgetSize>) {
  static constexpr JsonRecord<WidgetSize> record{"WidgetSize", kWidgetSizeFields};
  return record;
}

const JsonRecord<WidgetConfig>& json_record(std::type_identity<WidgetConfig>) {
  static constexpr JsonRecord<WidgetConfig> record{"WidgetConfig", kWidgetConfigFields};
  return record;
}

const JsonRecord<OverlayConfig>& json_record(std::type_identity<OverlayConfig>) {
  static constexpr JsonRecord<OverlayConfig> record{"OverlayConfig", kOverlayConfigFields};
  return record;
}

// The quoted name is plain text that the compiler does not compare with the type, so a new record
// copied from this one needs its name changed by hand.
const JsonRecord<PackComponent>& json_record(std::type_identity<PackComponent>) {
  static constexpr JsonRecord<PackComponent> record{"PackComponent", kPackComponentFields};
  return record;
}

const JsonRecord<PreviewScene>& json_record(std::type_identity<PreviewScene>) {
  static constexpr JsonRecord<PreviewScene> record{"PreviewScene", kPreviewSceneFields};
  return record;
}

const JsonRecord<TaskbarStyle>& json_record(std::type_identity<TaskbarStyle>) {
  static constexpr JsonRecord<TaskbarStyle> record{"TaskbarStyle", kTaskbarStyleFields};
  return record;
}

const JsonRecord<MockWindow>& json_record(std::type_identity<MockWindow>) {
  static constexpr JsonRecord<MockWindow> record{"MockWindow", kMockWindowFields};
  return record;
}

const JsonRecord<MockIcon>& json_record(std::type_identity<MockIcon>) {
  static constexpr JsonRecord<MockIcon> record{"MockIcon", kMockIconFields};
  return record;
}

const JsonRecord<PreviewLayout>& json_record(std::type_identity<PreviewLayout>) {
  static constexpr JsonRecord<PreviewLayout> record{"PreviewLayout", kPreviewLayoutFields};
  return record;
}

const JsonRecord<PackAuthor>& json_record(std::type_identity<PackAuthor>) {
  static constexpr JsonRecord<PackAuthor> record{"PackAuthor", kPackAuthorFields};
  return record;
}

// A record added to the model needs the same three parts as this one: a field table, a declaration
// in model.h and a definition here.
const JsonRecord<PackManifest>& json_record(std::type_identity<PackManifest>) {
  static constexpr JsonRecord<PackManifest> record{"PackManifest", kPackManifestFields};
  return record;
}

}  // namespace tamber
