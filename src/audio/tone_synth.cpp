/*
 * Mixes notes in a float buffer and converts to 16 bits only at the end, so overlapping notes are
 * summed before anything is clamped. synthesize_notes runs add_note for each note and then
 * to_sample for each element. The order of the notes matters to the exact bytes, since float
 * addition rounds at each step.
 */
#include "audio/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace tamber {
namespace {

constexpr float kTwoPi = 6.2831855f;

// Seconds to whole samples, truncated toward zero; a negative time counts as the start.
std::size_t to_samples(float seconds) {
  const float samples = seconds * static_cast<float>(kSoundSampleRate);
  return samples > 0.0f ? static_cast<std::size_t>(samples) : 0;
}

void add_note(const ToneNote& note, std::vector<float>& buffer) {
  const std::size_t first = to_samples(note.start);
  const std::size_t length = to_samples(note.length);
  if (length == 0) return;
  const float angular = note.frequency * kTwoPi;
  const float rate = static_cast<float>(kSoundSampleRate);
  const float length_f = static_cast<float>(length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t j = first + i;
    if (j >= buffer.size()) break;
    const float t = static_cast<float>(i) / rate;
    const float phase = t * angular;
    const float tone =
        std::sin(phase) + note.harmonic2 * std::sin(phase + phase) + note.harmonic3 * std::sin(3.0f * phase);
    // The envelope follows the note's own length: a 0.5 second note rises during its first 0.01
    // seconds and has decayed to about exp(-4), or 0.018, at its end.
    const float u = static_cast<float>(i) / length_f;
    const float attack = std::min(u / 0.02f, 1.0f);
    const float decay = std::exp(-4.0f * u);
    buffer[j] += decay * attack * note.gain * tone * 0.33f;
  }
}

std::int16_t to_sample(float value) {
  const float clamped = std::clamp(value, -1.0f, 1.0f);
  // Full scale stays below the 16-bit limit: 1.0 becomes 27851.95, truncated to 27851.
  const float scaled = std::clamp(clamped * 32767.0f * 0.85f, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(scaled);
}

}  // namespace

float sound_pitch_factor(std::string_view pack_id) {
  std::uint32_t hash = 2166136261u;
  for (const char byte : pack_id) {
    // Without the cast a negative char would sign-extend and disturb the hash's upper bits.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 16777619u;
  }
  const float fraction = static_cast<float>(hash % 1000u) / 1000.0f;
  return fraction * 0.4f + 0.85f;
}

std::vector<std::int16_t> synthesize_notes(std::span<const ToneNote> notes, std::size_t sample_count) {
  std::vector<float> buffer(sample_count, 0.0f);
  for (const ToneNote& note : notes) add_note(note, buffer);
  std::vector<std::int16_t> samples;
  samples.reserve(sample_count);
  for (const float value : buffer) samples.push_back(to_sample(value));
  return samples;
}

}  // namespace tamber
