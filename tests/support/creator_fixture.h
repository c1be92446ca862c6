// A fixture for the creator's command tests: the command fixture with helpers
// to make projects, read their rows and check rejections.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/command_fixture.h"
#include "support/temp_dir.h"

namespace tamber::testing {

class CreatorTest : public CommandTest {
 protected:
  /// `creator_create` with the name; the new project's JSON.
  nlohmann::json create(const std::string& name);
  /// The project's folder under packs/created.
  std::filesystem::path folder_of(const std::string& id) const;
  /// A file of the test's own, outside the data root, holding `bytes`.
  std::filesystem::path outside_file(const std::string& name, const std::string& bytes);
  /// The rejection of a call that must fail with this code and message.
  void expect_error(const CommandReply& reply, std::string_view code, std::string_view message);

  TempDir work_;
};

}  // namespace tamber::testing
