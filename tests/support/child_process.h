// Running part of a test in a forked copy of the test process, so that the
// copy can be killed part way through an operation while the test looks at
// what it left behind.
#pragma once

#include <sys/resource.h>

#include <functional>

namespace tamber::testing {

/// Runs `work` in a forked copy of this process and answers how the copy
/// ended (the status waitpid gives). After `work` the copy ends at once with
/// status 0, running no destructor of the test's objects.
int run_in_child(const std::function<void()>& work);

/// From here on the calling process kills itself with SIGKILL the moment a
/// write would take any file past `bytes`: a crash at an exact point of a
/// write. For a forked copy only.
void kill_self_past_file_size(rlim_t bytes);

}  // namespace tamber::testing
