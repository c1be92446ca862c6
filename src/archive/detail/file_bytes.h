// Reading one whole file, its failure as the file-system AppError.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"

namespace tamber::zip_detail {

Result<std::string> read_file_bytes(const std::filesystem::path& file);

}  // namespace tamber::zip_detail
