// Generated system sounds of the built-in packs: a few decaying harmonic notes
// per event, mixed into 16-bit mono samples at 44,100 Hz. Everything is computed
// in single precision with fixed formulas, so the same pack always gets the same
// bytes and a start with nothing changed rewrites no sound file. Build these
// sources without floating-point contraction (see CMakeLists.txt): a fused
// multiply-add would change the last bits of the samples between machines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tamber {

inline constexpr std::uint32_t kSoundSampleRate = 44100;

/// One note of a generated sound; `frequency` already carries the pitch factor.
struct ToneNote {
  float harmonic2 = 0;
  float harmonic3 = 0;
  float frequency = 0;
  float start = 0;   // seconds from the beginning of the sound
  float length = 0;  // seconds
  float gain = 0;
};

/// The pitch factor of a pack's sounds, from 0.85 to 1.2496, derived from the
/// 32-bit FNV-1a hash of its id so every pack sounds a little different.
float sound_pitch_factor(std::string_view pack_id);

/// Mixes the notes into `sample_count` samples; a note that runs past the end is cut.
std::vector<std::int16_t> synthesize_notes(std::span<const ToneNote> notes, std::size_t sample_count);

}  // namespace tamber
