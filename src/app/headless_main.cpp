// The headless program: the application under the loopback HTTP host only. It
// links no window toolkit, so it starts without loading GTK and WebKitGTK;
// `tamber --headless` hands over to it.
#include <malloc.h>

#include "app/app_entry.h"
#include "app/command_table.h"
#include "host/headless/headless_app.h"

// Answers, whole-catalogue ones included (megabytes), are carved from the
// heaps, so a busy host writes each into memory it has touched before: memory
// the system maps afresh costs a page fault per page, which takes longer than
// writing the answer. The host hands the free pages back once it rests
// (headless_server.cpp). Only blocks beyond any answer get a mapping of their own.
constexpr int kOwnMappingFrom = 32 * 1024 * 1024;  // the most glibc takes

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  const auto options = tamber::read_command_line(argc, argv);
  if (!options) return options.error();
  const tamber::CommandTable table = tamber::build_command_table();
  return tamber::run_headless_application(*options, tamber::process_environment, table);
}
