// The catalogue commands over 1,000 and 10,000 packs, called through the
// command table as the page calls them (argument decoding and the JSON answer
// included). The catalogue is kept in memory, so after the first call (made
// before timing) a call costs its filtering, ordering and answer. The packs are
// the built-in ones cloned with varied listings; every fourth has a thumbnail
// on disk, so the summaries' file-status queries are part of the cost. Each
// benchmark reports the median and 95th percentile of one call as p50_ms and
// p95_ms. The *BesideLike rows time each command beside its anchor in the same
// run, call for call: what a program without a kept catalogue would at least
// do, SQLite's LIKE over the manifest column of the same database, reading the
// matching rows' id and manifest; they print the anchor's figures and the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/command_table.h"
#include "app/dispatcher.h"
#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "catalogue/creators.h"
#include "catalogue/pack_record.h"
#include "host/headless/event_hub.h"
#include "host/headless/headless_services.h"
#include "host/recording_shell_opener.h"
#include "host/scripted_dialogs.h"
#include "state/app_state.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using tamber::bench::percentile;

constexpr std::string_view kCategories[] = {"minimal", "gaming", "developer", "sciFi", "cozy", "dark", "retro",
                                            "interactive"};

// A filled data folder with its open AppState, the command table and the host services a command
// needs. Both the commands and the LIKE anchor go through it, so they read the same database.
// Failures while building it abort the process, since no figure would mean anything after them.
class CatalogueFixture {
 public:
  explicit CatalogueFixture(int pack_count) {
    std::string pattern = (fs::temp_directory_path() / "tamber-catalogue-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    const tamber::AppPaths paths = tamber::AppPaths::under(root_);
    if (!tamber::create_app_folders(paths)) std::abort();
    auto state = tamber::open_app_state(paths);
    if (!state) std::abort();
    state_ = std::move(*state);
    fill(pack_count);
  }
  ~CatalogueFixture() {
    // The state must release the database before its folder is removed.
    state_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  /// One call; fails the benchmark when the command is refused.
  void call(benchmark::State& state, const std::string& command, const Json& arguments) {
    // A new context for every call, over the state and services that live as long as the fixture.
    tamber::CommandContext context(state_.get(), tamber::HostServices{events_, dialogs_, shell_, windows_});
    const auto reply =
        tamber::dispatch_or_refuse(table_, tamber::CommandCall{command, tamber::CommandArguments::from_json(arguments)},
                                   context);
    // A refusal's JSON becomes the benchmark's error message.
    if (reply.outcome != tamber::CommandReply::Outcome::Resolved) state.SkipWithError(reply.json.c_str());
    benchmark::DoNotOptimize(reply.json.data());
  }

  const std::string& some_pack_id() const { return some_pack_id_; }

  /// The anchor: every pack whose manifest text contains `word`, read row by row.
  void like_manifests(benchmark::State& state, std::string_view word) {
    // The connection stays locked until the last row is read.
    auto connection = state_->db.lock();
    auto statement = connection->prepare("SELECT id, manifest_json FROM packs WHERE manifest_json LIKE ?1");
    if (!statement) std::abort();
    // Builds '%word%', which matches anywhere in the manifest text, not just in a name. SQLite's
    // LIKE ignores case for ASCII letters by default.
    statement->bind_all(fmt::format("%{}%", word));
    std::size_t bytes = 0;
    for (;;) {
      // Three outcomes: no value is an error, true is a row and false is the end of the rows.
      auto row = statement->step();
      if (!row) {
        state.SkipWithError("the LIKE query failed");
        return;
      }
      if (!*row) break;
      // Taking both columns' text makes the anchor pay for reading the matching manifests, not
      // just for finding them. A NULL column counts as empty.
      bytes += statement->column_text(0).value_or("").size() + statement->column_text(1).value_or("").size();
    }
    benchmark::DoNotOptimize(bytes);
  }

 private:
  // Writes all creators and packs in one transaction; otherwise SQLite would commit each insert on
  // its own, which is far slower for 10,000 packs. Every varied value is computed from `i`, so
  // each run gets the same catalogue.
  void fill(int pack_count) {
    auto seeds = tamber::read_seed_file(tamber::builtin_catalogue_document());
    if (!seeds) std::abort();
    auto connection = state_->db.lock();
    auto transaction = connection->begin();
    if (!transaction) std::abort();
    for (const auto& creator : seeds->creators) {
      if (!tamber::upsert_creator(*connection, {creator.id, creator.name, creator.bio, creator.url, creator.joined_at, 0}))
        std::abort();
    }
    for (int i = 0; i < pack_count; ++i) {
      // The seeds are used in turn, and the suffix keeps the ids unique: with 13 seeds, packs 0
      // and 13 share a seed but end in "-0" and "-13".
      const tamber::PackSeed& seed = seeds->packs[static_cast<std::size_t>(i) % seeds->packs.size()];
      tamber::PackManifest manifest = seed.manifest;
      manifest.id = fmt::format("{}-{}", seed.manifest.id, i);
      manifest.name = fmt::format("{} {}", seed.manifest.name, i);
      tamber::PackListing listing = seed.listing;
      // 7919 has no factor in common with 100,000, so the counts do not repeat within 100,000
      // packs and do not follow insertion order: pack 13 gets 102,947 % 100,000 = 2,947. The
      // product fits an int up to about 271,000 packs.
      listing.download_count = static_cast<std::uint32_t>((i * 7919) % 100000);
      // Ratings run from 0.0 to 4.9 in steps of 0.1, so 10,000 packs hold 200 of each value and a
      // sort by rating meets many ties.
      listing.rating_average = static_cast<float>(i % 50) / 10.0f;
      listing.rating_count = static_cast<std::uint32_t>(i % 997);
      // Among 10,000 packs, 104 are featured, counting pack 0.
      listing.featured = i % 97 == 0;
      listing.staff_pick = i % 31 == 0;
      // Days stop at 28, so every month has them. Pack 100 gets 2025-05-17, and the dates repeat
      // after 84 packs.
      listing.published_at = fmt::format("2025-{:02}-{:02}T10:00:00.000Z", i % 12 + 1, i % 28 + 1);
      // The second category moves on once every 8 packs: pack 11 gets sciFi and gaming. When both
      // indexes agree, as for pack 9, the same category is listed twice.
      listing.categories = {std::string(kCategories[i % 8]), std::string(kCategories[(i / 8) % 8])};
      const fs::path folder = state_->paths.imported / manifest.id;
      if (i % 4 == 0) {
        manifest.thumbnail = "preview/thumb.png";
        fs::create_directories(folder / "preview");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the pack is recorded. Its three bytes are no image; the summaries only need the file to
        // exist. The other packs' folders are not created here.
        std::ofstream(folder / "preview/thumb.png") << "png";
      }
      if (!tamber::upsert_pack(*connection, manifest, listing, tamber::PackOrigin::Imported, folder,
                               tamber::ValidationState::Valid))
        std::abort();
      // Keeps the id of the pack in the middle, number 5,000 of 10,000, for the pack detail
      // benchmarks.
      if (i == pack_count / 2) some_pack_id_ = manifest.id;
    }
    if (!transaction->commit()) std::abort();
  }

  fs::path root_;
  std::unique_ptr<tamber::AppState> state_;
  tamber::CommandTable table_ = tamber::build_command_table();
  tamber::EventHub events_;
  tamber::ScriptedDialogService dialogs_{std::nullopt};
  tamber::RecordingShellOpener shell_;
  tamber::VirtualWindows windows_;
  std::string some_pack_id_;
};

CatalogueFixture& fixture(int pack_count) {
  // Built once per size: filling 10,000 packs takes longer than the runs.
  static std::map<int, std::unique_ptr<CatalogueFixture>> fixtures;
  auto& slot = fixtures[pack_count];
  // The fixtures are static, so they last until the program ends, and their temporary folders are
  // removed then. Holding them by pointer keeps a returned reference valid when another size is
  // added.
  if (!slot) slot = std::make_unique<CatalogueFixture>(pack_count);
  return *slot;
}

void run_command(benchmark::State& state, const std::string& command, const Json& arguments) {
  // The benchmark's argument is the pack count. The fixture is fetched before the loop, so filling
  // it is not measured.
  CatalogueFixture& packs = fixture(static_cast<int>(state.range(0)));
  std::vector<double> milliseconds;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    packs.call(state, command, arguments);
    // The duration is computed before push_back runs, so growth of the vector does not enter the
    // sample.
    milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  }
  state.counters["p50_ms"] = percentile(milliseconds, 0.50);
  state.counters["p95_ms"] = percentile(milliseconds, 0.95);
}

// A template rather than std::function, so the call can be inlined and adds next to nothing to
// short samples.
template <class Call>
double milliseconds_of(Call call) {
  const auto started = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// The command and its anchor alternate, so both see the same machine load.
void run_beside_like(benchmark::State& state, const std::string& command, const Json& arguments,
                     std::string_view word) {
  CatalogueFixture& packs = fixture(static_cast<int>(state.range(0)));
  packs.call(state, command, arguments);  // the first call reads the catalogue into memory
  std::vector<double> ours;
  std::vector<double> anchor;
  for (auto _ : state) {
    // Every iteration adds one sample to each vector, so both percentiles rest on the same number
    // of calls.
    ours.push_back(milliseconds_of([&] { packs.call(state, command, arguments); }));
    anchor.push_back(milliseconds_of([&] { packs.like_manifests(state, word); }));
  }
  const double p50 = percentile(ours, 0.50);
  const double p95 = percentile(ours, 0.95);
  const double like_p50 = percentile(anchor, 0.50);
  const double like_p95 = percentile(anchor, 0.95);
  state.counters["p50_ms"] = p50;
  state.counters["p95_ms"] = p95;
  state.counters["like_p50_ms"] = like_p50;
  state.counters["like_p95_ms"] = like_p95;
  // Below 1 the command is faster than the anchor: 2 ms against 8 ms gives 0.25. A zero anchor
  // time reports 0 instead of dividing by it.
  state.counters["p50_ratio"] = like_p50 > 0 ? p50 / like_p50 : 0;
  state.counters["p95_ratio"] = like_p95 > 0 ? p95 / like_p95 : 0;
}

void BM_SearchOneWordBesideLike(benchmark::State& state) {
  // nlohmann::json turns a braced list into an object when each item is a pair starting with a
  // string, and into an array otherwise. This is {"query":{"search":"aurora"}}, while
  // {"retro","cozy"} below becomes an array.
  run_beside_like(state, "catalog_search", Json{{"query", {{"search", "aurora"}}}}, "aurora");
}
void BM_SearchFilteredBesideLike(benchmark::State& state) {
  // The filters and the order apply to the command alone; the anchor still runs the plain LIKE for
  // the word.
  run_beside_like(state, "catalog_search",
                  Json{{"query", {{"search", "aurora"}, {"categories", {"retro", "cozy"}}, {"platforms", {"windows"}},
                                  {"sort", "newest"}}}},
                  "aurora");
}
void BM_DiscoverBesideLike(benchmark::State& state) {
  // Discover takes no word, so the "aurora" scan serves only as a yardstick shared with the
  // searches.
  run_beside_like(state, "catalog_discover", Json::object(), "aurora");
}
void BM_PackDetailBesideLike(benchmark::State& state) {
  // The id comes from the fixture of the same size, since ids depend on the pack count.
  run_beside_like(state, "catalog_pack", Json{{"packId", fixture(static_cast<int>(state.range(0))).some_pack_id()}},
                  "aurora");
}

void search(benchmark::State& state, Json query) { run_command(state, "catalog_search", Json{{"query", std::move(query)}}); }

// No filter at all: every pack is summarised, which makes this the largest answer among the
// searches.
void BM_SearchEmpty(benchmark::State& state) { search(state, Json::object()); }
void BM_SearchOneWord(benchmark::State& state) { search(state, {{"search", "aurora"}}); }
// The word is meant to match nothing, which leaves the cost of filtering with an almost empty
// answer.
void BM_SearchNoMatch(benchmark::State& state) { search(state, {{"search", "zzyzx"}}); }
void BM_SearchCategory(benchmark::State& state) { search(state, {{"categories", {"retro"}}}); }
// The sort benchmarks filter nothing, so each one orders the whole catalogue.
void BM_SearchSortTrending(benchmark::State& state) { search(state, {{"sort", "trending"}}); }
void BM_SearchSortNewest(benchmark::State& state) { search(state, {{"sort", "newest"}}); }
void BM_SearchSortMostDownloaded(benchmark::State& state) { search(state, {{"sort", "mostDownloaded"}}); }
void BM_SearchSortHighestRated(benchmark::State& state) { search(state, {{"sort", "highestRated"}}); }
void BM_SearchSortName(benchmark::State& state) { search(state, {{"sort", "name"}}); }
void BM_Discover(benchmark::State& state) { run_command(state, "catalog_discover", Json::object()); }
void BM_PackDetail(benchmark::State& state) {
  run_command(state, "catalog_pack", Json{{"packId", fixture(static_cast<int>(state.range(0))).some_pack_id()}});
}

// Runs a benchmark at both sizes. The fixed 20 iterations keep the library from choosing its own
// count, so the percentiles rest on the same number of samples everywhere.
#define CATALOGUE_BENCHMARK(name) \
  BENCHMARK(name)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20)

// The first benchmark to run at a size builds that size's fixture; the later ones reuse it.
CATALOGUE_BENCHMARK(BM_SearchEmpty);
CATALOGUE_BENCHMARK(BM_SearchOneWord);
CATALOGUE_BENCHMARK(BM_SearchNoMatch);
CATALOGUE_BENCHMARK(BM_SearchCategory);
CATALOGUE_BENCHMARK(BM_SearchSortTrending);
CATALOGUE_BENCHMARK(BM_SearchSortNewest);
CATALOGUE_BENCHMARK(BM_SearchSortMostDownloaded);
CATALOGUE_BENCHMARK(BM_SearchSortHighestRated);
CATALOGUE_BENCHMARK(BM_SearchSortName);
CATALOGUE_BENCHMARK(BM_Discover);
CATALOGUE_BENCHMARK(BM_PackDetail);

// Only the large catalogue, with 60 iterations, so that the 95th percentile rests on more than the
// one or two slowest calls.
#define BESIDE_LIKE_BENCHMARK(name) \
  BENCHMARK(name)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(60)

BESIDE_LIKE_BENCHMARK(BM_SearchOneWordBesideLike);
BESIDE_LIKE_BENCHMARK(BM_SearchFilteredBesideLike);
BESIDE_LIKE_BENCHMARK(BM_DiscoverBesideLike);
BESIDE_LIKE_BENCHMARK(BM_PackDetailBesideLike);

}  // namespace
