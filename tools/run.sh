#!/usr/bin/env bash
# Builds the program and starts it on the sample disc made by the build. Without a display it
# runs in Xvfb instead, saves screenshots of the intro and of the menu, and says where they are.
#   tools/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh run
# A build folder of its own: the test command configures build/ with the tests, and sharing it
# would leave one of the two without what it needs.
build=$PWD/build-run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDISCMENU_TESTS=OFF >/dev/null
cmake --build "$build"
disc=$build/disc

if [ -n "${DISPLAY:-}" ]; then
  exec "$disc/discmenu"
fi

. tools/xvfb.sh 1024x768
shots=$build/screenshots
mkdir -p "$shots"
grab() { ffmpeg -hide_banner -loglevel error -y -f x11grab -video_size 1024x768 -i "$DISPLAY" -frames:v 1 "$1"; }
"$disc/discmenu" &
program=$!
sleep 2
grab "$shots/intro.png"
sleep 4
grab "$shots/menu.png"
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
echo "No display here: ran the sample disc in Xvfb. Screenshots:"
echo "  intro: $shots/intro.png"
echo "  menu:  $shots/menu.png"
