// The static SVG rule over hostile content: the scan must stay linear in the
// size of the file, whatever near-misses it holds. Bytes per second should be
// flat across the sizes.
#include <string>

#include <benchmark/benchmark.h>

#include "safety/pack_path.h"
#include "safety/svg_rule.h"

namespace {

std::string repeat_to(std::string_view unit, std::size_t size) {
  std::string out;
  out.reserve(size + unit.size());
  while (out.size() < size) out += unit;
  return out;
}

void svg_scan(benchmark::State& state, std::string_view unit) {
  const std::string content = repeat_to(unit, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tamber::check_svg_is_static("a.svg", content));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(content.size()));
}

void BM_SvgEventHandlerNearMisses(benchmark::State& state) { svg_scan(state, " onaaaaaaaa \t\n onb "); }
BENCHMARK(BM_SvgEventHandlerNearMisses)->RangeMultiplier(4)->Range(32 << 10, 2 << 20);

void BM_SvgMarkerNearMisses(benchmark::State& state) { svg_scan(state, "<scrip<animat href=\"htt<!doctyp "); }
BENCHMARK(BM_SvgMarkerNearMisses)->RangeMultiplier(4)->Range(32 << 10, 2 << 20);

void BM_SvgInvalidUtf8(benchmark::State& state) { svg_scan(state, "\xff\xfe\xc3 on"); }
BENCHMARK(BM_SvgInvalidUtf8)->RangeMultiplier(4)->Range(32 << 10, 2 << 20);

void BM_NormalizeLongPath(benchmark::State& state) {
  const std::string path = repeat_to("shared\\./", 190) + "a.png";
  for (auto _ : state) benchmark::DoNotOptimize(tamber::normalize_pack_path(path));
}
BENCHMARK(BM_NormalizeLongPath);

}  // namespace
