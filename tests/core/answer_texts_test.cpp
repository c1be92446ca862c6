/*
 * Checks a store that keeps large string buffers for reuse, so that a later answer can be written
 * without a new allocation. A text is taken, filled and moved back; made() counts the large ones
 * created and kept() those waiting. Reuse is proved by comparing data() pointers.
 */
#include "core/answer_texts.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tamber {
namespace {

// Large enough that half of it still counts as a large text.
constexpr std::size_t kLarge = 4 * kSmallestKeptAnswerText;

TEST(AnswerTexts, WritesTheNextLargeAnswerIntoTheTextGivenBack) {
  AnswerTexts texts;
  std::string first = texts.take(kLarge);
  EXPECT_GE(first.capacity(), kLarge);
  first.assign(kLarge, 'x');
  const char* memory = first.data();
  texts.give_back(std::move(first));
  EXPECT_EQ(texts.kept(), 1u);

  const std::string second = texts.take(kLarge / 2);
  EXPECT_EQ(second.data(), memory);
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(texts.made(), 1u);
  EXPECT_EQ(texts.kept(), 0u);
}

TEST(AnswerTexts, TakesTheSmallestKeptTextWithRoomAndMakesOneWhenNoneHasIt) {
  AnswerTexts texts;
  std::string small = texts.take(kLarge);
  std::string big = texts.take(2 * kLarge);
  const char* big_memory = big.data();
  texts.give_back(std::move(big));
  texts.give_back(std::move(small));
  EXPECT_EQ(texts.made(), 2u);

  // The smaller text is one character short, so the bigger one must be handed out. The next
  // request fits neither, which makes a third.
  const std::string wide = texts.take(kLarge + 1);
  EXPECT_EQ(wide.data(), big_memory);
  const std::string wider = texts.take(3 * kLarge);
  EXPECT_GE(wider.capacity(), 3 * kLarge);
  EXPECT_EQ(texts.made(), 3u);
  EXPECT_EQ(texts.kept(), 1u);  // the smaller one, not taken
}

TEST(AnswerTexts, KeepsNeitherSmallTextsNorMoreThanAFewLargeOnes) {
  AnswerTexts texts;
  texts.give_back(std::string(kSmallestKeptAnswerText - 1, 'x'));
  EXPECT_EQ(texts.kept(), 0u);
  // A small answer is written into a text of its own, never a kept large one.
  texts.give_back(texts.take(kLarge));
  const std::string small = texts.take(100);
  EXPECT_EQ(texts.kept(), 1u);
  EXPECT_EQ(texts.made(), 1u);

  std::vector<std::string> taken;
  // All are taken before any is given back, and each needs more room than the one text kept, so
  // every call makes a new one.
  for (std::size_t i = 0; i < kMostKeptAnswerTexts + 2; ++i) taken.push_back(texts.take(kLarge * (i + 2)));
  for (std::string& text : taken) texts.give_back(std::move(text));
  EXPECT_EQ(texts.kept(), kMostKeptAnswerTexts);
  // The largest are the ones kept.
  const std::string largest = texts.take(kLarge * (kMostKeptAnswerTexts + 3));
  // The count is unchanged, so the biggest text was still there to be reused.
  EXPECT_EQ(texts.made(), 1u + kMostKeptAnswerTexts + 2);

  texts.let_go();
  EXPECT_EQ(texts.kept(), 0u);
}

TEST(AnswerTexts, TakesAndGivesBackFromSeveralThreads) {
  AnswerTexts texts;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&texts] {
      for (int i = 0; i < 200; ++i) {
        std::string text = texts.take(kLarge);
        text.assign(kLarge, 'x');
        texts.give_back(std::move(text));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // At most four texts are out at once. This also needs kMostKeptAnswerTexts to be at least 4,
  // since a dropped text would have to be made again.
  EXPECT_LE(texts.made(), 4u);
  EXPECT_LE(texts.kept(), 4u);
}

}  // namespace
}  // namespace tamber
