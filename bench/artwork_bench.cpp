// Rendering generated artwork to a wallpaper file at 1920x1080 and 3840x2160,
// each of the twelve patterns, and a cache hit, beside the anchor a user's
// machine cannot beat: writing a BMP of the same size from an already filled
// buffer, measured in the same run. Figures are milliseconds per render (best
// of three) and the ratio to the anchor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "artwork/artwork_render.h"
#include "artwork/bmp_file.h"
#include "artwork/wallpaper_artwork.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 12> kPatternNames{"grid", "rings", "scanlines", "topography", "particles", "arcs",
                                                         "hexes", "circuit", "waves", "stars", "shelves", "bloom"};

fs::path fresh_folder() {
  std::string pattern = (fs::temp_directory_path() / "tamber-artwork-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

double best_ms(const std::function<void()>& work) {
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    const auto started = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  }
  return best;
}

tamber::ArtworkSpec spec_for(std::size_t pattern) {
  return {135.0f, {{"#101828", 0.0f}, {"#3b2f6e", 0.55f}, {"#e86a92", 1.0f}},
          static_cast<tamber::ArtworkPatternKind>(pattern), {"#7dd3fc", "#fbbf24"}, 0.8f, 0.45f, 2026};
}

void BM_ArtworkWallpapers(benchmark::State& state) {
  const fs::path folder = fresh_folder();
  for (auto _ : state) {
    for (const auto& [w, h] : {std::pair{1920u, 1080u}, std::pair{3840u, 2160u}}) {
      tamber::ArtworkBitmap filled = tamber::render_artwork(spec_for(0), w, h);
      const double anchor = best_ms([&] {
        if (!tamber::write_bmp_file(folder / "anchor.bmp", filled)) std::abort();
      });
      fmt::print("{}x{}: writing a filled BMP {:.1f} ms\n", w, h, anchor);
      for (std::size_t p = 0; p < kPatternNames.size(); ++p) {
        const double ms = best_ms([&] {
          if (!tamber::prepare_wallpaper_image(spec_for(p), w, h, folder / "render.bmp")) std::abort();
        });
        fmt::print("  {:<11} {:7.1f} ms  {:5.2f}x the BMP write\n", kPatternNames[p], ms, ms / anchor);
      }
      if (!tamber::rendered_wallpaper(folder, "bench", spec_for(9), w, h)) std::abort();
      const double hit = best_ms([&] {
        if (!tamber::rendered_wallpaper(folder, "bench", spec_for(9), w, h)) std::abort();
      });
      fmt::print("  cache hit   {:7.3f} ms  {:5.3f}x the BMP write\n", hit, hit / anchor);
    }
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

BENCHMARK(BM_ArtworkWallpapers)->Unit(benchmark::kSecond)->Iterations(1);
