// Off Windows, the system's Windows API is the simulated one over the sandbox.
#ifndef _WIN32

#include "platform/win_theme/win32_api.h"
#include "platform/win_theme/win32_api_simulated.h"

namespace tamber::win32 {

std::unique_ptr<Win32Api> make_system_win32(const std::filesystem::path& simulated_registry_file,
                                            const FileSync& file_sync, const FileReads& file_reads) {
  return std::make_unique<SimulatedWin32>(simulated_registry_file, file_sync, file_reads);
}

}  // namespace tamber::win32

#endif  // _WIN32
