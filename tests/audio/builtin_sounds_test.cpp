/*
 * Checks the sounds that are synthesized rather than loaded. A pack id becomes a pitch factor, the
 * factor and a file entry become samples, and the samples become WAV bytes. The tests follow that
 * path and pin the list's order, the sizes, the peak level and finally the digest of each encoded
 * file.
 */
#include "audio/builtin_sounds.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <gtest/gtest.h>

#include "audio/wav_encoding.h"
#include "core/sha256.h"

namespace tamber {
namespace {

TEST(BuiltinSounds, ListsTheFiveFilesInWritingOrderWithTheirSizes) {
  struct Expected {
    SoundEvent event;
    std::string_view path;
    std::size_t wav_bytes;
  };
  // Each size is 44 header bytes plus two bytes a sample. For notify.wav, 52964 - 44 = 52920
  // bytes, or 26460 samples, which last 0.6 seconds at 44100 a second.
  constexpr std::array<Expected, 5> kExpected{{{SoundEvent::Notification, "shared/sounds/notify.wav", 52964},
                                               {SoundEvent::Startup, "shared/sounds/startup.wav", 97064},
                                               {SoundEvent::Error, "shared/sounds/error.wav", 52964},
                                               {SoundEvent::MenuOpen, "shared/sounds/menu.wav", 14156},
                                               {SoundEvent::DeviceConnect, "shared/sounds/connect.wav", 39734}}};
  const auto files = builtin_sound_files();
  // The loop below indexes both lists together, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(files.size(), kExpected.size());
  const float pitch = sound_pitch_factor("orbital-night");
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(kExpected[i].path);
    EXPECT_EQ(files[i].event, kExpected[i].event);
    EXPECT_EQ(files[i].path, kExpected[i].path);
    const auto samples = synthesize_builtin_sound(files[i], pitch);
    EXPECT_EQ(samples.size(), files[i].sample_count);
    EXPECT_EQ(encode_wav(samples).size(), kExpected[i].wav_bytes);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }));
    // 27851 is the level at which synthesize_notes clamps, so no sample may lie beyond it on
    // either side.
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) <= 27851; }));
  }
}

TEST(BuiltinSounds, SynthesizesByEvent) {
  const float pitch = sound_pitch_factor("quiet-library");
  for (const BuiltinSoundFile& file : builtin_sound_files()) {
    SCOPED_TRACE(file.path);
    // Asking by event must give the same samples as asking by file entry, since both routes name
    // the same sound.
    EXPECT_EQ(synthesize_sound_event(file.event, pitch), synthesize_builtin_sound(file, pitch));
  }
  // No entry in the list has this event, and the answer is then an empty sound.
  EXPECT_TRUE(synthesize_sound_event(SoundEvent::WindowMinimize, pitch).empty());
}

TEST(BuiltinSounds, SameIdSameBytesOtherIdOtherBytes) {
  const BuiltinSoundFile& notify = builtin_sound_files()[0];
  const auto first = synthesize_builtin_sound(notify, sound_pitch_factor("moss-archive"));
  EXPECT_EQ(first, synthesize_builtin_sound(notify, sound_pitch_factor("moss-archive")));
  // The ids differ only through their pitch factors, so two ids that share a factor would also
  // share their sounds.
  EXPECT_NE(first, synthesize_builtin_sound(notify, sound_pitch_factor("orbital-night")));
}

// The bytes of a pack's sounds are part of what a start compares, so they must
// not drift between builds, nor with the thread that makes them.
TEST(BuiltinSounds, KeepTheirExactBytes) {
  const float pitch = sound_pitch_factor("orbital-night");
  // The digests stand in the order of builtin_sound_files() and cover the whole encoded file, so a
  // change to the header, the pitch formula or the synthesis alters them just as a changed note
  // does.
  constexpr std::array<const char*, 5> kDigests{{
      "dc1c9dfd3c8e5638f1b4e5a1a0c1d7dc475580e9d890f62e448f33270f49aa19",
      "718271c24007fa03f6a346cb12b68b0033b7672855a692112777da51cbf34b7d",
      "870165b1bb8407c7fce33d20fc93983de2e98254c198cf09be7b5bf42ff383d0",
      "547136bfabd9f9fbcc308db14e30579d2563cf68fa025610486156718fd821cc",
      "f13e1fd5cc7ded92d2db4f5d8821f9385e070ad6a0c7081ac39feebad8759b58",
  }};
  for (std::size_t i = 0; i < kDigests.size(); ++i) {
    const BuiltinSoundFile& file = builtin_sound_files()[i];
    SCOPED_TRACE(file.path);
    EXPECT_EQ(sha256_hex(encode_wav(synthesize_builtin_sound(file, pitch))), kDigests[i]);
  }
}

}  // namespace
}  // namespace tamber
