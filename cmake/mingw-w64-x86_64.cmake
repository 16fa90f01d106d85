# Cross-builds the Windows program with Debian's mingw-w64 (64-bit):
#   cmake -S . -B build-win64 --toolchain cmake/mingw-w64-x86_64.cmake
set(DISCMENU_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
