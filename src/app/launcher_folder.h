// Where the launcher finds the programs it starts: the folder it lies in
// itself. Never the working folder, where anyone may have left a program of
// the same name. Built into the launcher, which links nothing else of ours.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace tamber {

/// Reads the link to the running program into `buffer` as readlink(2) does:
/// the number of bytes written (not ended by a zero), or -1 with errno set.
using SelfLinkReader = std::function<long(char* buffer, std::size_t size)>;

/// readlink(2) of /proc/self/exe.
long read_self_link(char* buffer, std::size_t size);

/// The folder of the running program, with its final '/': from the link when it
/// can be read, else from `argv0` when that names a folder (holds a '/'). Fails
/// with the reason when neither tells, or when the link is longer than 4096 bytes.
std::expected<std::string, std::string> launcher_folder(const SelfLinkReader& read_link, const char* argv0);

}  // namespace tamber
