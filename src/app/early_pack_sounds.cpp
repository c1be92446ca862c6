#include "app/early_pack_sounds.h"

#include <exception>
#include <system_error>

namespace tamber {

EarlyPackSounds::EarlyPackSounds(const std::vector<std::string>& pack_ids) {
  std::vector<std::pair<std::string, std::promise<PackSounds>>> work;
  for (const std::string& id : pack_ids) {
    if (started_.contains(id)) continue;
    std::promise<PackSounds> promise;
    started_.emplace(id, promise.get_future());
    work.emplace_back(id, std::move(promise));
  }
  if (work.empty()) return;
  try {
    worker_ = std::jthread([work = std::move(work)](std::stop_token stop) mutable {
      for (auto& [id, promise] : work) {
        if (stop.stop_requested()) return;
        try {
          promise.set_value(make_pack_sounds(id));
        } catch (...) {
          promise.set_exception(std::current_exception());  // met again where the pack is taken
        }
      }
    });
  } catch (const std::system_error&) {
    started_.clear();  // the work went with the failed thread: every pack is made when taken
  }
}

PackSounds EarlyPackSounds::take(std::string_view pack_id) {
  const auto found = started_.find(pack_id);
  if (found == started_.end()) return make_pack_sounds(pack_id);
  PackSounds sounds = found->second.get();
  started_.erase(found);
  return sounds;
}

}  // namespace tamber
