# Cross-builds the Windows program with Debian's mingw-w64 (32-bit):
#   cmake -S . -B build-win32 --toolchain cmake/mingw-w64-i686.cmake
set(DISCMENU_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
