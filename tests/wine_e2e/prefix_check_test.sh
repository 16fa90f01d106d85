#!/usr/bin/env bash
# tools/wine.sh keeps a prefix only while it works with the Wine installed now: one whose system files
# a loader needs are gone (as a prefix made before wine32 was installed lacks the 32-bit ones), or one
# made by another Wine, is made anew; a good one is kept as it is.
#   tests/wine_e2e/prefix_check_test.sh WORK-FOLDER
set -uo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
work=$1
rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Sources tools/wine.sh in a shell of its own, as each script does; prints what it said.
use_prefix() { bash -c '. "$1/wine.sh" "$2"' - "$tools" "$prefix" 2>&1; }
# A file of ours in the prefix, which a prefix made anew no longer holds.
plant() { echo planted >"$prefix/drive_c/planted.txt"; }
planted() { [ -f "$prefix/drive_c/planted.txt" ]; }

use_prefix >/dev/null || { echo "could not make the first prefix"; exit 1; }
plant
said=$(use_prefix) || fail "a good prefix was refused: $said"
planted || fail "a good prefix was made anew: $said"

. "$tools/wine.sh" "$prefix" >/dev/null || exit 1  # for the loaders' names
# A loader's system files missing, each loader there is: its kernel32.dll is the first it loads.
cases=("64-bit:$WINE64:system32")
[ -n "$WINE32" ] && cases+=("32-bit:$WINE32:syswow64")
for case in "${cases[@]}"; do
  IFS=: read -r name loader folder <<<"$case"
  plant
  WINEPREFIX=$prefix wineserver -k 2>/dev/null
  rm -f "$prefix/drive_c/windows/$folder/kernel32.dll"
  said=$(use_prefix) || fail "$name: the prefix was not made anew: $said"
  planted && fail "$name: a prefix whose $name programs cannot start was kept"
  WINEPREFIX=$prefix DISPLAY= "$loader" cmd /c exit 0 </dev/null >/dev/null 2>&1 ||
    fail "$name: no $name program starts in the prefix after the check"
done

# Made by another Wine: the prefix names the Wine that made it.
plant
WINEPREFIX=$prefix wineserver -k 2>/dev/null
echo "wine-0.9 (another)" >"$prefix/.discmenu-made-by"
said=$(use_prefix) || fail "another Wine's prefix was not made anew: $said"
planted && fail "a prefix made by another Wine was kept"

WINEPREFIX=$prefix wineserver -k 2>/dev/null
rm -rf "$work"
[ "$failures" -eq 0 ] && echo "the prefix check holds in ${#cases[@]} case(s) of missing system files and another Wine's prefix"
[ "$failures" -eq 0 ]
