// A catalogue of many packs for the benchmarks that go through the host: the
// built-in packs cloned with varied listings under a fresh data root, the
// same workload as the catalogue benchmark.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "state/app_state.h"

namespace tamber::bench {

struct CataloguePacks {
  std::filesystem::path root;  // removed when dropped
  std::unique_ptr<AppState> state;
  ~CataloguePacks();
};

/// A data root under the temporary folder holding `pack_count` packs; aborts on failure.
std::unique_ptr<CataloguePacks> make_catalogue_packs(int pack_count);

}  // namespace tamber::bench
