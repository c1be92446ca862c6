// The desktop program, `tamber-desktop`, which the `tamber` launcher starts
// when a window can open: reads the command line and runs the application in
// the desktop window, or under the loopback HTTP host with --headless.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/app_entry.h"
#include "app/command_table.h"
#include "host/desktop/desktop_app.h"
#include "host/headless/headless_app.h"

namespace {

// The headless host runs as `tamber-headless`, built beside this program, which
// does not load the window toolkit; a missing one is run in this process.
void hand_over_to_headless_program(char** argv) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const auto headless = self.parent_path() / "tamber-headless";
  ::execv(headless.c_str(), argv);
}

}  // namespace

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
  if (options->host == tamber::HostChoice::Headless) hand_over_to_headless_program(argv);
  const tamber::CommandTable table = tamber::build_command_table();
  if (options->host == tamber::HostChoice::Desktop) {
    return tamber::run_desktop_application(*options, tamber::process_environment, table);
  }
  return tamber::run_headless_application(*options, tamber::process_environment, table);
}
