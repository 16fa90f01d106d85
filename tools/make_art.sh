#!/usr/bin/env bash
# Draws the disc menu's artwork from text and simple shapes:
#
#   background.jpg         798 x 599 baseline JPEG, the menu window's backdrop
#   button01..08.bmp       212 x 33 menu bars (odd = normal, even = lit)
#   button09..10.bmp       90 x 22 close label (normal, lit)
#   icon.bmp               48 x 48 publisher emblem
#   icon_16.bmp, icon_32.bmp, icon_256.png
#                          the same emblem drawn at 16, 32 and 256 pixels, for the Windows program's icon
#
# and the same pictures drawn at twice the size for desktops scaled 150 % and more, from the same
# description (shapes, text and positions times two, not the small pictures enlarged):
#
#   background_2x.jpg      1596 x 1198
#   button01..10_2x.bmp    424 x 66 and 180 x 44
#
# Usage: tools/make_art.sh [output-folder]      (default: art/ next to tools/)
#
# The output is committed; re-running gives the same pictures. Needs
# ImageMagick 6 and Noto Sans CJK (installed through apt-get when missing).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-"$root/art"}
mkdir -p "$out"
out=$(cd "$out" && pwd)

font_file=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
font_file_bold=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc

# --- tools -----------------------------------------------------------------

ensure_tools() {
    local need=()
    if ! command -v convert >/dev/null || ! command -v identify >/dev/null; then
        need+=(imagemagick)
    fi
    if ! command -v fc-match >/dev/null; then
        need+=(fontconfig)
    fi
    if [[ ! -f $font_file ]] && ! { command -v fc-list >/dev/null &&
        [[ -n $(fc-list 'Noto Sans CJK SC') ]]; }; then
        need+=(fonts-noto-cjk)
    fi
    ((${#need[@]} == 0)) && return
    echo "make_art: installing ${need[*]}" >&2
    if [[ $(id -u) -ne 0 ]]; then
        echo "make_art: need root to install ${need[*]}" >&2
        exit 1
    fi
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
    fc-cache -f >/dev/null 2>&1 || true
}
ensure_tools

# ImageMagick knows fontconfig's faces by name, which picks the Simplified
# Chinese face out of the .ttc collection. Fall back to the file itself.
im_fonts=$(convert -list font)
pick_font() { # <im-name> <family> <style> <fallback file>
    if grep -qx "  Font: $1" <<<"$im_fonts"; then
        echo "$1"
        return
    fi
    local f
    f=$(fc-match -f '%{file}' "$2:style=$3" 2>/dev/null || true)
    if [[ -n $f && -f $f ]]; then echo "$f"; else echo "$4"; fi
}
FONT=$(pick_font Noto-Sans-CJK-SC 'Noto Sans CJK SC' Regular "$font_file")
BOLD=$(pick_font Noto-Sans-CJK-SC-Bold 'Noto Sans CJK SC' Bold "$font_file_bold")
[[ -f $BOLD || $BOLD == Noto-* ]] || BOLD=$FONT
echo "make_art: fonts $FONT, $BOLD" >&2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Pictures carry no dates or profiles, so re-runs give identical files.
export MAGICK_THREAD_LIMIT=1

# --- palette ----------------------------------------------------------------

HEADER='#fbfcfe'      # header band; the close label sits on it
ACCENT='#2b5fa6'      # publisher blue
DEEP='#1c4a8c'
INK='#22303f'
SOFT_INK='#4a5868'
PANEL='#f7f9fc'       # panel behind the four menu bars
PANEL_EDGE='#c9d6e5'

W=798 H=599
HEADER_H=72
FOOTER_Y=562

# Menu bars (x, y of the top left corner); all 212 x 33.
BAR_X=293
BAR_YS=(346 384 424 463)
# Close label.
CLOSE_X=704 CLOSE_Y=5

# --- emblem -----------------------------------------------------------------

# A blue rounded square with a white open book, drawn at four times the size it is shown at and
# scaled down. The shapes are given for a 192-pixel drawing (a 48-pixel emblem) and drawn at the
# size asked for through an affine scale, line widths included, so each size is drawn, not resampled.
emblem_drawing() { # <size shown> <out>
    local big=$(($1 * 4)) k
    k=$(awk -v b="$big" 'BEGIN { printf "%.10g", b / 192 }')
    local scaled="affine $k,0,0,$k,0,0"
    convert -size ${big}x${big} xc:none \
        \( -size ${big}x${big} gradient:'#4a8fe0'-"$DEEP" \) \
        \( -size ${big}x${big} xc:black -fill white \
        -draw "roundrectangle 0,0 $((big - 1)),$((big - 1)) $(awk -v k="$k" 'BEGIN { printf "%.10g,%.10g", 38 * k, 38 * k }')" \) \
        -composite \
        -fill white -stroke none \
        -draw "$scaled path 'M 92,58 C 74,46 50,44 30,50 L 30,142 C 50,136 74,138 92,150 Z'" \
        -draw "$scaled path 'M 100,58 C 118,46 142,44 162,50 L 162,142 C 142,136 118,138 100,150 Z'" \
        -fill '#ffffff' -stroke none \
        -draw "$scaled path 'M 92,150 C 94,154 98,154 100,150 L 100,158 C 98,162 94,162 92,158 Z'" \
        -stroke "$ACCENT" -strokewidth 4 -fill none \
        -draw "$scaled path 'M 44,76 C 58,72 70,72 80,78'" \
        -draw "$scaled path 'M 44,96 C 58,92 70,92 80,98'" \
        -draw "$scaled path 'M 44,116 C 58,112 70,112 80,118'" \
        -draw "$scaled path 'M 112,78 C 122,72 134,72 148,76'" \
        -draw "$scaled path 'M 112,98 C 122,92 134,92 148,96'" \
        -draw "$scaled path 'M 112,118 C 122,112 134,112 148,116'" \
        "$2"
}

emblem_drawing 48 "$tmp/emblem_big.png"
convert "$tmp/emblem_big.png" -filter Lanczos -resize 48x48 "$tmp/emblem48.png"
convert "$tmp/emblem_big.png" -filter Lanczos -resize 96x96 "$tmp/emblem96.png"

# Every picture below is drawn at a factor S, 1 or 2: positions and sizes in the 1x picture's pixels
# go through these. A start coordinate or a length is multiplied; the last pixel of a span ends
# S - 1 pixels further on, so that a 2x shape covers exactly the pixels its 1x shape covers, twice
# over; a point between pixels (a line's end) is multiplied as it is.
S=1
at() { echo $(($1 * S)); }
last() { echo $(($1 * S + S - 1)); }
real() { awk -v v="$1" -v s="$S" 'BEGIN { printf "%g", v * s }'; }
suffix() { ((S == 1)) || printf '_%dx' "$S"; }

# --- buttons ----------------------------------------------------------------

bmp() { # <in> <out>: uncompressed 24-bit BMP with a 54-byte header
    convert "$1" -alpha off -type TrueColor -strip BMP3:"$2"
}

# Menu bar: rounded bar on the panel colour, label centred.
bar() { # <out> <label> <top> <bottom> <edge> <text> <shine>
    local size="$(at 212)x$(at 33)" outline="roundrectangle 0,0 $(last 211),$(last 32) $(at 5),$(at 5)"
    convert -size "$size" xc:"$PANEL" \
        \( -size "$size" gradient:"$3"-"$4" \) \
        \( -size "$size" xc:black -fill white -draw "$outline" \) \
        -composite \
        -fill none -stroke "$7" -strokewidth "$S" -draw "line $(at 5),$(at 1) $(last 206),$(at 1)" \
        -stroke "$5" -draw "$outline" \
        -stroke none -fill "$6" -font "$FONT" -pointsize "$(at 17)" \
        -gravity center -annotate "+0-$(at 1)" "$2" \
        "$tmp/bar.png"
    bmp "$tmp/bar.png" "$1"
}

# Close label: "关闭窗口" and a small box with a cross, on the header colour.
close_label() { # <out> <text colour> <box colour>
    convert -size "$(at 90)x$(at 22)" xc:"$HEADER" \
        -font "$FONT" -pointsize "$(at 13)" -fill "$2" -gravity west -annotate "+$(at 8)-$(at 1)" '关闭窗口' \
        -gravity northwest -fill "$3" -stroke none \
        -draw "roundrectangle $(at 68),$(at 4) $(last 81),$(last 17) $(at 2),$(at 2)" \
        -stroke white -strokewidth "$(real 1.6)" \
        -draw "line $(real 71.5),$(real 7.5) $(real 78.5),$(real 14.5)" \
        -draw "line $(real 78.5),$(real 7.5) $(real 71.5),$(real 14.5)" \
        "$tmp/close.png"
    bmp "$tmp/close.png" "$1"
}

labels=("浏览光盘" "浏览Quorin图书" "访问Quorin网站" "访问Quorin教育资源网")
buttons() {
    for i in 0 1 2 3; do
        n=$((2 * i + 1))
        bar "$out/$(printf 'button%02d' "$n")$(suffix).bmp" "${labels[$i]}" \
            '#f4f6f8' '#d5dbe2' '#a3aebb' "$INK" '#ffffff'
        bar "$out/$(printf 'button%02d' $((n + 1)))$(suffix).bmp" "${labels[$i]}" \
            '#5aa2ec' '#2563b4' '#1b4f94' '#ffffff' '#8cc0f4'
    done
    close_label "$out/button09$(suffix).bmp" "$DEEP" "$DEEP"
    close_label "$out/button10$(suffix).bmp" '#3d8fe6' '#3d8fe6'
}

# --- icon -------------------------------------------------------------------

# The menu's icon, which is also the 48-pixel image of the Windows program's icon. That icon has
# images of 16, 32 and 256 pixels besides, each drawn at its own size and opaque on white as the
# 48-pixel one is; the largest is a PNG picture, as Windows Vista and later keep it in an icon.
convert "$tmp/emblem48.png" -background white -flatten "$tmp/icon.png"
bmp "$tmp/icon.png" "$out/icon.bmp"
for size in 16 32 256; do
    emblem_drawing "$size" "$tmp/icon_big.png"
    convert "$tmp/icon_big.png" -filter Lanczos -resize "${size}x${size}" -background white -flatten \
        "$tmp/icon_$size.png"
done
bmp "$tmp/icon_16.png" "$out/icon_16.bmp"
bmp "$tmp/icon_32.png" "$out/icon_32.bmp"
convert "$tmp/icon_256.png" -strip -define png:exclude-chunks=date,time PNG32:"$out/icon_256.png"

# --- background -------------------------------------------------------------

panel_x0=$((BAR_X - 22)) panel_x1=$((BAR_X + 212 + 21))
panel_y0=$((BAR_YS[0] - 20)) panel_y1=$((BAR_YS[3] + 33 + 19))

background() {
    local w h
    w=$(at $W) h=$(at $H)
    # Soft shadow under the panel.
    convert -size ${w}x${h} xc:none -fill 'rgba(28,74,140,0.22)' \
        -draw "roundrectangle $(at $panel_x0),$(at $((panel_y0 + 4))) $(last $panel_x1),$(last $((panel_y1 + 4))) $(at 12),$(at 12)" \
        -channel A -blur "0x$(at 6)" +channel "$tmp/shadow.png"

    convert -size ${w}x${h} gradient:'#f2f7fc'-'#d3e1ef' \
        -fill 'rgba(255,255,255,0.28)' -draw "circle $(at 700),$(at 470) $(at 700),$(at 230)" \
        -fill 'rgba(255,255,255,0.22)' -draw "circle $(at 80),$(at 520) $(at 80),$(at 360)" \
        -fill 'rgba(43,95,166,0.05)' -draw "circle $(at 770),$(at 190) $(at 770),$(at 90)" \
        -fill "$HEADER" -draw "rectangle 0,0 $(last $((W - 1))),$(last $((HEADER_H - 1)))" \
        -fill "$ACCENT" -draw "rectangle 0,$(at $HEADER_H) $(last $((W - 1))),$(last $((HEADER_H + 1)))" \
        -fill '#8fb4e0' -draw "rectangle 0,$(at $((HEADER_H + 2))) $(last $((W - 1))),$(last $((HEADER_H + 2)))" \
        "$tmp/shadow.png" -composite \
        -fill "$PANEL" -stroke "$PANEL_EDGE" -strokewidth "$S" \
        -draw "roundrectangle $(at $panel_x0),$(at $panel_y0) $(last $panel_x1),$(last $panel_y1) $(at 12),$(at 12)" \
        -stroke none \
        "$tmp/emblem$(at 48).png" -geometry "+$(at 18)+$(at 12)" -composite \
        -font "$BOLD" -pointsize "$(at 30)" -fill "$DEEP" -gravity northwest -annotate "+$(at 78)+$(at 5)" 'Quorin' \
        -font "$FONT" -pointsize "$(at 12)" -fill "$SOFT_INK" -annotate "+$(at 80)+$(at 44)" '图书 · 教育 · 数字资源' \
        -gravity north \
        -font "$BOLD" -pointsize "$(at 22)" -fill "$DEEP" -annotate "+0+$(at 128)" '致读者' \
        -fill "$ACCENT" -draw "rectangle $(at 318),$(at 145) $(last 354),$(last 146)" \
        -draw "rectangle $(at 444),$(at 145) $(last 480),$(last 146)" \
        -font "$FONT" -pointsize "$(at 17)" -fill "$INK" \
        -annotate "+0+$(at 178)" '本光盘是图书的配套资源，请配合图书一起使用。' \
        -annotate "+0+$(at 208)" '请点击下方按钮浏览光盘内容，或访问我们的网站。' \
        -font "$FONT" -pointsize "$(at 13)" -fill "$SOFT_INK" \
        -annotate "+0+$(at 246)" '如光盘不能正常运行，请参阅光盘根目录中的说明文件。' \
        -fill "$DEEP" -draw "rectangle 0,$(at $FOOTER_Y) $(last $((W - 1))),$(last $((H - 1)))" \
        -fill '#4f82c4' -draw "rectangle 0,$(at $FOOTER_Y) $(last $((W - 1))),$(last $FOOTER_Y)" \
        -font "$FONT" -pointsize "$(at 15)" -fill white -gravity south -annotate "+0+$(at 9)" 'www.quorin.example' \
        -gravity northwest \
        "$out/button09$(suffix).bmp" -geometry "+$(at $CLOSE_X)+$(at $CLOSE_Y)" -composite \
        "$tmp/background.png"

    convert "$tmp/background.png" -strip -interlace none -quality 90 \
        -sampling-factor 1x1 "$out/background$(suffix).jpg"
}

for S in 1 2; do
    buttons
    background
done
S=1

# --- self-check -------------------------------------------------------------

fail=0
check() { # <file> <width> <height> [bytes]
    local f=$out/$1 dims size
    if [[ ! -f $f ]]; then
        echo "make_art: MISSING $1" >&2
        fail=1
        return
    fi
    dims=$(identify -format '%wx%h' "$f")
    size=$(stat -c %s "$f")
    if [[ $dims != "$2x$3" ]]; then
        echo "make_art: $1 is $dims, want $2x$3" >&2
        fail=1
    fi
    if [[ -n ${4:-} && $size != "$4" ]]; then
        echo "make_art: $1 has $size bytes, want $4" >&2
        fail=1
    fi
    printf '  %-15s %4s x %-4s %7s bytes\n' "$1" "$2" "$3" "$size"
}

# Little-endian field of <len> bytes at <offset>.
le() { od -An -tu"$3" -j"$2" -N"$3" --endian=little "$1" | tr -d ' '; }

check_bmp() { # <file> <width> <height>
    local f=$out/$1 w=$2 h=$3
    local bytes=$((54 + ((w * 3 + 3) / 4 * 4) * h))
    check "$1" "$w" "$h" "$bytes"
    [[ -f $f ]] || return 0
    if [[ $(head -c2 "$f") != BM || $(le "$f" 10 4) != 54 || $(le "$f" 14 4) != 40 ||
        $(le "$f" 28 2) != 24 || $(le "$f" 30 4) != 0 || $(le "$f" 22 4) != "$h" ]]; then
        echo "make_art: $1 is not a bottom-up uncompressed 24-bit BMP" >&2
        fail=1
    fi
}

echo "make_art: wrote $out"
check background.jpg 798 599
if [[ $(identify -format '%[interlace]' "$out/background.jpg") != None ]] ||
    [[ $(od -An -tx1 -v "$out/background.jpg" | tr -d ' \n') != *ffc0* ]]; then
    echo "make_art: background.jpg is not a baseline JPEG" >&2
    fail=1
fi
for n in 1 2 3 4 5 6 7 8; do
    check_bmp "$(printf 'button%02d.bmp' "$n")" 212 33
done
check_bmp button09.bmp 90 22
check_bmp button10.bmp 90 22
check_bmp icon.bmp 48 48
check_bmp icon_16.bmp 16 16
check_bmp icon_32.bmp 32 32
check icon_256.png 256 256
# An 8-bit RGBA PNG (colour type 6), the form Windows reads in an icon.
if [[ $(od -An -tu1 -j24 -N2 "$out/icon_256.png" | tr -s ' ') != " 8 6" ]]; then
    echo "make_art: icon_256.png is not an 8-bit RGBA PNG" >&2
    fail=1
fi
check background_2x.jpg 1596 1198
for n in 1 2 3 4 5 6 7 8; do
    check_bmp "$(printf 'button%02d_2x.bmp' "$n")" 424 66
done
check_bmp button09_2x.bmp 180 44
check_bmp button10_2x.bmp 180 44

if ((fail)); then
    echo "make_art: FAILED" >&2
    exit 1
fi
echo "make_art: all pictures have the expected sizes"
