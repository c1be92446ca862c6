// Reading and writing manifests: a realistic pack manifest (typed and as a
// tree, both written forms) and 256 KiB to 2 MiB adversarial manifests, whose
// bytes per second should stay flat as they grow (reading is linear).
#include <benchmark/benchmark.h>

#include <string>

#include "json/value.h"
#include "manifest/manifest_reader.h"
#include "manifest/manifest_writer.h"

namespace tamber {
namespace {

// Fields are filled by position, so a change to the member order of ArtworkSpec must be followed
// here. Callers differ only in the seed.
ArtworkSpec sample_artwork(std::uint32_t seed) {
  return ArtworkSpec{135.0f,
                     {{"#0A0E20", 0.0f}, {"#7C6BFF", 0.55f}, {"#FF5CA8", 1.0f}},
                     ArtworkPatternKind::Circuit,
                     {"#4ADEDE", "#FFFFFF"},
                     0.35f,
                     0.2f,
                     seed};
}

// Sets only the common fields. The caller then fills the one member that fits the type, such as
// cursors for a CursorSet or palette for an AccentPalette.
PackComponent component(std::string id, ComponentType type, ComponentPlatform platform, ComponentTarget target) {
  PackComponent out;
  out.id = std::move(id);
  out.type = type;
  out.platform = platform;
  out.target = target;
  return out;
}

// A manifest shaped like the built-in catalogue's: a dozen components of
// every kind, scenes and a preview layout.
PackManifest realistic_manifest() {
  PackManifest m;
  m.schema_version = 1;
  m.id = "neon-grid";
  m.name = "Neon Grid";
  m.version = "1.2.0";
  m.description = "A dark synthwave desk with cyan traces, a floating clock and slow rain over everything.";
  m.author = PackAuthor{"studio-lume", "Studio Lume", "https://example.com", std::nullopt};
  m.license = "Tamber Standard License";
  m.supported_platforms = {Platform::Windows};
  m.tags = {"neon", "dark", "synthwave", "grid"};
  m.minimum_app_version = "1.0.0";
  m.artwork = sample_artwork(7);
  m.preview_scenes = {PreviewScene{"desk", "Desk", "preview/desk.png", sample_artwork(8), "The desk at night."}};
  PreviewLayout layout;
  layout.icons = {MockIcon{"pc", "This PC", IconSlot::ThisPc},
                  MockIcon{"bin", "Recycle Bin", IconSlot::RecycleBinEmpty}};
  layout.windows = {MockWindow{"term", "Terminal", MockWindowKind::Terminal, 0.3f, 0.24f, 0.42f, 0.4f}};
  layout.taskbar = TaskbarStyle{TaskbarPosition::Bottom, 48, 0.72f, 24, 16, true, "#0A0E20", "#C7D0F5"};
  m.preview_layout = layout;
  m.permissions = {PermissionScope::Wallpaper, PermissionScope::Cursor, PermissionScope::Widget};

  PackComponent wallpaper =
      component("wallpaper", ComponentType::Wallpaper, ComponentPlatform::Windows, ComponentTarget::Desktop);
  wallpaper.artwork = sample_artwork(9);
  m.components.push_back(wallpaper);
  PackComponent cursors =
      component("cursors", ComponentType::CursorSet, ComponentPlatform::Windows, ComponentTarget::SystemCursors);
  // The loop index is cast to the role, so kCursorRoleWords must list its words in the order of
  // the CursorRole enumerators. The same word names the file.
  for (std::size_t i = 0; i < kCursorRoleWords.size(); ++i) {
    cursors.cursors.push_back(
        {static_cast<CursorRole>(i), "windows/cursors/" + std::string(kCursorRoleWords[i]) + ".png"});
  }
  m.components.push_back(cursors);
  PackComponent sounds =
      component("sounds", ComponentType::SoundScheme, ComponentPlatform::Shared, ComponentTarget::SystemSounds);
  // Works as for the cursors: the position in kSoundEventWords is taken as the SoundEvent value.
  for (std::size_t i = 0; i < kSoundEventWords.size(); ++i) {
    sounds.sounds.push_back({static_cast<SoundEvent>(i), "shared/sounds/" + std::string(kSoundEventWords[i]) + ".wav"});
  }
  m.components.push_back(sounds);
  // Six of the eleven components are widgets, alike except for their ids, widget-0 to widget-5.
  for (int i = 0; i < 6; ++i) {
    PackComponent widget = component("widget-" + std::to_string(i), ComponentType::DesktopWidget,
                                     ComponentPlatform::Shared, ComponentTarget::DesktopLayer);
    WidgetConfig config;
    config.type = WidgetType::Clock;
    config.position = WidgetPosition{56, 48, WidgetAnchor::TopRight};
    config.size = WidgetSize{300, 128};
    config.appearance =
        WidgetAppearance{WidgetStyle::Glass, "#4ADEDE", "#0A0E20", "#FFFFFF", 18, 0.9f, FontFamily::Geometric};
    config.interactions = {WidgetInteraction::Hover, WidgetInteraction::Drag};
    // The result is dereferenced unchecked, so this literal has to remain valid JSON.
    config.settings = BoxedJsonObject(
        *parse_json_value(R"({"format": "HH:mm", "showSeconds": true, "showDate": false, "timezoneLabel": "Local"})"));
    widget.widget = config;
    m.components.push_back(widget);
  }
  PackComponent overlay =
      component("rain", ComponentType::DesktopOverlay, ComponentPlatform::Shared, ComponentTarget::DesktopLayer);
  overlay.overlay = OverlayConfig{OverlayKind::Rain, "#4ADEDE", 0.25f, 1.5f, 3};
  m.components.push_back(overlay);
  PackComponent accent =
      component("accent", ComponentType::AccentPalette, ComponentPlatform::Shared, ComponentTarget::AppTheme);
  accent.palette = AccentPalette{"#7C6BFF", "#4ADEDE", "#0A0E20", "#141A33", "#FFFFFF", "#8A93B8"};
  m.components.push_back(accent);
  return m;
}

const std::string& realistic_text() {
  // Built once, on first use, and kept, so the typed and the tree benchmark read the same bytes
  // and their rates compare directly. Each fetches it before its timed loop.
  static const std::string text = serialize_pack_manifest_pretty(realistic_manifest());
  return text;
}

void BM_ReadRealisticManifest(benchmark::State& state) {
  const std::string& text = realistic_text();
  for (auto _ : state) benchmark::DoNotOptimize(parse_pack_manifest(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadRealisticManifest);

void BM_ReadRealisticManifestAsTree(benchmark::State& state) {
  const std::string& text = realistic_text();
  for (auto _ : state) benchmark::DoNotOptimize(parse_json_value(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadRealisticManifestAsTree);

void BM_WriteRealisticManifest(benchmark::State& state) {
  const PackManifest manifest = realistic_manifest();
  // The benchmark argument is the numeric value of the JsonStyle, so the Arg calls below must name
  // existing enumerators. The label tells which form ran.
  const auto style = static_cast<JsonStyle>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text =
        style == JsonStyle::Pretty ? serialize_pack_manifest_pretty(manifest) : serialize_pack_manifest(manifest);
    // The two forms differ in length, so the bytes are summed from what was really written.
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetLabel(style == JsonStyle::Pretty ? "pretty" : "compact");
}
BENCHMARK(BM_WriteRealisticManifest)->Arg(0)->Arg(1);

// Hostile shapes, each a valid manifest of about `size` bytes so that reading
// goes through all of it.
enum Hostile : int { Deep, Escapes, Numbers, Keys, Settings };

// Returns one JSON value: an object for Keys and Settings, an array for the other kinds. Elements
// are added until `size` is reached, so the result overshoots by at most about one element and the
// closing bracket.
std::string hostile_payload(Hostile kind, std::size_t size) {
  std::string item;
  switch (kind) {
    case Deep:
      // Each item is 240 bytes and nests 120 levels. Inside the payload array and the manifest
      // object that makes 122, and a larger `size` adds more such items, not more depth.
      item = std::string(120, '[') + std::string(120, ']');
      break;
    case Escapes:
      // In the raw pieces the backslashes reach the JSON text as escapes, among them a surrogate
      // pair. The middle piece is an ordinary literal, because there \x yields real bytes:
      // unescaped two-byte and four-byte UTF-8 characters.
      item = R"("\u00e9\ud83d\ude00\n\"\\\/ caf\u00e9 )"
             "\xC3\xA9\xF0\x9F\x98\x80"
             R"(")";
      break;
    case Numbers:
      // Four array elements per item: a double near the top of the range, an integer too long for
      // 64 bits, a subnormal and a decimal with 17 significant digits.
      item = "1.7976931348623157e308,-12345678901234567890123456789,1e-320,0.30000000000000004";
      break;
    case Keys:
    case Settings:
      break;
  }
  std::string out = (kind == Keys || kind == Settings) ? "{" : "[";
  for (std::size_t i = 0; out.size() < size; ++i) {
    if (i > 0) out += ',';
    if (kind == Keys || kind == Settings) {
      // The counter makes every key distinct; the first entry is "key-0":[0,"v"].
      out += "\"key-" + std::to_string(i) + "\":[" + std::to_string(i) + ",\"v\"]";
    } else {
      out += item;
    }
  }
  out += (kind == Keys || kind == Settings) ? "}" : "]";
  return out;
}

std::string hostile_manifest(Hostile kind, std::size_t size) {
  std::string payload = hostile_payload(kind, size);
  // The head opens the manifest object and ends in a comma, so each return below has to add a last
  // member and the closing brace.
  std::string head =
      R"({"schemaVersion":1,"id":"p","name":"P","version":"1.0.0","description":"d","author":{"id":"a","name":"A"},)"
      R"("license":"L","supportedPlatforms":["windows"],"minimumAppVersion":"1.0.0",)";
  // The numbers go into the widget's settings, which get an object in both cases, so the array is
  // wrapped as {"n":[...]}.
  if (kind == Numbers) payload = R"({"n":)" + payload + "}";
  if (kind == Settings || kind == Numbers) {
    // Position, size and appearance are written as arrays here, not as objects with named keys.
    // The closing text ends, in order, the widget, the component, the component list and the
    // manifest.
    return head +
           R"("components":[{"id":"w","type":"desktopWidget","platform":"shared","target":"desktopLayer","widget":)"
           R"({"type":"clock","position":[0,0,"center"],"size":[1,1],)"
           R"("appearance":["glass","#1","#2","#3",1,1],"settings":)" +
           payload + "}}]}";
  }
  // Deep, Escapes and Keys sit under a top-level key meant to be unknown to the reader, so they
  // measure passing over a value instead of filling a typed field.
  return head + R"("x-unknown":)" + payload + "}";
}

void BM_ReadHostileManifest(benchmark::State& state) {
  const auto kind = static_cast<Hostile>(state.range(0));
  const std::string text = hostile_manifest(kind, static_cast<std::size_t>(state.range(1)));
  // A rejected text could end the parse early and show a rate for bytes that were not read, so it
  // is tried once before timing and the run is skipped with the error.
  if (auto check = parse_pack_manifest(text); !check) {
    state.SkipWithError(check.error().full_text().c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(parse_pack_manifest(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(static_cast<std::int64_t>(text.size()));
  // Indexed by kind, so the order must match the Hostile enumerators.
  static constexpr const char* kNames[] = {"deep", "escapes", "numbers", "keys", "settings"};
  state.SetLabel(kNames[kind]);
}
// Five shapes at three sizes give 15 runs; the sizes are 262144, 1048576 and 2097152 bytes.
BENCHMARK(BM_ReadHostileManifest)
    ->ArgsProduct({{Deep, Escapes, Numbers, Keys, Settings}, {256 << 10, 1 << 20, 2 << 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamber
