// The commands of the catalogue and the preview: the Discover feed, search,
// pack detail, favourites, categories, the preview and deleting packs.
#pragma once

#include <vector>

#include "app/command.h"

namespace tamber {

std::vector<CommandSpec> catalogue_commands();

}  // namespace tamber
