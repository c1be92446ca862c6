// Start-up up to the end of setup: folders, the AppState, and seeding the
// built-in catalogue (files, validation, rows and reports). A cold start lays
// out every built-in pack in a fresh data root; a warm start finds them all in
// place and writes no file. Also the parts that dominate a start, alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_entry.h"
#include "audio/builtin_sounds.h"
#include "audio/wav_encoding.h"
#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"

namespace {

namespace fs = std::filesystem;

fs::path fresh_folder() {
  std::string pattern = (fs::temp_directory_path() / "tamber-startup-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

tamber::EnvironmentReader data_root_at(const fs::path& root) {
  return [root](const char* name) -> std::optional<std::string> {
    if (std::string_view(name) == "TAMBER_DATA_DIR") return root.string();
    return std::nullopt;
  };
}

void run_setup(const fs::path& root, benchmark::State& state) {
  auto setup = tamber::setup_application(data_root_at(root));
  if (!setup) state.SkipWithError(setup.error().message.c_str());
  benchmark::DoNotOptimize(setup);
}

void BM_ColdStart(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = fresh_folder();
    state.ResumeTiming();
    run_setup(folder / "data", state);
    state.PauseTiming();
    fs::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond);

void BM_WarmStart(benchmark::State& state) {
  const fs::path folder = fresh_folder();
  run_setup(folder / "data", state);
  for (auto _ : state) run_setup(folder / "data", state);
  fs::remove_all(folder);
}
BENCHMARK(BM_WarmStart)->Unit(benchmark::kMillisecond);

void BM_ReadBuiltinCatalogue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tamber::read_seed_file(tamber::builtin_catalogue_document()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(tamber::builtin_catalogue_document().size()));
}
BENCHMARK(BM_ReadBuiltinCatalogue)->Unit(benchmark::kMicrosecond);

void BM_SynthesizeOnePacksSounds(benchmark::State& state) {
  const float pitch = tamber::sound_pitch_factor("orbital-night");
  for (auto _ : state) {
    for (const auto& file : tamber::builtin_sound_files()) {
      benchmark::DoNotOptimize(tamber::encode_wav(tamber::synthesize_builtin_sound(file, pitch)));
    }
  }
}
BENCHMARK(BM_SynthesizeOnePacksSounds)->Unit(benchmark::kMillisecond);

}  // namespace
