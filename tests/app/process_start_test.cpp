// The program itself, started as a process over a fresh data root.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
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

fs::path built_tamber() { return fs::read_symlink("/proc/self/exe").parent_path() / "tamber"; }

/// The environment of a run: TAMBER_DATA_DIR set, no display unless
/// `environment` names one, and `environment` added.
std::vector<std::string> environment_for(const fs::path& data_root, std::vector<std::string> environment) {
  environment.push_back("TAMBER_DATA_DIR=" + data_root.string());
  environment.push_back("TAMBER_TOKEN=test");
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    if (variable.starts_with("TAMBER_") || variable.starts_with("DISPLAY=") ||
        variable.starts_with("WAYLAND_DISPLAY=") || variable.starts_with("LD_"))
      continue;
    environment.emplace_back(variable);
  }
  return environment;
}

/// Starts the `tamber` built beside this test binary with `arguments`, its
/// standard output (and its error output when `errors_too`) into a pipe whose
/// reading end is answered; nothing when it could not be started.
std::optional<std::pair<pid_t, int>> spawn_tamber(const fs::path& data_root, std::vector<std::string> arguments,
                                                  std::vector<std::string> environment, bool errors_too) {
  const fs::path program = built_tamber();
  if (!fs::exists(program)) return std::nullopt;
  environment = environment_for(data_root, std::move(environment));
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
  if (errors_too) posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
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
  return std::pair(pid, pipe_ends[0]);
}

/// Runs `tamber` to its end (see spawn_tamber), with both outputs kept.
std::optional<Finished> run_tamber(const fs::path& data_root, std::vector<std::string> arguments,
                                   std::vector<std::string> environment = {}) {
  const auto started = spawn_tamber(data_root, std::move(arguments), std::move(environment), true);
  if (!started) return std::nullopt;
  const auto [pid, output] = *started;
  Finished finished;
  char buffer[512];
  for (ssize_t n; (n = ::read(output, buffer, sizeof buffer)) > 0;) finished.output.append(buffer, n);
  ::close(output);
  ::waitpid(pid, &finished.status, 0);
  return finished;
}

/// `tamber` running over a data folder until stopped, with the first line it
/// wrote (the ready line, or why it stopped); a SIGKILL at the end of the test
/// if it is still running.
class RunningTamber {
 public:
  explicit RunningTamber(const fs::path& data_root,
                         std::vector<std::string> arguments = {"--headless", "--port", "0"}) {
    const auto started = spawn_tamber(data_root, std::move(arguments), {}, true);
    if (!started) return;
    pid_ = started->first;
    for (char c = 0; ::read(started->second, &c, 1) == 1 && c != '\n';) ready_line_ += c;
    ::close(started->second);
  }
  ~RunningTamber() {
    if (pid_ > 0) stop(SIGKILL);
  }
  RunningTamber(const RunningTamber&) = delete;
  RunningTamber& operator=(const RunningTamber&) = delete;

  /// Whether the program said it serves.
  bool ready() const { return ready_line_.starts_with("Tamber headless at http://127.0.0.1:"); }
  const std::string& ready_line() const { return ready_line_; }
  /// Stops the program with `signal` and answers how it ended.
  int stop(int signal) {
    ::kill(pid_, signal);
    return wait();
  }
  /// Waits for the program to end by itself.
  int wait() {
    int status = -1;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  std::string ready_line_;
};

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

// A second start on a data folder in use stops before it touches anything:
// what the first one has in its temporary folder and a snapshot folder it has
// not stored yet stay, and the first one goes on serving.
TEST(ProcessStart, ASecondStartOnAFolderInUseStopsAndTouchesNothing) {
  if (!fs::exists(built_tamber())) GTEST_SKIP() << "the tamber program is not built beside the tests";
  testing::TempDir dir;
  const fs::path data = dir / "data";
  RunningTamber first(data);
  ASSERT_TRUE(first.ready()) << first.ready_line();
  testing::write_file(data / "temp/import-1/manifest.json", "being imported");
  const std::string unstored = "00000000-0000-4000-8000-00000000c0ff";
  testing::write_file(data / "snapshots" / unstored / "previous-wallpaper.bmp", "being written");
  // No file in the folder holds it: a lock file deleted and made again (as an
  // export over it once did) lets no second program in.
  fs::remove(data / "tamber.lock");
  testing::write_file(data / "tamber.lock", "");

  const std::vector<std::string> kStarts[] = {{"--headless", "--port", "0"}, {}};
  for (const auto& arguments : kStarts) {
    RunningTamber second(data, arguments);
    EXPECT_EQ(second.ready_line(), "error while running Tamber: Tamber is already running with the data folder " +
                                       data.string() +
                                       ". Use the Tamber that is open, or close it before starting Tamber again.");
    const int status = second.ready() ? second.stop(SIGKILL) : second.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
  }
  EXPECT_EQ(testing::read_file(data / "temp/import-1/manifest.json"), "being imported");
  EXPECT_EQ(testing::read_file(data / "snapshots" / unstored / "previous-wallpaper.bmp"), "being written");
  const int status = first.stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The hold on the folder goes with the process, however it ends.
TEST(ProcessStart, StartsAgainAfterANormalStopAndAfterAKill) {
  if (!fs::exists(built_tamber())) GTEST_SKIP() << "the tamber program is not built beside the tests";
  testing::TempDir dir;
  for (const int signal : {SIGTERM, SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    RunningTamber running(dir / "data");
    ASSERT_TRUE(running.ready()) << running.ready_line();
    running.stop(signal);
  }
}

TEST(ProcessStart, ProgramsOnDifferentDataFoldersRunSideBySide) {
  if (!fs::exists(built_tamber())) GTEST_SKIP() << "the tamber program is not built beside the tests";
  testing::TempDir dir;
  RunningTamber one(dir / "one");
  RunningTamber two(dir / "two");
  EXPECT_TRUE(one.ready()) << one.ready_line();
  EXPECT_TRUE(two.ready()) << two.ready_line();
  EXPECT_NE(one.ready_line(), two.ready_line());
  EXPECT_EQ(one.stop(SIGTERM), 0);
  EXPECT_EQ(two.stop(SIGTERM), 0);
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
