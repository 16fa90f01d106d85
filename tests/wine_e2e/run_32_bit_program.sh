#!/usr/bin/env bash
# Runs the end-to-end tests that show the 32-bit Windows program starting, playing its intro and
# handing over to its menu, with Wine's 32-bit loader. Exits 77 (skipped) where that loader is not
# installed, saying so: the program is then built and its file checked, but not run.
#   tests/wine_e2e/run_32_bit_program.sh PREFIX-FOLDER WINE-E2E-TESTS 32-BIT-DISCMENU.EXE
set -euo pipefail
prefix=$1 tests=$2 program=$3
[ -f "$program" ] || { echo "no 32-bit program at $program: build it first (tools/test.sh windows-32)" >&2; exit 1; }
# tools/wine.sh, which made the prefix, named the loaders in it: the 64-bit one, then the 32-bit one.
loader32=$(sed -n 2p "$prefix/.discmenu-loaders")
if [ -z "$loader32" ]; then
  echo "skipped: Wine's 32-bit loader is not installed (apt-get install wine32:i386), so the 32-bit program is not run"
  exit 77
fi
E2E_WINDOWS_PROGRAM=$program E2E_WINE_BITS=32 exec "$tests" \
  --gtest_filter='IntroTest.AppearsCentredBorderlessAndPlaysTheSampleIntro:HandOverTest.MenuTakesTheIntrosPlaceWhenTheClipEnds:Starts/MenuPictureTest.*'
