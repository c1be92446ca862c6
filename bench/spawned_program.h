// A program of the build started as a child process for a benchmark: the
// headless host or an anchor server, found by its ready line's port.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tamber::bench {

struct SpawnedProgram {
  pid_t pid = -1;
  int port = 0;
};

/// Starts `program` with `environment` added to this process's own and reads its
/// first line for the port ("Tamber headless at http://127.0.0.1:<port>/?token=…"
/// or "ready <port>"); aborts on failure.
SpawnedProgram start_program(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment);

/// Asks the program to stop (SIGTERM) and waits for it.
void stop_program(const SpawnedProgram& started);

/// The program's resident memory (VmRSS) in MiB; 0 when it cannot be read.
double resident_mib_of(pid_t pid);

/// The programs of this build (or of the build folder that
/// TAMBER_BENCH_PROGRAMS names): `tamber-headless`, and `tamber`, which users
/// start and which runs the headless program for --headless.
std::string headless_program();
std::string launcher_program();
/// `tamber` of the build folder that TAMBER_BENCH_BEFORE names, an earlier
/// version measured beside this build's programs; none when it is not set.
std::optional<std::string> launcher_program_before();
std::string anchor_server_program();

}  // namespace tamber::bench
