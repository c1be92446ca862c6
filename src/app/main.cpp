// Process entry.
#include <cstdio>
#include <cstring>

#include "app/app_config.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", tamber::kProductName.data(), tamber::kAppVersion.data());
      return 0;
    }
  }
  auto context = tamber::generate_app_context(tamber::built_in_asset_table());
  if (!context) {
    std::fprintf(stderr, "error while running Tamber: %s\n", context.error().message.c_str());
    return 1;
  }
  std::printf("%s %s: %zu embedded front-end files; no host is built yet.\n", context->product_name.c_str(),
              tamber::kAppVersion.data(), context->assets.list().size());
  return 0;
}
