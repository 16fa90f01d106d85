#!/usr/bin/env bash
# Builds and runs every test: unit tests (also under AddressSanitizer and UBSan), end-to-end tests
# of the real program in Xvfb (also from the sample disc's image), the Windows program cross-built
# and tested under Wine, the publisher's kit on disc folders and images, a bounded fuzz run, and the
# benchmarks, which report and never fail on a figure. Exits non-zero on any failure.
#   tools/test.sh
set -uo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test || exit 1

failures=()
step() {
  local name=$1
  shift
  echo
  echo "=== $name"
  if ! "$@"; then
    failures+=("$name")
    echo "=== $name FAILED"
  fi
}

# The sources are checked before anything is built: no include cycle between folders, no platform
# header in the core or the forms, and every C++ file formatted as .clang-format says.
step "include layering" python3 tools/check_includes.py
step "formatting" bash tools/check_format.sh

jobs=$(nproc)
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

# The Linux build also runs the Windows build's program under Wine, from build-win64 (built below).
step "build" configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISCMENU_WERROR=ON \
  -DDISCMENU_WINDOWS_BUILD_DIR="$PWD/build-win64"
# The program as it ships (tools/run.sh builds the same): the benchmarks measure its file on a slow disc.
step "build the shipped program" configure_and_build build-run -DCMAKE_BUILD_TYPE=Release -DDISCMENU_TESTS=OFF
step "build with sanitizers" configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDISCMENU_WERROR=ON -DDISCMENU_SANITIZE=ON
step "build fuzz targets" env CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "build fuzz targets" cmake --build build-fuzz -j "$jobs"
# The Windows program, cross-built: the 64-bit build is tested under Wine, the 32-bit one only built.
step "build for Windows (64-bit)" configure_and_build build-win64 --toolchain cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DDISCMENU_WERROR=ON
step "build for Windows (32-bit)" configure_and_build build-win32 --toolchain cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DDISCMENU_WERROR=ON -DDISCMENU_TESTS=OFF
for exe in build-win64/discmenu.exe build-win32/discmenu.exe; do
  [ -f "$exe" ] && echo "$exe: $(stat -c %s "$exe") bytes"
done
step "Wine prefix" . tools/wine.sh build-win64/wine-prefix

. tools/xvfb.sh 1024x768 || exit 1

# Each layer is run on its own and fails when it finds no tests: a build configured without them
# must never pass for a green run.
run_layer() { ctest --no-tests=error --output-on-failure --timeout 300 "$@"; }
step "unit tests" run_layer --test-dir build -L unit -j "$jobs"
# Labels are patterns: the Linux program's end-to-end layer is "e2e" alone, not "wine-e2e".
step "end-to-end tests" run_layer --test-dir build -L '^e2e$'
step "unit tests under Wine" run_layer --test-dir build-win64 -L wine
step "end-to-end tests under Wine" run_layer --test-dir build -L wine-e2e
step "publisher's kit tests" run_layer --test-dir build -L kit -j "$jobs"
# The sample disc as a publisher would ship it, with the programs for both systems: checked, then
# made into an image. The end-to-end layer runs the program from such an image.
both_systems_disc() {
  rm -rf build/disc-both && cp -a build/disc build/disc-both && cp build-win64/discmenu.exe build/disc-both/
}
step "sample disc for Linux and Windows" both_systems_disc
step "sample disc check" build/kit/discmenu-kit check build/disc-both
step "sample disc image" build/kit/discmenu-kit image build/disc-both -o build/sample-disc.iso --label QUORIN --force
# run_layer is a function, which env cannot run: the settings are given to it as assignments, which
# bash exports to the commands it runs.
run_sanitized_layer() { ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_layer "$@"; }
step "unit tests with sanitizers" run_sanitized_layer --test-dir build-sanitize -L unit -j "$jobs"
step "fuzzing" run_layer --test-dir build-fuzz
step "benchmarks" bash bench/run.sh build

echo
if [ ${#failures[@]} -gt 0 ]; then
  echo "FAILED: ${failures[*]}"
  exit 1
fi
echo "All test layers passed."
