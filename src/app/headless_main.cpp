// The headless program: the application under the loopback HTTP host only. It
// links no window toolkit, so it starts without loading GTK and WebKitGTK;
// `tamber --headless` hands over to it.
#include <malloc.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/app_entry.h"
#include "app/command_table.h"
#include "host/headless/headless_app.h"

// Blocks from this size up get a mapping of their own, handed back to the
// system when freed. Left to itself, glibc raises the threshold to the largest
// block freed so far, so after the first whole-catalogue answer (megabytes)
// later ones are carved from the heaps and stay resident once the host rests.
constexpr int kOwnMappingFrom = 256 * 1024;

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto options = tamber::parse_launch_options(arguments);
  if (!options) {
    std::fprintf(stderr, "%s\n", options.error().c_str());
    return 2;
  }
  if (options->print_version) {
    std::printf("%s %s\n", tamber::kProductName.data(), tamber::kAppVersion.data());
    return 0;
  }
  const tamber::CommandTable table = tamber::build_command_table();
  return tamber::run_headless_application(*options, tamber::process_environment, table);
}
