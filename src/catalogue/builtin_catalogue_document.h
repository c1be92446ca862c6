// The built-in catalogue document (catalogue/catalogue.json), carried inside the
// program: the creators and packs every installation starts with. The front end's
// browser demo mode bundles the very same file.
#pragma once

#include <string_view>

namespace tamber {

/// The document's text, exactly as committed.
std::string_view builtin_catalogue_document();

}  // namespace tamber
