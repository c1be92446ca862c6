// Reading and validating a hostile manifest.json at sizes up to the 2 MiB
// limit. Each shape piles up one kind of work (repeated ids, long lists, long
// texts); bytes per second should stay flat as the size grows, which shows
// the validation is linear in the size of the file.
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "manifest/validate/manifest_text.h"
#include "manifest/validate/validate_manifest.h"

namespace {

// Ends in a comma with the object still open: whoever appends to it must supply at least one more
// member and the closing brace.
constexpr std::string_view kHead =
    R"({"schemaVersion":1,"id":"hostile","name":"Hostile","version":"1.0.0","description":"d",)"
    R"("author":{"id":"a","name":"A"},"license":"MIT","supportedPlatforms":["windows"],"minimumAppVersion":"1.0.0",)";

/// The manifest with `key` set to a list of `item(i)` entries, filled to about `size` bytes.
template <class Item>
std::string manifest_with_list(std::string_view key, std::size_t size, Item item) {
  // Stopping 512 bytes early leaves room for the last item and the closing text, so the largest
  // run stays within 2 MiB. An item must therefore be shorter than that, and `size` above 512, as
  // the subtraction is unsigned.
  std::string text(kHead);
  text += fmt::format("\"{}\":[", key);
  for (std::size_t i = 0; text.size() < size - 512; ++i) {
    if (i > 0) text += ',';
    text += item(i);
  }
  text += "]}";
  return text;
}

void validate(benchmark::State& state, const std::string& text) {
  // Lists shared/a.png but not x/y.gif, the two cursor sources that BM_ComponentsWithRepeatedIds
  // uses.
  const tamber::PackInventory inventory{{"shared/a.png", 10}, {"manifest.json", 10}};
  std::size_t issues = 0;
  for (auto _ : state) {
    // Parsing is inside the timed loop, so the rate covers reading and validating together.
    auto manifest = tamber::parse_manifest_text(text);
    if (!manifest) {
      state.SkipWithError(manifest.error().message.c_str());
      return;
    }
    const auto report = tamber::validate_manifest(*manifest, inventory);
    issues = report.errors.size() + report.warnings.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["issues"] = static_cast<double>(issues);
}

void BM_RepeatedTags(benchmark::State& state) {
  // Only 1000 tags are distinct: entry 1000 is "t0" again.
  validate(state, manifest_with_list("tags", static_cast<std::size_t>(state.range(0)),
                                     [](std::size_t i) { return fmt::format("\"t{}\"", i % 1000); }));
}
// The library fills the range with powers of 4, not multiples of the start, so the sizes are
// 131072, 262144, 1048576 and 2097152.
BENCHMARK(BM_RepeatedTags)->RangeMultiplier(4)->Range(128 << 10, 2 << 20);

void BM_ComponentsWithRepeatedIds(benchmark::State& state) {
  validate(state, manifest_with_list("components", static_cast<std::size_t>(state.range(0)), [](std::size_t i) {
             // Doubled braces are fmt's escape for a literal one. The ids cycle through c0 to c6.
             return fmt::format(
                 R"({{"id":"c{}","type":"cursorSet","platform":"linux","target":"desktop","source":"macos/../x",)"
                 R"("cursors":[{{"role":"arrow","source":"shared/a.png"}},{{"role":"arrow","source":"x/y.gif"}}]}})",
                 i % 7);
           }));
}
BENCHMARK(BM_ComponentsWithRepeatedIds)->RangeMultiplier(4)->Range(128 << 10, 2 << 20);

void BM_WidgetSettingLists(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  // The 1024 bytes held back cover kHead and the widget text around the list.
  std::string list = "[";
  while (list.size() < size - 1024) list += "\"\\t\",[1],null,";
  // Each pass leaves a trailing comma, so a final element has to come before the bracket.
  list += "1]";
  const std::string text = std::string(kHead) +
                           R"("permissions":["widget"],"components":[{"id":"w","type":"desktopWidget",)"
                           R"("platform":"shared","target":"desktopLayer","widget":{"type":"clock",)"
                           R"("position":{"x":0,"y":0,"anchor":"center"},"size":{"width":100,"height":100},)"
                           R"("appearance":{"surface":"glass","accent":"#fff","background":"#000",)"
                           R"("foreground":"#fff","cornerRadius":4,"opacity":1},"settings":{"format":)" +
                           list + "}}}]}";
  validate(state, text);
}
BENCHMARK(BM_WidgetSettingLists)->RangeMultiplier(4)->Range(128 << 10, 2 << 20);

void BM_LongTexts(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::string text(kHead);
  // The first "d" in quotes is the description's value. At 131072 bytes the description and the
  // tag get 65136 characters each, which leaves 800 for everything else.
  text.replace(text.find("\"d\""), 3, "\"" + std::string(size / 2 - 400, ' ') + "\"");
  text += "\"tags\":[\"" + std::string(size / 2 - 400, 'a') + "\"]}";
  validate(state, text);
}
BENCHMARK(BM_LongTexts)->RangeMultiplier(4)->Range(128 << 10, 2 << 20);

}  // namespace
