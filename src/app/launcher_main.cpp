// The program a user starts, `tamber`. It chooses the host before any is
// loaded and runs it in its own place: `tamber-headless` for --headless and
// where no display is set (neither DISPLAY nor WAYLAND_DISPLAY), otherwise
// `tamber-desktop`, both built beside it. It links neither the window toolkit
// nor the application, so a start without a window loads no more than the
// headless program does. The command line and the environment are handed on
// unchanged; the program started reads them itself.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/launcher_folder.h"

namespace {

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool asks_for_headless(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--headless") return true;
    if (argument == "--port") ++i;  // its number, whatever it reads
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool window_possible = is_set("DISPLAY") || is_set("WAYLAND_DISPLAY");
  const bool headless = asks_for_headless(argc, argv) || !window_possible;
#ifdef TAMBER_HAVE_DESKTOP
  const char* program = headless ? "tamber-headless" : "tamber-desktop";
#else
  if (!headless) std::fprintf(stderr, "tamber: this build has no desktop host; starting the headless host.\n");
  const char* program = "tamber-headless";
#endif
  const auto folder = tamber::launcher_folder(tamber::read_self_link, argc > 0 ? argv[0] : nullptr);
  if (!folder) {
    std::fprintf(stderr, "error while running Tamber: %s\n", folder.error().c_str());
    return 1;
  }
  const std::string path = *folder + program;
  ::execv(path.c_str(), argv);
  std::fprintf(stderr, "error while running Tamber: %s could not be started (%s)\n", path.c_str(),
               std::strerror(errno));
  return 1;
}
