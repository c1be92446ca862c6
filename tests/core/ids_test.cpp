/*
 * Checks that random and sequential id sources both give version 4 UUID texts. The sequential one
 * makes ids predictable for tests.
 */
#include "core/ids.h"

#include <regex>
#include <set>

#include <gtest/gtest.h>

namespace tamber {
namespace {

// The third group must start with 4, and the fourth with 8, 9, a or b.
const std::regex kUuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

TEST(Ids, RandomIdsAreDistinctVersion4Texts) {
  RandomIdSource ids;
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = ids.new_id();
    EXPECT_TRUE(std::regex_match(id, kUuidV4)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Ids, VersionAndVariantBitsAreForced) {
  std::uint8_t bytes[16];
  std::fill(std::begin(bytes), std::end(bytes), 0xFF);
  // With all bits set, only the forced ones can differ: ffff becomes 4fff, then bfff.
  EXPECT_EQ(format_uuid_v4(bytes), "ffffffff-ffff-4fff-bfff-ffffffffffff");
}

TEST(Ids, SequenceIsWellFormedAndOrdered) {
  SequenceIdSource ids;
  EXPECT_EQ(ids.new_id(), "00000000-0000-4000-8000-000000000001");
  const std::string second = ids.new_id();
  EXPECT_EQ(second, "00000000-0000-4000-8000-000000000002");
  EXPECT_TRUE(std::regex_match(second, kUuidV4));
}

}  // namespace
}  // namespace tamber
