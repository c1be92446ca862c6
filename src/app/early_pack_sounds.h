// The sounds of built-in packs that a start will have to write, made ahead on
// worker threads while the database opens and the packs before them are laid
// out, validated and stored. Seeding takes each pack's sounds when it reaches
// the pack.
#pragma once

#include <future>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/builtin_pack_files.h"

namespace tamber {

class EarlyPackSounds {
 public:
  /// Starts making the sounds of `pack_ids` on one worker per core (at most
  /// one per pack), each worker taking the next pack in order; when no thread
  /// can be had, each pack is made when it is taken.
  explicit EarlyPackSounds(const std::vector<std::string>& pack_ids);
  /// Stops the workers after the packs they are making.
  ~EarlyPackSounds() = default;
  EarlyPackSounds(EarlyPackSounds&&) = default;
  EarlyPackSounds& operator=(EarlyPackSounds&&) = delete;
  EarlyPackSounds(const EarlyPackSounds&) = delete;
  EarlyPackSounds& operator=(const EarlyPackSounds&) = delete;

  /// The pack's sounds: waits for them when they were started, makes them here otherwise.
  PackSounds take(std::string_view pack_id);

 private:
  std::map<std::string, std::future<PackSounds>, std::less<>> started_;
  std::vector<std::jthread> workers_;  // last, so they stop before the futures go
};

}  // namespace tamber
