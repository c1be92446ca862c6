// The headless program: the application under the loopback HTTP host only. It
// links no window toolkit, so it starts without loading GTK and WebKitGTK;
// `tamber --headless` hands over to it.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/app_entry.h"
#include "app/command_table.h"
#include "host/headless/headless_app.h"

int main(int argc, char** argv) {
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
