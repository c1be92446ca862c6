/*
 * Checks the two steps behind a synthesized sound: turning a pack id into a pitch factor, and
 * mixing notes into 16-bit samples. The pitch tests compare exact floats derived from the id's
 * hash. The mixing tests mostly use notes of enormous gain, whose silent and clamped samples show
 * where a note begins, ends and is cut off.
 */
#include "audio/tone_synth.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

// The factor is the hash's remainder by 1000, as thousandths, times 0.4 plus 0.85. A remainder of
// 209 gives 0.0836 + 0.85 = 0.9336, which moves 880 Hz to about 821.57 Hz.
TEST(SoundPitchFactor, FollowsTheHashOfThePackId) {
  // "orbital-night" hashes to 3,158,979,209: remainder 209.
  EXPECT_EQ(sound_pitch_factor("orbital-night"), 0.209f * 0.4f + 0.85f);
  EXPECT_NEAR(880.0f * sound_pitch_factor("orbital-night"), 821.57f, 0.01f);
  // The empty id leaves the offset basis 2166136261: remainder 261.
  EXPECT_EQ(sound_pitch_factor(""), 0.261f * 0.4f + 0.85f);
}

TEST(SoundPitchFactor, StaysBetweenItsBounds) {
  float lowest = 2.0f;
  float highest = 0.0f;
  // There are only 1000 possible remainders, so 20000 ids are enough to meet both 0 and 999. The
  // exact comparisons below need both ends to be reached, not just approached.
  for (int i = 0; i < 20000; ++i) {
    const float factor = sound_pitch_factor("pack-" + std::to_string(i));
    lowest = std::min(lowest, factor);
    highest = std::max(highest, factor);
  }
  EXPECT_EQ(lowest, 0.85f);
  EXPECT_EQ(highest, 0.999f * 0.4f + 0.85f);
  EXPECT_NEAR(highest, 1.2496f, 1e-6f);
}

// A note so loud that every sample it touches clamps, which makes its extent visible.
ToneNote loud_note(float start, float length) { return ToneNote{0.0f, 0.0f, 440.0f, start, length, 1e9f}; }

TEST(SynthesizeNotes, PlacesNotesOnTruncatedSampleOffsets) {
  struct Case {
    float start;
    float length;
    std::size_t first_sample;  // the note's own first sample is silent: its attack starts at 0
    std::size_t sample_length;
  };
  // Offsets are seconds times 44100. The first row starts at 0.12 * 44100 = 5292 and lasts 22050
  // samples, so its last sample is 27341 and 27342 is silent again.
  constexpr std::array<Case, 6> kCases{{{0.12f, 0.5f, 5292, 22050},
                                        {0.24f, 0.7f, 10584, 30870},
                                        {0.09f, 0.4f, 3969, 17640},
                                        {0.1f, 0.4f, 4410, 17640},
                                        {0.08f, 0.28f, 3528, 12348},
                                        {0.0f, 0.09f, 0, 3969}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.start);
    const std::array<ToneNote, 1> notes{loud_note(c.start, c.length)};
    // The longest case ends at 10584 + 30870 = 41454, so the buffer leaves room to look past the
    // end of each note.
    const auto samples = synthesize_notes(notes, 60000);
    ASSERT_EQ(samples.size(), 60000u);
    // A note that starts at 0 has no sample before it, and the unsigned index would wrap around.
    if (c.first_sample > 0) {
      EXPECT_EQ(samples[c.first_sample - 1], 0);
    }
    EXPECT_EQ(samples[c.first_sample], 0);
    EXPECT_NE(samples[c.first_sample + 1], 0);
    EXPECT_NE(samples[c.first_sample + c.sample_length - 1], 0);
    EXPECT_EQ(samples[c.first_sample + c.sample_length], 0);
  }
}

TEST(SynthesizeNotes, ClampsToTheHeadroomLimit) {
  // A tenth of a second at 440 Hz holds 44 full waves, so the clamp is met on both sides.
  const std::array<ToneNote, 1> notes{loud_note(0.0f, 0.1f)};
  const auto samples = synthesize_notes(notes, 4410);
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  EXPECT_EQ(*high, 27851);
  EXPECT_EQ(*low, -27851);
}

TEST(SynthesizeNotes, CutsNotesAtTheEndAndSkipsEmptyOnes) {
  const std::array<ToneNote, 3> notes{loud_note(0.0f, 1.0f),     // runs far past the end
                                      loud_note(0.5f, 0.0f),     // no samples at all
                                      loud_note(-0.1f, 0.001f)}; // a negative start counts from 0
  const auto samples = synthesize_notes(notes, 100);
  EXPECT_EQ(samples.size(), 100u);
  // The first note alone reaches this far: the second is empty and the third covers about 44
  // samples.
  EXPECT_NE(samples[99], 0);
  EXPECT_TRUE(synthesize_notes(notes, 0).empty());
}

TEST(SynthesizeNotes, AddsOverlappingNotesAndIsDeterministic) {
  const ToneNote soft{0.25f, 0.1f, 880.0f, 0.0f, 0.35f, 0.9f};
  const std::array<ToneNote, 1> one{soft};
  // Identical notes are in phase, so their sum is nowhere quieter than one alone, even where it
  // clamps.
  const std::array<ToneNote, 2> two{soft, soft};
  const auto single = synthesize_notes(one, 15435);
  const auto doubled = synthesize_notes(two, 15435);
  EXPECT_EQ(single, synthesize_notes(one, 15435));
  bool louder = false;
  for (std::size_t i = 0; i < single.size(); ++i) {
    EXPECT_GE(std::abs(doubled[i]), std::abs(single[i]));
    louder = louder || std::abs(doubled[i]) > std::abs(single[i]);
  }
  // The loop would also pass if the second note were ignored; one sample that grew rules that out.
  EXPECT_TRUE(louder);
}

}  // namespace
}  // namespace tamber
