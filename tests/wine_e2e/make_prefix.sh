#!/usr/bin/env bash
# Makes a fresh Wine prefix for one run of the Windows program's end-to-end tests, then starts its
# wineserver to stay until the run's last step stops it, and Wine's services with it: each test then
# meets a running Wine, as a reader's machine has, instead of paying for Wine's start.
#   tests/wine_e2e/make_prefix.sh PREFIX-FOLDER
set -euo pipefail
rm -rf "$1"
. "$(dirname "$0")/../../tools/wine.sh" "$1"
# Nothing started here may hold the caller's output open: CTest waits for it to close.
wineserver -p </dev/null >/dev/null 2>&1
DISPLAY= "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1
