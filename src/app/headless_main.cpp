// The headless program: the application under the loopback HTTP host only. It
// links no window toolkit, so it starts without loading GTK and WebKitGTK;
// `tamber --headless` hands over to it.
#include <malloc.h>

#include "app/app_entry.h"
#include "app/command_table.h"
#include "host/headless/headless_app.h"

// Blocks under 32 MiB, a whole-catalogue answer's included, are carved from
// the heaps rather than mapped each on its own; with the threshold fixed, the
// heaps also hand free space at their top back to the system at once, so the
// host stays near its resting size. A large answer written into such space
// would meet fresh memory each time (a page fault per page, which takes longer
// than writing it), so the host keeps the texts of large answers for the next
// ones (core/answer_texts.h) and hands them back with the rest once it rests
// (headless_server.cpp).
constexpr int kOwnMappingFrom = 32 * 1024 * 1024;  // the most glibc takes

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  const auto options = tamber::read_command_line(argc, argv);
  if (!options) return options.error();
  const tamber::CommandTable table = tamber::build_command_table();
  return tamber::run_headless_application(*options, tamber::process_environment, table);
}
