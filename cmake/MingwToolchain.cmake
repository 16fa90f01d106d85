# What both mingw-w64 toolchain files share. The posix thread model is the one whose C++ runtime has
# std::thread and std::mutex; everything the C and C++ runtimes need is linked in, so the program is
# one file with no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${DISCMENU_MINGW_TRIPLET})
set(CMAKE_C_COMPILER ${DISCMENU_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DISCMENU_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${DISCMENU_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${DISCMENU_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The release program goes on the disc without symbols: a smaller file starts sooner from a slow drive.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
# Tests built for Windows run here under Wine, a 64-bit test with the 64-bit loader itself: where
# Wine's 32-bit loader is installed too, `wine` is that one, which hands a 64-bit program to another
# process through start.exe, so a test's own process would not be the one ctest waits for and stops.
if(DISCMENU_MINGW_TRIPLET MATCHES "^x86_64")
  find_program(DISCMENU_WINE_LOADER NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
endif()
find_program(DISCMENU_WINE_LOADER wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DISCMENU_WINE_LOADER})
