// The headless program itself, started as `tamber --headless` over a fresh
// data root and stopped as a user stops it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "store/database.h"
#include "support/temp_dir.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace tamber {
namespace {

namespace fs = std::filesystem;

// After SIGTERM every row is in the database file itself: a copy of that file
// alone, without its write-ahead log, holds the built-in catalogue.
TEST(HeadlessApp, LeavesAllDataInTheDatabaseFileAfterANormalStop) {
  // The link leads to the running test binary, so the program is found beside it whatever the
  // working directory.
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "tamber";
  if (!fs::exists(program)) GTEST_SKIP() << "the tamber program is not built beside the tests";
  testing::TempDir dir;
  std::vector<std::string> environment{"TAMBER_DATA_DIR=" + (dir / "data").string(), "TAMBER_TOKEN=test"};
  // The caller's own TAMBER_ variables are left out, so that only the two set above reach the
  // program.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with("TAMBER_")) environment.emplace_back(*entry);
  }
  std::vector<std::string> arguments{program.string(), "--headless", "--port", "0"};
  // These arrays point into the strings above, which must not be added to or moved until the
  // program has been spawned; each ends with a null pointer.
  std::vector<char*> argv, envp;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::array<int, 2> out{};
  ASSERT_EQ(::pipe(out.data()), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child writes its standard output into the pipe. The parent must close its own copy of the
  // write end after spawning, or the read below would never see the end if the child died without
  // printing a line.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string line;
  for (char c = 0; ::read(out[0], &c, 1) == 1 && c != '\n';) line += c;
  ::close(out[0]);
  ASSERT_TRUE(line.starts_with("Tamber headless at http://127.0.0.1:")) << line;
  // Port 0 let the system choose, so the real number is read from behind the last colon.
  const int port = std::stoi(line.substr(line.rfind(':') + 1));

  httplib::Client client("127.0.0.1", port);
  const auto answer = client.Post("/ipc/app_bootstrap", {{"X-Tamber-Token", "test"}}, "{}", "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);

  ::kill(pid, SIGTERM);
  int status = -1;
  ::waitpid(pid, &status, 0);
  // A process killed by the signal does not count as exited, so the program has to handle SIGTERM
  // and return 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  fs::create_directories(dir / "copy");
  fs::copy_file(dir / "data/db/lumekits.sqlite3", dir / "copy/lumekits.sqlite3");
  auto db = Database::open(dir / "copy/lumekits.sqlite3");
  ASSERT_TRUE(db);
  auto count = db->prepare("SELECT COUNT(*) FROM packs");
  ASSERT_TRUE(count);
  ASSERT_TRUE(count->step().value_or(false));
  EXPECT_GT(count->column_int64(0).value_or(0), 0);
}

}  // namespace
}  // namespace tamber
