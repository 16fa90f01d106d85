#!/usr/bin/env bash
# Makes the sample disc's intro video: four seconds of moving picture with sound, in an AVI file.
# Motion JPEG with PCM sound is what every Windows since 7 decodes without extra codec packs, and
# the Linux player decodes it like any other. The output is committed; run this only to change it.
#   tools/make_intro.sh [output.avi]
set -euo pipefail
out=${1:-"$(dirname "$0")/../sample-disc/velk.avi"}
if ! command -v ffmpeg >/dev/null; then
  apt-get install -y ffmpeg fonts-dejavu-core >/dev/null
fi
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -f "$font" ] || apt-get install -y fonts-dejavu-core >/dev/null

# A soft moving gradient with the publisher's name fading in, and a short chime.
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "gradients=size=640x360:rate=25:duration=4:c0=0x1d4e89:c1=0x5fa8d3:c2=0xf2f6fa:nb_colors=3:speed=0.04:seed=7" \
  -f lavfi -i "sine=frequency=523.25:duration=4:sample_rate=44100,volume=0.6,afade=t=out:st=2.5:d=1.5" \
  -vf "drawtext=fontfile=${font}:text='Quorin':fontsize=72:fontcolor=0x123a6b:borderw=3:bordercolor=white:x=(w-tw)/2:y=(h-th)/2:alpha='min(1,t/1.5)',format=yuv420p" \
  -c:v mjpeg -q:v 6 -pix_fmt yuvj420p -c:a pcm_s16le -ar 22050 -ac 1 -shortest \
  "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
