/*
 * Checks how launch arguments become options or an error text, and how application setup picks its
 * data folder. Setup reads environment variables through a function the caller passes in, so the
 * tests choose the folder without touching the real environment. Failures come back as values,
 * which the tests inspect before using a result.
 */
#include "app/app_entry.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

std::expected<LaunchOptions, std::string> parse(std::vector<std::string_view> arguments) {
  return parse_launch_options(arguments);
}

TEST(AppEntry, ReadsTheCommandLine) {
  const auto plain = parse({});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->host, HostChoice::Desktop);

  const auto headless = parse({"--headless", "--port", "8123"});
  ASSERT_TRUE(headless);
  EXPECT_EQ(headless->host, HostChoice::Headless);
  EXPECT_EQ(headless->port, 8123);

  EXPECT_TRUE(parse({"--version"})->print_version);
}

TEST(AppEntry, RefusesWhatItDoesNotKnow) {
  // A port needs a value that is a whole number in range: 70000 is above 65535, the highest port,
  // and 80x has text left over after its digits.
  for (const auto& arguments : std::vector<std::vector<std::string_view>>{
           {"--port"}, {"--port", "x"}, {"--port", "70000"}, {"--port", "-1"}, {"--port", "80x"}, {"--verbose"}}) {
    EXPECT_FALSE(parse(arguments));
  }
  EXPECT_EQ(parse({"--verbose"}).error(),
            "tamber: unknown argument '--verbose'\nusage: tamber [--headless] [--port N] [--version]");
}

TEST(AppEntry, BuildsTheConfigurationOnItsOwnThread) {
  const auto context = build_app_context_on_config_thread(AssetTable({}, ""));
  ASSERT_TRUE(context);
  EXPECT_EQ(context->identifier, "app.tamber.desktop");
}

TEST(AppEntry, SetupCreatesTheFoldersUnderTheRoot) {
  testing::TempDir dir;
  const auto root = dir.path() / "data";
  // Answering just this one variable keeps setup inside the temporary folder, which is removed
  // with `dir`.
  const auto setup = setup_application([&](const char* name) -> std::optional<std::string> {
    if (std::string_view(name) == "TAMBER_DATA_DIR") return root.string();
    return std::nullopt;
  });
  ASSERT_TRUE(setup) << setup.error().message;
  EXPECT_EQ(setup->paths.root, root);
  EXPECT_TRUE(std::filesystem::is_directory(root / "packs" / "created"));
}

TEST(AppEntry, SetupFailsWithoutAFolder) {
  const auto setup = setup_application([](const char*) -> std::optional<std::string> { return std::nullopt; });
  ASSERT_FALSE(setup);
  EXPECT_EQ(setup.error().message, "Tamber could not locate your Windows application-data folder.");
}

}  // namespace
}  // namespace tamber
