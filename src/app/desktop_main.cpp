// The desktop program, `tamber-desktop`, which the `tamber` launcher starts
// when a window can open: reads the command line and runs the application in
// the desktop window, or under the loopback HTTP host with --headless (the
// launcher starts `tamber-headless` for that, which loads no window toolkit).
#include "app/app_entry.h"
#include "app/command_table.h"
#include "host/desktop/desktop_app.h"
#include "host/headless/headless_app.h"

int main(int argc, char** argv) {
  const auto options = tamber::read_command_line(argc, argv);
  if (!options) return options.error();
  const tamber::CommandTable table = tamber::build_command_table();
  if (options->host == tamber::HostChoice::Desktop) {
    return tamber::run_desktop_application(*options, tamber::process_environment, table);
  }
  return tamber::run_headless_application(*options, tamber::process_environment, table);
}
