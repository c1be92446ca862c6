/*
 * Pins down how a start's key is made and checked: a random source fills sixteen bytes, Z85 turns
 * them into text, and later keys are compared with it. The source is passed in, so tests can fix
 * its bytes or make it fail.
 */
#include "app/invoke_key.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(InvokeKey, EncodesTheZ85ReferenceVector) {
  // The test vector of ZeroMQ RFC 32.
  const std::uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  // Zero groups keep all five characters. The largest group, 4294967295, has the base-85 digits
  // 82, 23, 54, 12, 0, giving "%nSc0".
  const std::uint8_t extremes[] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85_encode(extremes), "00000%nSc0");
}

TEST(InvokeKey, IsTwentyZ85CharactersFromSixteenBytes) {
  const RandomSource counting = [](std::span<std::uint8_t> buffer) {
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 17);
    // Answering false for any other size makes the key fail if it asks for more or fewer bytes.
    return buffer.size() == 16;
  };
  const auto key = new_invoke_key(counting);
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, z85_encode(std::array<std::uint8_t, 16>{0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204,
                                                          221, 238, 255}));
  EXPECT_EQ(key->size(), 20u);
}

TEST(InvokeKey, TwoStartsGiveTwoKeys) {
  const auto first = new_invoke_key(system_random_source());
  const auto second = new_invoke_key(system_random_source());
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  for (const char c : *first) {
    EXPECT_NE(std::string_view("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#")
                  .find(c),
              std::string_view::npos);
  }
}

TEST(InvokeKey, AFailingSourceStopsTheStart) {
  // The buffer stays unfilled, so an error must come back, not a key encoded from it.
  const auto key = new_invoke_key([](std::span<std::uint8_t>) { return false; });
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().code, ErrorCode::Internal);
  EXPECT_EQ(key.error().message, "The system's random source did not answer.");
}

TEST(InvokeKey, MatchesOnlyTheWholeKey) {
  EXPECT_TRUE(invoke_key_matches("abcdefghij0123456789", "abcdefghij0123456789"));
  EXPECT_FALSE(invoke_key_matches("abcdefghij0123456789", "abcdefghij012345678"));
  EXPECT_FALSE(invoke_key_matches("abcdefghij0123456789", "abcdefghij012345678X"));
  EXPECT_FALSE(invoke_key_matches("abcdefghij0123456789", ""));
  // Equal but empty strings are still refused, so an empty key never matches.
  EXPECT_FALSE(invoke_key_matches("", ""));
}

}  // namespace
}  // namespace tamber
