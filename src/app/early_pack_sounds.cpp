#include "app/early_pack_sounds.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <system_error>

namespace tamber {
namespace {

// The packs to make and the next one a worker takes; shared by the workers,
// so it outlives whichever of them ends last.
struct SoundWork {
  std::vector<std::pair<std::string, std::promise<PackSounds>>> packs;
  std::atomic<std::size_t> next{0};
};

void make_packs(SoundWork& work, const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    const std::size_t i = work.next.fetch_add(1);
    if (i >= work.packs.size()) return;
    auto& [id, promise] = work.packs[i];
    try {
      promise.set_value(make_pack_sounds(id));
    } catch (...) {
      promise.set_exception(std::current_exception());  // met again where the pack is taken
    }
  }
}

}  // namespace

EarlyPackSounds::EarlyPackSounds(const std::vector<std::string>& pack_ids) {
  auto work = std::make_shared<SoundWork>();
  for (const std::string& id : pack_ids) {
    if (started_.contains(id)) continue;
    std::promise<PackSounds> promise;
    started_.emplace(id, promise.get_future());
    work->packs.emplace_back(id, std::move(promise));
  }
  const std::size_t workers =
      std::min<std::size_t>(work->packs.size(), std::max(1U, std::thread::hardware_concurrency()));
  try {
    for (std::size_t i = 0; i < workers; ++i) {
      workers_.emplace_back([work](std::stop_token stop) { make_packs(*work, stop); });
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for: those that started make every pack.
  }
  if (workers_.empty()) started_.clear();  // no thread at all: every pack is made when taken
}

PackSounds EarlyPackSounds::take(std::string_view pack_id) {
  const auto found = started_.find(pack_id);
  if (found == started_.end()) return make_pack_sounds(pack_id);
  PackSounds sounds = found->second.get();
  started_.erase(found);
  return sounds;
}

}  // namespace tamber
