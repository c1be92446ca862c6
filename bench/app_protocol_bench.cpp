// Serving the embedded page and script: every request decompresses its body.
#include <benchmark/benchmark.h>

#include "app/app_config.h"
#include "app/app_protocol.h"

namespace {

// The table and policy are built once outside the loop, so only serve_app_asset is timed.
// DoNotOptimize keeps the unused answer from being optimised away.
void BM_ServePage(benchmark::State& state) {
  const auto table = tamber::built_in_asset_table();
  const auto policy = tamber::content_security_policy();
  for (auto _ : state) benchmark::DoNotOptimize(tamber::serve_app_asset(table, "/", policy));
}
BENCHMARK(BM_ServePage);

void BM_ServeScriptModule(benchmark::State& state) {
  const auto table = tamber::built_in_asset_table();
  std::string script;
  for (const auto& asset : table.list()) {
    // The key is matched by its two ends; the last match listed wins.
    if (asset.key.starts_with("/assets/index-") && asset.key.ends_with(".js")) script = asset.key;
  }
  const auto policy = tamber::content_security_policy();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto response = tamber::serve_app_asset(table, script, policy);
    // SetBytesProcessed wants the total over all iterations, so the body sizes are summed.
    bytes += response->body.size();
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ServeScriptModule);

}  // namespace
