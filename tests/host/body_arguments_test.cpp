#include "host/body_arguments.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(ArgumentsFromJsonBody, AnEmptyBodyIsACallWithoutArguments) {
  const auto arguments = arguments_from_json_body("");
  ASSERT_TRUE(arguments);
  EXPECT_FALSE(arguments->is_bytes());
  EXPECT_EQ(arguments->find("packId"), nullptr);
}

TEST(ArgumentsFromJsonBody, KeepsTheDocument) {
  const auto arguments = arguments_from_json_body(R"({"packId":"neon-city"})");
  ASSERT_TRUE(arguments);
  ASSERT_NE(arguments->find("packId"), nullptr);
  EXPECT_EQ(*arguments->find("packId"), "neon-city");
}

TEST(ArgumentsFromJsonBody, RefusesABodyThatIsNotJson) {
  const auto arguments = arguments_from_json_body(R"({"packId":)");
  ASSERT_FALSE(arguments);
  EXPECT_EQ(arguments.error(), "invalid JSON arguments: EOF while parsing a value at line 1 column 11");
}

}  // namespace
}  // namespace tamber
