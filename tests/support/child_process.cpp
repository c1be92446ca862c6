/*
 * Forks the process to run work in the copy and waits for its end, with a signal handler that lets
 * the copy kill itself mid-write.
 */
#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tamber::testing {
namespace {

extern "C" void kill_self(int) { ::kill(::getpid(), SIGKILL); }

}  // namespace

int run_in_child(const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    work();
    ::_exit(0);
  }
  // Stays -1 when the fork fails.
  int status = -1;
  if (child > 0) ::waitpid(child, &status, 0);
  return status;
}

void kill_self_past_file_size(rlim_t bytes) {
  ::signal(SIGXFSZ, kill_self);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace tamber::testing
