#!/usr/bin/env bash
# Builds and runs every test: unit tests (also under AddressSanitizer and UBSan, and the player's
# threads under ThreadSanitizer), end-to-end tests of the real program in Xvfb (also from the sample
# disc's image), the Windows program cross-built and tested under Wine, the publisher's kit on disc
# folders and images, a bounded fuzz run, and the benchmarks, which report and never fail on a
# figure. Exits non-zero on any failure, 2 on a layer name it does not know. Given layers, runs only
# those, after the builds they need. Ends with the time each step took.
#   tools/test.sh [LAYER...]        (layers: see "layers" below)
set -uo pipefail
cd "$(dirname "$0")/.."

# The layers in the order a full run takes them, and what each needs made first.
layers=(checks unit e2e wine-unit wine-e2e kit sample-disc sanitize tsan fuzz bench windows-32 release)
declare -A needs=(
  [checks]=""
  [unit]="build display"
  [e2e]="build display"
  [wine-unit]="build-win64 wine-prefix display"
  [wine-e2e]="build build-win64 wine-prefix display"
  [kit]="build"
  [sample-disc]="build build-win64"
  [sanitize]="build-sanitize display"
  [tsan]="build-tsan display"
  [fuzz]="build-fuzz"
  [bench]="build build-run build-win64 display"
  [windows-32]="build build-win32 display"
  [release]="build build-run build-win64 build-win32"
)
# What the layers need, in the order it is made.
preparations=(build build-run build-sanitize build-tsan build-fuzz build-win64 build-win32 wine-prefix display)

usage() {
  echo "usage: tools/test.sh [LAYER...]; with no layer, runs them all. Layers:"
  echo "  checks       include layering and formatting, before anything is built"
  echo "  unit         unit tests (build/)"
  echo "  e2e          end-to-end tests of the Linux program in Xvfb"
  echo "  wine-unit    the Windows build's unit tests under Wine (build-win64/)"
  echo "  wine-e2e     end-to-end tests of the Windows program under Wine"
  echo "  kit          the publisher's kit"
  echo "  sample-disc  the sample disc with both programs, checked and made into an image"
  echo "  sanitize     unit tests under AddressSanitizer and UBSan (build-sanitize/)"
  echo "  tsan         the player's tests under ThreadSanitizer (build-tsan/)"
  echo "  fuzz         a bounded fuzz run (build-fuzz/)"
  echo "  bench        the benchmarks, which report and never fail"
  echo "  windows-32   the 32-bit Windows program (build-win32/), its file checked and run under Wine"
  echo "  release      the release folder, and the publisher's path walked from it"
}

is_layer() {
  local layer
  for layer in "${layers[@]}"; do [ "$layer" = "$1" ] && return 0; done
  return 1
}

selected=()
for layer in "$@"; do
  if ! is_layer "$layer"; then
    echo "tools/test.sh: no test layer named \"$layer\"" >&2
    usage >&2
    exit 2
  fi
  selected+=("$layer")
done
[ ${#selected[@]} -gt 0 ] || selected=("${layers[@]}")

tools/install-deps.sh test || exit 1

# Test logs newer than this mark are this run's.
run_started=build/.test-run-started
mkdir -p build && touch "$run_started"

failures=()
step_names=()
step_seconds=()
step_results=()
step() {
  local name=$1 started=$SECONDS result=ok
  shift
  echo
  echo "=== $name"
  if ! "$@"; then
    failures+=("$name")
    result=FAILED
    echo "=== $name FAILED"
  fi
  step_names+=("$name")
  step_seconds+=($((SECONDS - started)))
  step_results+=("$result")
}

print_times() {
  local i total=0
  echo
  printf '%-45s %8s  %s\n' "step" "time" "result"
  for i in "${!step_names[@]}"; do
    printf '%-45s %5d:%02d  %s\n' "${step_names[$i]}" $((step_seconds[i] / 60)) $((step_seconds[i] % 60)) \
      "${step_results[$i]}"
    total=$((total + step_seconds[i]))
  done
  printf '%-45s %5d:%02d\n' "total" $((total / 60)) $((total % 60))
}

is_selected() {
  local layer
  for layer in "${selected[@]}"; do [ "$layer" = "$1" ] && return 0; done
  return 1
}

is_needed() {
  local layer need
  for layer in "${selected[@]}"; do
    for need in ${needs[$layer]}; do [ "$need" = "$1" ] && return 0; done
  done
  return 1
}

# DISCMENU_JOBS caps the parallel jobs, for several checkouts building on one machine at once.
jobs=${DISCMENU_JOBS:-$(nproc)}
# Through the compiler cache where there is one, keyed on paths inside the checkout, so that a fresh
# clone elsewhere finds what an earlier one compiled.
compiler_cache=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  compiler_cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "${compiler_cache[@]}" "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

# What the layers need: one function each, named as in "needs" with prepare_ before it.
# The Linux build also runs the Windows build's programs under Wine, from build-win64 and build-win32
# (built below).
prepare_build() {
  step "build" configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISCMENU_WERROR=ON \
    -DDISCMENU_WINDOWS_BUILD_DIR="$PWD/build-win64" -DDISCMENU_WINDOWS32_BUILD_DIR="$PWD/build-win32"
}
# The program as it ships (tools/run.sh builds the same): the benchmarks measure its file on a slow disc.
prepare_build-run() {
  step "build the shipped program" configure_and_build build-run -DCMAKE_BUILD_TYPE=Release -DDISCMENU_TESTS=OFF
}
prepare_build-sanitize() {
  step "build with sanitizers" configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDISCMENU_WERROR=ON \
    -DDISCMENU_SANITIZE=ON
}
# Only the tests that run the player's threads: the whole program under ThreadSanitizer would
# double this layer's cost for code that runs on one thread.
build_for_tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDISCMENU_WERROR=ON -DDISCMENU_TSAN=ON >/dev/null &&
    cmake --build build-tsan -j "$jobs" --target core_unit_tests unit_tests
}
prepare_build-tsan() { step "build with ThreadSanitizer" build_for_tsan; }
build_fuzz_targets() {
  CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build build-fuzz -j "$jobs"
}
prepare_build-fuzz() { step "build fuzz targets" build_fuzz_targets; }
# The Windows program, cross-built: the 64-bit build is tested under Wine, the 32-bit one run there
# for its intro and menu.
prepare_build-win64() {
  step "build for Windows (64-bit)" configure_and_build build-win64 --toolchain cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DDISCMENU_WERROR=ON
}
prepare_build-win32() {
  step "build for Windows (32-bit)" configure_and_build build-win32 --toolchain cmake/mingw-w64-i686.cmake \
    -DCMAKE_BUILD_TYPE=Release -DDISCMENU_WERROR=ON -DDISCMENU_TESTS=OFF
}
prepare_wine-prefix() { step "Wine prefix" . tools/wine.sh build-win64/wine-prefix; }
prepare_display() { . tools/xvfb.sh 1024x768 || exit 1; }

# The layers: one function each, named as in "layers" with layer_ before it.
# Each ctest layer fails when it finds no tests: a build configured without them must never pass
# for a green run.
run_layer() { ctest --no-tests=error --output-on-failure --timeout 300 "$@"; }

# The sources are checked before anything is built: no include cycle between folders, no platform
# header in the core, the forms or the shared player, and every C++ file formatted as .clang-format says.
layer_checks() {
  step "include layering" python3 tools/check_includes.py
  step "include layering's own tests" python3 tools/check_includes_test.py
  step "formatting" bash tools/check_format.sh
}
layer_unit() { step "unit tests" run_layer --test-dir build -L unit -j "$jobs"; }
# Labels are patterns: the Linux program's end-to-end layer is "e2e" alone, not "wine-e2e".
layer_e2e() { step "end-to-end tests" run_layer --test-dir build -L '^e2e$'; }
layer_wine-unit() { step "unit tests under Wine" run_layer --test-dir build-win64 -L wine; }
layer_wine-e2e() { step "end-to-end tests under Wine" run_layer --test-dir build -L wine-e2e; }
layer_kit() { step "publisher's kit tests" run_layer --test-dir build -L kit -j "$jobs"; }
# The sample disc as a publisher would ship it, with the programs for both systems: checked, then
# made into an image. The end-to-end layer runs the program from such an image.
both_systems_disc() {
  rm -rf build/disc-both && cp -a build/disc build/disc-both && cp build-win64/discmenu.exe build/disc-both/
}
layer_sample-disc() {
  step "sample disc for Linux and Windows" both_systems_disc
  step "sample disc check" build/kit/discmenu-kit check build/disc-both
  step "sample disc image" build/kit/discmenu-kit image build/disc-both -o build/sample-disc.iso --label QUORIN --force
}
# run_layer is a function, which env cannot run: the settings are given to it as assignments, which
# bash exports to the commands it runs.
run_sanitized_layer() { ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_layer "$@"; }
layer_sanitize() { step "unit tests with sanitizers" run_sanitized_layer --test-dir build-sanitize -L unit -j "$jobs"; }
layer_tsan() { step "player's tests under ThreadSanitizer" bash tools/tsan_layer.sh build-tsan; }
layer_fuzz() { step "fuzzing" run_layer --test-dir build-fuzz; }
layer_bench() { step "benchmarks" bash bench/run.sh build; }
show_windows_sizes() {
  local exe
  for exe in build-win64/discmenu.exe build-win32/discmenu.exe; do
    [ -f "$exe" ] && echo "$exe: $(stat -c %s "$exe") bytes"
  done
  return 0
}
# The 32-bit program's resources are read from its file; its run under Wine shows its windows.
check_32_bit_resources() {
  local version
  version=$(sed -n 's/^project(discmenu VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  cmake -DPROGRAM=build-win32/discmenu.exe -DWINDRES=i686-w64-mingw32-windres -DVERSION="$version" \
    -P tests/wine_e2e/check_resources.cmake
}
layer_windows-32() {
  step "Windows programs' sizes" show_windows_sizes
  step "32-bit program's version and icon" check_32_bit_resources
  # Skipped, saying so, where Wine's 32-bit loader (wine32) is not installed.
  step "32-bit program under Wine" run_layer --test-dir build -L wine32-e2e
}
layer_release() {
  step "release folder" bash tools/make_release.sh build-release
  step "publisher's path from the release folder" bash tests/release/publisher_path.sh build-release build/disc
}

# The checks come first, before anything is built; then what the chosen layers need; then the layers.
is_selected checks && layer_checks
for preparation in "${preparations[@]}"; do
  is_needed "$preparation" && "prepare_$preparation"
done
for layer in "${layers[@]}"; do
  [ "$layer" != checks ] && is_selected "$layer" && "layer_$layer"
done

print_times
echo
if [ ${#failures[@]} -gt 0 ]; then
  # The tests that failed, last, where a report that keeps only the end of the output still shows them.
  for dir in build build-win64 build-sanitize build-fuzz; do
    failed=$dir/Testing/Temporary/LastTestsFailed.log
    [ -s "$failed" ] && [ "$failed" -nt "$run_started" ] && sed "s|^|$dir: failed test |" "$failed"
  done
  echo "FAILED: ${failures[*]}"
  exit 1
fi
echo "All test layers passed."
