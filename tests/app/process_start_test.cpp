// The program itself, started as a process over a fresh data root.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "store/database.h"
#include "store/migrations.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tamber {
namespace {

namespace fs = std::filesystem;

struct Finished {
  int status = -1;
  std::string output;  // standard output and error
};

/// Runs the `tamber` built beside this test binary with TAMBER_DATA_DIR set,
/// no display unless `environment` names one, and `environment` added.
std::optional<Finished> run_tamber(const fs::path& data_root, std::vector<std::string> arguments,
                                   std::vector<std::string> environment = {}) {
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "tamber";
  if (!fs::exists(program)) return std::nullopt;
  environment.push_back("TAMBER_DATA_DIR=" + data_root.string());
  environment.push_back("TAMBER_TOKEN=test");
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    if (variable.starts_with("TAMBER_") || variable.starts_with("DISPLAY=") ||
        variable.starts_with("WAYLAND_DISPLAY=") || variable.starts_with("LD_"))
      continue;
    environment.emplace_back(variable);
  }
  arguments.insert(arguments.begin(), program.string());
  std::vector<char*> argv, envp;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::array<int, 2> pipe_ends{};
  if (::pipe(pipe_ends.data()) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  Finished finished;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) finished.output.append(buffer, n);
  ::close(pipe_ends[0]);
  ::waitpid(pid, &finished.status, 0);
  return finished;
}

// The headless host runs for --headless, whatever the display, and wherever no
// display is set; its failed start ends the process with its own line.
TEST(ProcessStart, DatabaseThatIsATextFileEndsTheProcess) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
  };
  const Case cases[] = {
      {"--headless", {"--headless", "--port", "0"}, {}},
      {"--headless with a display set", {"--port", "0", "--headless"}, {"DISPLAY=:97", "WAYLAND_DISPLAY=wayland-97"}},
      {"no display", {"--port", "0"}, {}},
      {"empty display names", {}, {"DISPLAY=", "WAYLAND_DISPLAY="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    testing::write_file(dir / "data/db/lumekits.sqlite3", "a text file standing in for the database\n");
    const auto finished = run_tamber(dir / "data", c.arguments, c.environment);
    if (!finished) GTEST_SKIP() << "the tamber program is not built beside the tests";
    ASSERT_TRUE(WIFEXITED(finished->status));
    EXPECT_NE(WEXITSTATUS(finished->status), 0);
    // Nothing is logged yet, so the printed line names the file and the engine's reason.
    const std::string expected =
        "error while running Tamber: The local application database could not be updated. (file is not a database "
        "(code 26) in the database file " + (dir / "data/db/lumekits.sqlite3").string() + ")";
    EXPECT_NE(finished->output.find(expected), std::string::npos) << finished->output;
    EXPECT_TRUE(fs::is_empty(dir / "data/logs"));
  }
}

// `tamber` is started for every window-less run: what it loads before it
// hands over must not include the window toolkit.
TEST(ProcessStart, TheLauncherLinksNoWindowToolkit) {
  testing::TempDir dir;
  // The dynamic loader lists what the program needs and ends without running it.
  const auto finished = run_tamber(dir / "data", {"--headless"}, {"LD_TRACE_LOADED_OBJECTS=1"});
  if (!finished) GTEST_SKIP() << "the tamber program is not built beside the tests";
  EXPECT_NE(finished->output.find("libc.so"), std::string::npos) << finished->output;
  for (const char* library : {"libgtk", "libgdk", "libwebkit2gtk", "libjavascriptcore", "libglib"}) {
    EXPECT_EQ(finished->output.find(library), std::string::npos) << library << " in\n" << finished->output;
  }
  EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST(ProcessStart, DatabaseOfANewerSchemaIsRefusedAndLeftAlone) {
  testing::TempDir dir;
  const fs::path db_folder = dir / "data/db";
  {
    auto db = open_database(db_folder);
    ASSERT_TRUE(db);
    ASSERT_TRUE(run_migrations(*db, SystemClock()));
    ASSERT_TRUE(db->execute("INSERT INTO schema_migrations (version, name, applied_at) "
                            "VALUES (3, 'later', '2027-01-01T00:00:00.000Z')"));
  }
  const std::string before = testing::read_file(db_folder / "lumekits.sqlite3");
  const auto finished = run_tamber(dir / "data", {"--headless", "--port", "0"});
  if (!finished) GTEST_SKIP() << "the tamber program is not built beside the tests";
  ASSERT_TRUE(WIFEXITED(finished->status));
  EXPECT_NE(WEXITSTATUS(finished->status), 0);
  EXPECT_NE(finished->output.find("error while running Tamber: This database was made by a newer version of "
                                        "Tamber. (" + (db_folder / "lumekits.sqlite3").string() +
                                        ": schema version 3 is newer than version 2, the newest this program knows) Install the newer version of "
                                        "Tamber again; the database was left as it is."),
            std::string::npos)
      << finished->output;
  EXPECT_EQ(testing::read_file(db_folder / "lumekits.sqlite3"), before);
}

}  // namespace
}  // namespace tamber
