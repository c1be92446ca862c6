// Process entry: reads the command line and runs the application under its
// host: the desktop window by default, the loopback HTTP host with --headless.
// A build without the desktop host runs the headless host for a plain start
// too, so `tamber` always comes up somewhere.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/app_entry.h"
#include "app/command_table.h"
#include "host/headless/headless_app.h"
#ifdef TAMBER_HAVE_DESKTOP
#include "host/desktop/desktop_app.h"
#endif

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
#ifdef TAMBER_HAVE_DESKTOP
  if (options->host == tamber::HostChoice::Desktop) {
    return tamber::run_desktop_application(*options, tamber::process_environment, table);
  }
#else
  if (options->host == tamber::HostChoice::Desktop) {
    std::fprintf(stderr, "tamber: this build has no desktop host; starting the headless host.\n");
    options->host = tamber::HostChoice::Headless;
  }
#endif
  return tamber::run_headless_application(*options, tamber::process_environment, table);
}
