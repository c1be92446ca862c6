// An install cut off by SIGKILL after any of its steps is undone completely by
// restoring the latest snapshot after a restart: the simulated Windows registry
// and Tamber's documents come back byte for byte. The program under test is
// tests/e2e_host, the application plus a command that installs like
// install_apply and kills its own process after a chosen step.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/installable_packs.h"
#include "support/temp_dir.h"

#ifdef TAMBER_E2E_HOST

namespace tamber {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One run of the headless program over a data folder.
class HostProcess {
 public:
  explicit HostProcess(const fs::path& data_root) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::setenv("TAMBER_DATA_DIR", data_root.c_str(), 1);
      ::setenv("TAMBER_TOKEN", "token", 1);
      ::execl(TAMBER_E2E_HOST, TAMBER_E2E_HOST, "--headless", "--port", "0", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    // "Tamber headless at http://127.0.0.1:<port>/?token=token"
    const auto colon = line.rfind(':');
    if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    EXPECT_GT(port_, 0) << "the host said: " << line;
  }
  ~HostProcess() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  httplib::Result call(const std::string& command, const std::string& body) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60s);
    return client.Post("/ipc/" + command, {{"X-Tamber-Token", "token"}}, body, "application/json");
  }

  /// How the process ended.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    return status;
  }
  /// Asks the program to stop, as the user's session would.
  int stop() {
    ::kill(pid_, SIGTERM);
    return wait();
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  bool ended_ = false;
};

struct LookOnDisk {
  std::string registry;
  std::vector<std::string> documents;
  friend bool operator==(const LookOnDisk&, const LookOnDisk&) = default;
};

LookOnDisk current_setup(const AppPaths& paths) {
  auto state = open_app_state(paths);
  EXPECT_TRUE(state);
  return LookOnDisk{testing::read_file(simulated_registry_file(paths)),
                    state ? testing::app_documents(**state) : std::vector<std::string>{}};
}

// The pack under test changes every kind of thing an install can change.
constexpr std::size_t kSteps = 6;
std::vector<PackComponent> every_kind_of_change() {
  return {testing::wallpaper_component(), testing::accent_component(),     testing::cursor_component(),
          testing::widget_component(),    testing::typography_component(), testing::lock_screen_component()};
}

// A data folder where an earlier look is in place: another pack applied, so
// every registry key and document the install touches already holds a value.
AppPaths prepared_data_folder(const fs::path& root) {
  const AppPaths paths = AppPaths::under(root);
  EXPECT_TRUE(create_app_folders(paths));
  auto state = open_app_state(paths);
  EXPECT_TRUE(state);
  testing::set_system_changes(**state, true);
  PackComponent other_accent = testing::accent_component("#f4f4f4", "earlier-accent");
  testing::store_installable_pack(
      **state, "earlier", "Earlier",
      {testing::wallpaper_component("earlier-wallpaper"), other_accent, testing::cursor_component("earlier-cursors"),
       testing::widget_component("earlier-clock")});
  testing::store_installable_pack(**state, "aurora", "Aurora", every_kind_of_change());
  return paths;
}

// Applies the earlier pack, runs `command` (an install of Aurora that kills
// the process), restarts, restores the latest snapshot and expects the look
// from before the install, byte for byte.
void expect_kill_undone(const std::string& command, const std::string& body) {
  testing::TempDir dir;
  const AppPaths paths = prepared_data_folder(dir.path() / "data");
  {
    HostProcess host(paths.root);
    const auto earlier = host.call("install_apply", R"({"packId":"earlier"})");
    ASSERT_TRUE(earlier);
    ASSERT_EQ(earlier->status, 200) << earlier->body;
    host.stop();
  }
  const LookOnDisk before = current_setup(paths);
  ASSERT_FALSE(before.registry.empty());

  {
    HostProcess host(paths.root);
    const auto cut = host.call(command, body);
    EXPECT_FALSE(cut && cut->status == 200) << cut->body;
    const int status = host.wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
  }
  EXPECT_NE(current_setup(paths), before);

  HostProcess restarted(paths.root);
  const auto restored = restarted.call("snapshot_restore_latest", "{}");
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->status, 200) << restored->body;
  EXPECT_NE(restored->body.find(R"("status":"restored")"), std::string::npos) << restored->body;
  restarted.stop();

  const LookOnDisk after = current_setup(paths);
  EXPECT_EQ(after.registry, before.registry);
  EXPECT_EQ(after.documents, before.documents);
}

TEST(InstallCrash, RestoringTheLatestSnapshotUndoesAnInstallKilledAfterAnyStep) {
  for (std::size_t step = 1; step <= kSteps; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    expect_kill_undone("e2e_install_until_killed", R"({"packId":"aurora","step":)" + std::to_string(step) + "}");
  }
}

// Killed inside a platform step, between two of its registry writes: the
// values it replaced were stored before its first write. The accent step
// writes ten values (1 to 8 the colours, 9 and 10 light/dark mode, which the
// earlier pack set the other way); 11 and 12 are the cursor step's first two.
TEST(InstallCrash, RestoringTheLatestSnapshotUndoesAnInstallKilledBetweenRegistryWrites) {
  for (const int write : {1, 9, 10, 11, 12}) {
    SCOPED_TRACE("killed after registry write " + std::to_string(write));
    expect_kill_undone("e2e_install_killed_at_write",
                       R"({"packId":"aurora","write":)" + std::to_string(write) + "}");
  }
}

}  // namespace
}  // namespace tamber

#endif  // TAMBER_E2E_HOST
