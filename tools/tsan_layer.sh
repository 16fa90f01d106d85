#!/usr/bin/env bash
# Runs the tests of the player's threads under ThreadSanitizer, from a build configured with
# -DDISCMENU_TSAN=ON: each playback runs a worker, a stall watchdog and a thread that opens the
# sound device, beside the window's thread. Stops at the first report. Builds nothing.
#   tools/tsan_layer.sh [BUILD_DIR]        (default: build-tsan)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tsan}

# The core's tests, whole: the shared player's state machine, stall watch, clock and the threads
# started ahead for it. Of the host's tests, the FFmpeg player, the player control, the module's
# arrival and loading and the reader's stop request: the rest run on
# one thread and would only add minutes. Each binary runs as one process, as TSan's start-up costs
# seconds a process, and the player's tests run three times over to meet more interleavings.
player_tests='*Media*:PlayerControl.*:ModuleArrivalTest.*:ReaderModule.*:ReaderConformanceStop.*'
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan_suppressions.txt"

for binary in "$build/tests/core_unit_tests" "$build/tests/unit_tests"; do
  [ -x "$binary" ] || { echo "$binary is missing: build $build with -DDISCMENU_TSAN=ON first" >&2; exit 1; }
done

# GCC 12's TSan expects the program in the address range it was built for; a kernel that places
# programs more randomly than that makes it stop at start with "unexpected memory mapping". Such a
# kernel runs the tests without address randomisation.
launcher=()
if "$build/tests/core_unit_tests" --gtest_list_tests 2>&1 | grep -q "unexpected memory mapping"; then
  echo "ThreadSanitizer cannot map this kernel's addresses: running without address randomisation"
  launcher=(setarch "$(uname -m)" -R)
fi

"${launcher[@]}" "$build/tests/core_unit_tests" --gtest_brief=1 &&
  "${launcher[@]}" "$build/tests/unit_tests" --gtest_brief=1 --gtest_filter="$player_tests" --gtest_repeat=3
