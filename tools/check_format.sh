#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as .clang-format says; prints the places
# that are not and fails. `clang-format -i` on the files named mends them.
#   tools/check_format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
