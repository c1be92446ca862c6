/*
 * Builds on the command fixture to create projects through the command itself, locate their
 * folders, write input files and check the JSON of a rejection.
 */
#include "support/creator_fixture.h"

#include <fstream>

#include "json/value.h"

namespace tamber::testing {

nlohmann::json CreatorTest::create(const std::string& name) { return answer("creator_create", {{"name", name}}); }

std::filesystem::path CreatorTest::folder_of(const std::string& id) const { return test_.paths().created / id; }

std::filesystem::path CreatorTest::outside_file(const std::string& name, const std::string& bytes) {
  const std::filesystem::path file = work_.path() / "chosen" / name;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the caller gets the path.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

void CreatorTest::expect_error(const CommandReply& reply, std::string_view code, std::string_view message) {
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Rejected) << reply.json;
  const nlohmann::json error = parse_json_value(reply.json).value_or(nlohmann::json());
  EXPECT_EQ(error.value("code", ""), code) << reply.json;
  EXPECT_EQ(error.value("message", ""), message) << reply.json;
}

}  // namespace tamber::testing
