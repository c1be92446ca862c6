/*
 * Checks which folder is chosen for the application's data from a set of environment variables.
 * Each test passes `resolve_app_data_root` a lookup over its own map, so the real environment
 * plays no part and tests cannot disturb one another.
 */
#include "app/data_root.h"

#include <map>

#include <gtest/gtest.h>

namespace tamber {
namespace {

// The lookup owns its copy of the map and can outlive the argument. An unset variable gives
// `nullopt` and one set to nothing gives an empty string.
EnvironmentLookup environment(std::map<std::string, std::string, std::less<>> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(DataRoot, FollowsTheVariablesInOrder) {
  struct Case {
    const char* name;
    std::map<std::string, std::string, std::less<>> variables;
    const char* root;
  };
  // The explicit folder is used as it is, while the other two get `app.tamber.desktop` appended.
  // Normalising keeps a trailing slash: `/tmp/a/../t/` becomes `/tmp/t/`.
  const Case kCases[] = {
      {"explicit", {{"TAMBER_DATA_DIR", "/tmp/t"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/tmp/t"},
      {"explicit normalised", {{"TAMBER_DATA_DIR", "/tmp/a/../t/"}}, "/tmp/t/"},
      {"empty explicit ignored", {{"TAMBER_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}}, "/x/app.tamber.desktop"},
      {"xdg", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/app.tamber.desktop"},
      {"relative xdg ignored", {{"XDG_DATA_HOME", "x"}, {"HOME", "/h"}}, "/h/.local/share/app.tamber.desktop"},
      {"home", {{"HOME", "/h"}}, "/h/.local/share/app.tamber.desktop"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto root = resolve_app_data_root(environment(c.variables));
    ASSERT_TRUE(root) << root.error().message;
    EXPECT_EQ(root->string(), c.root);
  }
}

// A relative explicit folder is accepted, unlike a relative `XDG_DATA_HOME`, which is skipped.
// Only the last part is compared because the rest depends on the working directory.
TEST(DataRoot, RelativeExplicitRootBecomesAbsolute) {
  const auto root = resolve_app_data_root(environment({{"TAMBER_DATA_DIR", "data"}}));
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->is_absolute());
  EXPECT_EQ(root->filename(), "data");
}

TEST(DataRoot, FailsWithoutAnyFolder) {
  const auto root = resolve_app_data_root(environment({}));
  ASSERT_FALSE(root);
  EXPECT_EQ(root.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(root.error().message, "Tamber could not locate your Windows application-data folder.");
  // The message is for the user; the log gets a detail of its own.
  EXPECT_TRUE(root.error().log_detail);
}

}  // namespace
}  // namespace tamber
