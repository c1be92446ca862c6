// The five sound files that every built-in pack with a sound scheme carries,
// synthesised at start-up rather than shipped: their paths inside the pack, their
// lengths and the notes of each, before the pack's pitch factor is applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "audio/tone_synth.h"
#include "manifest/words.h"

namespace tamber {

/// A note of the table: `frequency` is the base frequency, before the pitch factor.
using BaseNote = ToneNote;

struct BuiltinSoundFile {
  SoundEvent event;
  std::string_view path;   // pack-relative
  std::size_t sample_count = 0;
  std::span<const BaseNote> notes;
};

/// The five files in writing order: notify, startup, error, menu, connect.
std::span<const BuiltinSoundFile> builtin_sound_files();

/// The samples of one file of the table at the pack's pitch factor.
std::vector<std::int16_t> synthesize_builtin_sound(const BuiltinSoundFile& file, float pitch_factor);

/// The samples of the table's file for `event`; empty for an event the table
/// has no file for (deviceDisconnect, emptyRecycleBin, windowMinimize).
std::vector<std::int16_t> synthesize_sound_event(SoundEvent event, float pitch_factor);

}  // namespace tamber
