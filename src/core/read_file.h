// Reading a whole file into memory. A read that fails part way is an error,
// never a shorter file: the bytes read until then are dropped.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/file_reads.h"
#include "core/result.h"

namespace tamber {

/// The file's bytes exactly. Fails with app_error_from_io when it cannot be
/// opened or any read fails.
Result<std::string> read_whole_file(const std::filesystem::path& file, const FileReads& reads = system_file_reads());

/// Hands the file's bytes to `take` piece by piece, in order, up to its end;
/// a failure of `take` ends the reading with that error. Fails with
/// app_error_from_io when the file cannot be opened or a read fails, after
/// which the pieces already taken are not the whole file.
Result<void> read_file_in_pieces(const std::filesystem::path& file,
                                 const std::function<Result<void>(std::string_view)>& take,
                                 const FileReads& reads = system_file_reads());

}  // namespace tamber
