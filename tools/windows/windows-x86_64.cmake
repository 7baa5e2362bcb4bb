# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers (posix
# threads, GCC 12). The programs link statically: the .exe files need no
# DLLs beside them, so a tutor folder or an installer carries only them.
#
# KEYMARCH_WINDOWS_DEPS names the folders tools/windows/build-deps.sh filled
# with SDL2, libpng and LittleCMS (a CMake list); pkg-config and the find
# modules look there and in the mingw-w64 sysroot only, never on the host.
set(CMAKE_SYSTEM_NAME Windows)
# The toolchain file is read again for every try_compile; keep the list.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KEYMARCH_WINDOWS_DEPS)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KEYMARCH_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KEYMARCH_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEYMARCH_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KEYMARCH_MINGW}-windres)
set(CMAKE_AR ${KEYMARCH_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${KEYMARCH_MINGW}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${KEYMARCH_MINGW} ${KEYMARCH_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs the build or the tests run on this machine go through wine.
find_program(KEYMARCH_WINE NAMES wine64 wine HINTS /usr/lib/wine)
if(KEYMARCH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KEYMARCH_WINE})
endif()

# Static archives before import libraries, and the C++ and thread runtimes
# inside the program.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# A release program carries no symbols: 2 MiB instead of 13.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# pkg-config: only the .pc files of the cross-built libraries.
set(_keymarch_pc "")
foreach(_dir IN LISTS KEYMARCH_WINDOWS_DEPS)
  list(APPEND _keymarch_pc ${_dir}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" _keymarch_pc "${_keymarch_pc}")
set(ENV{PKG_CONFIG_LIBDIR} "${_keymarch_pc}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
