#!/usr/bin/env bash
# Runs discmenu's benchmarks against a finished build and prints one report. Builds nothing.
#   bench/run.sh [BUILD_DIR]        (default: build)
# Environment: RUNS (default 5), IDLE_SECONDS (10), MOVES (10000); for the slow disc DISC_RUNS (3 at
# 24x), DISC_SLOW_RUNS (2 at 1x), DISC_TIMEOUT (15 s for a first picture at 1x), COST_RUNS (2 interleaved
# runs of each player on each clip for the playing cost). Uses $DISPLAY when set;
# otherwise each X benchmark starts an Xvfb of its own and stops it afterwards.
# Exits non-zero only when something could not be measured at all.
set -uo pipefail

build=${1:-build}
runs=${RUNS:-5}
idle=${IDLE_SECONDS:-10}
moves=${MOVES:-10000}
bench_dir=$build/bench
disc=$build/disc
status=0

missing=()
for f in "$disc/discmenu" "$disc/velk.avi" "$disc/command.ini" "$bench_dir/startup_bench" "$bench_dir/pointer_bench"; do
  [ -e "$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "run.sh: missing from the build: ${missing[*]}" >&2
  echo "run.sh: build first, e.g. cmake --build $build" >&2
  exit 1
fi

section() { printf '\n######## %s ########\n' "$1"; }

section "Machine"
echo "date:    $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
echo "cpu:     $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //') x $(nproc)"
echo "kernel:  $(uname -r)"
echo "build:   $build ($(grep -m1 '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt" 2>/dev/null | cut -d= -f2 || echo '?'))"
echo "ffplay:  $(ffplay -version 2>/dev/null | head -n1 || echo 'not found')"
echo "mpv:     $(mpv --version 2>/dev/null | head -n1 || echo 'not found')"
echo "display: ${DISPLAY:-unset (own Xvfb per benchmark)}"
# The programs' output, for a look when a figure is missing: in the build tree, anew each run.
logs=$PWD/$bench_dir/logs
[[ $bench_dir = /* ]] && logs=$bench_dir/logs
rm -rf "$logs" && mkdir -p "$logs"
echo "logs:    $logs"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min; other work on this machine skews every figure)"

# The clip's own figures, so that the drivers know where to look and when it ends.
clip_size=640x360
clip_fps=25
clip_duration=4.04
if command -v ffprobe >/dev/null; then
  w=$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 "$disc/velk.avi")
  h=$(ffprobe -v error -select_streams v:0 -show_entries stream=height -of csv=p=0 "$disc/velk.avi")
  rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$disc/velk.avi")
  dur=$(ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 "$disc/velk.avi")
  [ -n "$w" ] && [ -n "$h" ] && clip_size=${w}x${h}
  [ -n "$rate" ] && clip_fps=$(awk -F/ '{ printf "%.6f", ($2 ? $1 / $2 : $1) }' <<<"$rate")
  [ -n "$dur" ] && [ "$dur" != "N/A" ] && clip_duration=$dur
fi

section "Start-up, playback, hand-over and idleness (X display)"
# The shipped program (Release, tools/run.sh) when it is there: the test build is not optimised for size, which
# makes the code it unpacks at start-up, and the player module it loads, several times larger.
startup_disc=$disc
[ -e build-run/disc/discmenu ] && startup_disc=build-run/disc
echo "program: $startup_disc/discmenu"
"$bench_dir/startup_bench" --disc "$startup_disc" --runs "$runs" --idle "$idle" --log "$logs/startup.log" \
  --clip "$clip_size" --fps "$clip_fps" --duration "$clip_duration" || status=1

section "Start-up on a desktop scaled 200 % (Xft.dpi 192, a 2560 x 1600 X display of its own)"
# The same program where the X resources say 192 dpi, as desktops set them: its windows and the intro's video are
# twice the size in device pixels. ffplay, which knows no desktop scale, is measured beside it as above.
# The server picks a free display number and writes it to its pipe once it accepts connections.
scaled_display=
if command -v xrdb >/dev/null && command -v xdpyinfo >/dev/null; then
  number_file=$logs/scaled-display
  Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
  scaled_server=$!
  for _ in $(seq 200); do
    [ -s "$number_file" ] && scaled_display=:$(head -n1 "$number_file") && break
    sleep 0.05
  done
  if [ -n "$scaled_display" ] && echo "Xft.dpi: 192" | xrdb -display "$scaled_display" -nocpp -merge -; then
    DISPLAY=$scaled_display "$bench_dir/startup_bench" --disc "$startup_disc" --runs "$runs" --idle 1 --scale 2 \
      --log "$logs/startup-scaled.log" \
      --clip "$clip_size" --fps "$clip_fps" --duration "$clip_duration" || status=1
  else
    echo "xrdb could not set the display's resources; not measured"
  fi
  kill "$scaled_server" 2>/dev/null
  wait "$scaled_server" 2>/dev/null
else
  echo "no xrdb or xdpyinfo; not measured"
fi

section "Start-up and hand-over with a publisher's menu file (X display)"
# The same disc with discmenu.menu beside the program (the program's own art, written by the kit): the
# file is read on the thread that decodes the menu's art while the intro plays, so the first pixel
# and the hand-over should read as above.
kit=$build/kit/discmenu-kit
branded=$build/bench-media/branded-disc
if [ -x "$kit" ]; then
  rm -rf "$branded" "$branded-menu" && mkdir -p "$(dirname "$branded")" && cp -a "$startup_disc" "$branded" &&
    "$kit" menu "$branded-menu" >/dev/null && "$kit" brand "$branded-menu" "$branded" --programs "$startup_disc" >/dev/null &&
    "$bench_dir/startup_bench" --disc "$branded" --runs "$runs" --idle 1 --log "$logs/startup-branded.log" \
      --clip "$clip_size" --fps "$clip_fps" --duration "$clip_duration" || status=1
else
  echo "no kit in $build; not measured"
fi

section "Peak memory with a hostile menu file (a background declaring 30000 x 30000 pixels)"
# The branded disc above, and a copy whose menu file's background is a JPEG header declaring 30000 x 30000
# pixels: the programs and the kit refuse it from its header, so its figure should read as the good one's.
if [ -x "$kit" ] && [ -x "$bench_dir/menu_memory_bench" ] && [ -e "$branded/discmenu.menu" ]; then
  "$bench_dir/menu_memory_bench" --good "$branded" --hostile "$build/bench-media/hostile-disc" --kit "$kit" \
    --log "$logs/menu-memory.log" || status=1
else
  echo "no kit, menu_memory_bench or branded disc in $build; not measured"
fi

section "The Windows program under Wine (X display)"
# The Windows build beside this one, started by wine in its own quiet prefix. Wine's own start-up is
# in every figure: on Windows the program starts without it.
windows_build=${WINDOWS_BUILD:-build-win64}
if [ -e "$windows_build/disc/discmenu.exe" ] && command -v wine >/dev/null; then
  # Wine's server and services are started before the first measured start and kept until the last, as a
  # reader's running Wine keeps them: a prefix's first start pays for starting them, seconds on a fresh one.
  # The 64-bit loader by its path: the `wine` script may take the 32-bit one, which hands the program on to
  # another process.
  (
    . tools/wine.sh "$windows_build/wine-prefix" && wineserver -p </dev/null >/dev/null 2>&1 &&
      DISPLAY= "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 &&
      "$bench_dir/startup_bench" --disc "$windows_build/disc" --program discmenu.exe --runner "$WINE64" \
        --runs "${WINE_RUNS:-3}" --idle 1 --clip "$clip_size" --fps "$clip_fps" --duration "$clip_duration" \
        --log "$logs/startup-wine.log"
    measured=$?
    wineserver -k 2>/dev/null
    exit $measured
  ) || status=1
else
  echo "no Windows build in $windows_build (or no wine); not measured"
fi

section "The program's file"
# The file a disc carries: this build's, and the shipped (Release, tools/run.sh) one when it is there.
for program in "$disc/discmenu" build-run/disc/discmenu "$windows_build/discmenu.exe" build-win32/discmenu.exe; do
  [ -e "$program" ] || continue
  if objdump -h "$program" 2>/dev/null | grep -q '\.debug_info'; then debug="with debug information"; else debug="without debug information"; fi
  printf '%-32s %8.0f KiB, %s\n' "$program" "$(($(stat -c %s "$program") / 1024))" "$debug"
done

section "First picture from a slow disc (discmenu, ffplay, mpv; the disc is a FUSE drive model)"
# A large intro the size of a real disc's, made here and never committed: about a minute of 720p
# H.264 at about 7 Mbit/s (key frames of 100 to 200 KB) with MP3 sound in AVI, about 50 MB.
large=$build/bench-media/large-intro.avi
if [ ! -s "$large" ] && command -v ffmpeg >/dev/null; then
  mkdir -p "$(dirname "$large")"
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=58" \
    -f lavfi -i "sine=frequency=440:duration=58:sample_rate=44100" \
    -vf "noise=alls=3:allf=t,format=yuv420p" -c:v libx264 -preset veryfast -b:v 6800k -maxrate 8M -bufsize 3M \
    -g 50 -c:a mp3 -b:a 96k -ac 2 -shortest -f avi "$large.part" && mv "$large.part" "$large"
fi
program_on_disc=$disc/discmenu
[ -e build-run/disc/discmenu ] && program_on_disc=build-run/disc/discmenu
if [ -x "$bench_dir/disc_bench" ] && [ -x "$bench_dir/drive_model" ] && [ -s "$large" ]; then
  "$bench_dir/disc_bench" --disc "$disc" --big "$large" --drive-model "$bench_dir/drive_model" \
    --program "$program_on_disc" --runs "${DISC_RUNS:-3}" --slow-runs "${DISC_SLOW_RUNS:-2}" \
    --timeout "${DISC_TIMEOUT:-15}" --log "$logs/disc.log" || status=1
else
  echo "disc_bench, its drive model or the large intro is missing; not measured"
  status=1
fi

section "Playing cost (discmenu against mpv's X outputs, whole clip and a window)"
# Clips at the usual sizes, H.264 and MPEG-4 part 2, 10 s each with MP3 sound (an intro's length; each is played
# whole by every player in every run), made once and never committed.
# The shipped program is measured, as above.
cost_args=()
for size in 640x360 1280x720 1920x1080; do
  for codec in h264 mpeg4; do
    clip=$build/bench-media/play-10s-$size-$codec.avi
    if [ ! -s "$clip" ] && command -v ffmpeg >/dev/null; then
      mkdir -p "$(dirname "$clip")"
      if [ "$codec" = h264 ]; then encoder=(-c:v libx264 -preset veryfast -crf 23); else encoder=(-c:v mpeg4 -q:v 4); fi
      ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=$size:rate=25:duration=10" \
        -f lavfi -i "sine=frequency=440:duration=10:sample_rate=44100" -vf "noise=alls=3:allf=t,format=yuv420p" \
        "${encoder[@]}" -g 50 -c:a mp3 -b:a 96k -ac 2 -shortest -f avi "$clip.part" && mv "$clip.part" "$clip"
    fi
    [ -s "$clip" ] && cost_args+=(--clip "$size-$codec=$clip")
  done
done
if [ -x "$bench_dir/play_cost_bench" ] && [ ${#cost_args[@]} -gt 0 ]; then
  "$bench_dir/play_cost_bench" --disc "$startup_disc" --runs "${COST_RUNS:-2}" "${cost_args[@]}" \
    --log "$logs/play-cost.log" || status=1
else
  echo "play_cost_bench or its clips (ffmpeg) are missing; not measured"
  status=1
fi

section "Pointer movement under X ($moves movements)"
"$bench_dir/pointer_bench" --program "$disc/discmenu" --config "$disc/command.ini" --moves "$moves" \
  --log "$logs/pointer.log" || status=1

section "One pointer movement on the headless backend (Google Benchmark)"
if [ -x "$bench_dir/movement_bench" ]; then
  # A "built as DEBUG" warning below is about the installed Google Benchmark library itself.
  "$bench_dir/movement_bench" --benchmark_min_time=0.5 --benchmark_counters_tabular=true || status=1
else
  echo "movement_bench was not built (Google Benchmark not found)"
fi

exit $status
