/*
 * Holds the note tables of the built-in sounds and turns an entry into samples. Each kFiles entry
 * refers to its notes through a span, so the note arrays must keep static storage. Synthesis
 * copies the notes, scales their frequencies and leaves the mixing to synthesize_notes.
 */
#include "audio/builtin_sounds.h"

#include <array>

namespace tamber {
namespace {

//                                         harmonic2 harmonic3 frequency start length gain
constexpr std::array<BaseNote, 3> kStartup{{{0.3f, 0.12f, 523.3f, 0.0f, 0.5f, 0.8f},
                                            {0.25f, 0.1f, 659.3f, 0.12f, 0.5f, 0.7f},
                                            {0.2f, 0.15f, 784.0f, 0.24f, 0.7f, 0.75f}}};
constexpr std::array<BaseNote, 2> kNotification{{{0.25f, 0.1f, 880.0f, 0.0f, 0.35f, 0.9f},
                                                 {0.2f, 0.08f, 1174.7f, 0.09f, 0.4f, 0.7f}}};
constexpr std::array<BaseNote, 2> kError{{{0.4f, 0.25f, 233.1f, 0.0f, 0.32f, 0.9f},
                                          {0.35f, 0.2f, 220.0f, 0.1f, 0.4f, 0.8f}}};
constexpr std::array<BaseNote, 2> kDeviceConnect{{{0.2f, 0.06f, 659.3f, 0.0f, 0.22f, 0.7f},
                                                  {0.18f, 0.05f, 987.8f, 0.08f, 0.28f, 0.65f}}};
constexpr std::array<BaseNote, 1> kMenuOpen{{{0.15f, 0.05f, 1318.5f, 0.0f, 0.09f, 0.45f}}};

// The counts are samples at 44,100 Hz and leave room after the last note: startup has 48510, or
// 1.1 seconds, and its last note ends at 0.24 + 0.7 = 0.94 seconds. A longer note needs a larger
// count, or its tail is cut.
constexpr std::array<BuiltinSoundFile, 5> kFiles{{
    {SoundEvent::Notification, "shared/sounds/notify.wav", 26460, kNotification},
    {SoundEvent::Startup, "shared/sounds/startup.wav", 48510, kStartup},
    {SoundEvent::Error, "shared/sounds/error.wav", 26460, kError},
    {SoundEvent::MenuOpen, "shared/sounds/menu.wav", 7056, kMenuOpen},
    {SoundEvent::DeviceConnect, "shared/sounds/connect.wav", 19845, kDeviceConnect},
}};

}  // namespace

std::span<const BuiltinSoundFile> builtin_sound_files() { return kFiles; }

std::vector<std::int16_t> synthesize_builtin_sound(const BuiltinSoundFile& file, float pitch_factor) {
  // Works on a copy because the table is constant and serves every pitch factor.
  std::vector<ToneNote> notes(file.notes.begin(), file.notes.end());
  for (ToneNote& note : notes) note.frequency = note.frequency * pitch_factor;
  return synthesize_notes(notes, file.sample_count);
}

std::vector<std::int16_t> synthesize_sound_event(SoundEvent event, float pitch_factor) {
  for (const BuiltinSoundFile& file : kFiles) {
    if (file.event == event) return synthesize_builtin_sound(file, pitch_factor);
  }
  return {};
}

}  // namespace tamber
