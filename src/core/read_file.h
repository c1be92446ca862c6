// Reading a whole file into memory, for callers to whom a file that cannot be
// read is simply absent (an asset not served, a log left out of an export).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tamber {

/// The file's bytes exactly; nothing when it cannot be opened or a read fails.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace tamber
