#!/usr/bin/env bash
# Makes the release folder a publisher copies: the Linux program and kit, the Windows program
# (x86-64, and the 32-bit one in windows-32/), and a short guide. Builds what it needs in the same
# folders, with the same settings, as the test command, so either reuses the other's work.
#   tools/make_release.sh [OUT-FOLDER]      (default: build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-release}

build() { cmake -S . -B "$1" -G Ninja "${@:2}" >/dev/null && cmake --build "$1"; }
build build-run -DCMAKE_BUILD_TYPE=Release -DDISCMENU_TESTS=OFF
build build-win64 --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release -DDISCMENU_WERROR=ON
build build-win32 --toolchain cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release -DDISCMENU_WERROR=ON \
  -DDISCMENU_TESTS=OFF

rm -rf "$out.part"
mkdir -p "$out.part/windows-32"
cp build-run/discmenu build-run/kit/discmenu-kit "$out.part/"
cp build-win64/discmenu.exe "$out.part/"
cp build-win32/discmenu.exe "$out.part/windows-32/"
cp tools/release_guide.txt "$out.part/GUIDE.txt"
rm -rf "$out"
mv "$out.part" "$out"
echo "release folder: $out"
ls -l "$out" "$out/windows-32"
