/*
 * Runs the measured programs as child processes. start_program blocks until the child has written
 * its first line to a pipe and takes the port from it; the returned pid then serves
 * resident_mib_of while the child lives and stop_program, which ends and reaps it. The path
 * functions read their environment variables at each call.
 */
#include "spawned_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

extern char** environ;

namespace tamber::bench {

SpawnedProgram start_program(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment) {
  int out[2];
  if (::pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_text(environment);
  // The caller's entries come first, so a lookup that takes the first match finds them before an
  // inherited variable of the same name.
  for (char** entry = environ; *entry != nullptr; ++entry) env_text.emplace_back(*entry);
  std::vector<char*> envp;
  for (auto& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);
  SpawnedProgram started;
  if (posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  const auto colon = line.rfind(':', line.find("/?") == std::string::npos ? std::string::npos : line.find("/?"));
  const auto digits = line.find_first_of("0123456789", line.starts_with("ready") ? 5 : colon + 1);
  if (digits == std::string::npos) std::abort();
  started.port = std::stoi(line.substr(digits));
  return started;
}

void stop_program(const SpawnedProgram& started) {
  ::kill(started.pid, SIGTERM);
  int status = 0;
  ::waitpid(started.pid, &status, 0);
}

double resident_mib_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The kernel reports kB: "VmRSS: 20480 kB" gives 20. stod skips the blanks and stops at the
    // unit.
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

namespace {

// TAMBER_BENCH_PROGRAMS names another build's folder, to measure its programs
// with this build's benchmarks (an earlier version, for figures before a change).
std::string programs_folder() {
  const char* folder = std::getenv("TAMBER_BENCH_PROGRAMS");
  return folder != nullptr && *folder != '\0' ? std::string(folder) : std::string(TAMBER_BINARY_DIR);
}

}  // namespace

std::string headless_program() { return programs_folder() + "/tamber-headless"; }
std::string launcher_program() { return programs_folder() + "/tamber"; }
std::optional<std::string> launcher_program_before() {
  const char* folder = std::getenv("TAMBER_BENCH_BEFORE");
  if (folder == nullptr || *folder == '\0') return std::nullopt;
  return std::string(folder) + "/tamber";
}
// Ignores TAMBER_BENCH_PROGRAMS, so the anchor stays this build's own.
std::string anchor_server_program() { return std::string(TAMBER_BINARY_DIR) + "/tamber_bench_anchor_server"; }

}  // namespace tamber::bench
