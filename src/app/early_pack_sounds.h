// The sounds of built-in packs that a start will have to write, made ahead on
// a worker thread while the packs before them are laid out, validated and
// stored. Seeding takes each pack's sounds when it reaches the pack.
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
  /// Starts making the sounds of `pack_ids`, in that order, on one worker
  /// thread; when no thread can be had, each is made when it is taken.
  explicit EarlyPackSounds(const std::vector<std::string>& pack_ids);
  /// Stops the worker after the pack it is making.
  ~EarlyPackSounds() = default;
  EarlyPackSounds(EarlyPackSounds&&) = default;
  EarlyPackSounds& operator=(EarlyPackSounds&&) = delete;
  EarlyPackSounds(const EarlyPackSounds&) = delete;
  EarlyPackSounds& operator=(const EarlyPackSounds&) = delete;

  /// The pack's sounds: waits for them when they were started, makes them here otherwise.
  PackSounds take(std::string_view pack_id);

 private:
  std::map<std::string, std::future<PackSounds>, std::less<>> started_;
  std::jthread worker_;  // last, so it stops before the futures go
};

}  // namespace tamber
