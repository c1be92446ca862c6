#include "app/early_pack_sounds.h"

#include <gtest/gtest.h>

#include "audio/builtin_sounds.h"

namespace tamber {
namespace {

// Sounds made ahead are the sounds made on the spot; a pack not started, or
// taken a second time, is made when asked; sounds never taken hold nothing up.
TEST(EarlyPackSounds, AnswersWhatMakingThemOnTheSpotAnswers) {
  EarlyPackSounds early({"orbital-night", "moss-archive", "orbital-night"});
  const PackSounds expected = make_pack_sounds("moss-archive");
  ASSERT_EQ(expected.size(), builtin_sound_files().size());
  EXPECT_EQ(early.take("moss-archive"), expected);
  EXPECT_EQ(early.take("moss-archive"), expected);
  EXPECT_EQ(early.take("quiet-library"), make_pack_sounds("quiet-library"));
}

TEST(EarlyPackSounds, LeavingWithoutTakingStopsTheWorker) {
  { EarlyPackSounds early({"orbital-night", "neon-terminal", "moss-archive", "retro-circuit"}); }
  EarlyPackSounds none({});
  EXPECT_EQ(none.take("neon-terminal"), make_pack_sounds("neon-terminal"));
}

}  // namespace
}  // namespace tamber
