# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The "-posix"
# compilers are the ones whose C++ library has std::mutex and std::thread (the
# "-win32" thread model lacks them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAMBER_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAMBER_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAMBER_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TAMBER_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAMBER_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test program runs under wine without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
