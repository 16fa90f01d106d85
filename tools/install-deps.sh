#!/usr/bin/env bash
# Installs the Debian packages the build needs; with "test", also those the tests need.
# Installs only what is missing, so a second run costs a second.
#   tools/install-deps.sh [run|test|windows|wine32]
# "test" and "wine32" add Wine's 32-bit loader, with which the windows-32 test layer runs the 32-bit
# program as well as building it (without it that run is skipped, saying so): the i386 architecture is
# added to dpkg, and about 240 i386 packages come (about 1 GiB: Wine's, GStreamer's and Mesa's
# libraries), once. The 32-bit program is the one a 32-bit Windows runs, so it is played, not only built.
set -euo pipefail
want=(build-essential cmake ninja-build pkg-config libx11-dev
      libsdl2-dev libsdl2-image-dev libjpeg62-turbo-dev libpng-dev
      libavformat-dev libavcodec-dev libswresample-dev libswscale-dev libavutil-dev libyuv-dev
      libfontconfig-dev libfreetype-dev liblzma-dev xz-utils
      xvfb ffmpeg xdg-utils)
# The publisher's kit writes disc images through xorriso (osirrox, which reads them back, comes with it).
want+=(xorriso)
# It signs the Windows program through osslsigncode, and reads certificates with openssl; its tests
# make their certificates with openssl too.
want+=(osslsigncode openssl)
# The error box sets its text in the desktop's own fonts. A fresh Debian has none, so these bring
# a face for Latin text and a compact one for Chinese (WenQuanYi Micro Hei: a fifth of the size of
# the other CJK faces Debian packages).
want+=(fonts-dejavu-core fonts-wqy-microhei)
if [ "${1:-run}" = test ]; then
  # x11-xserver-utils brings xrdb, which sets a scaled desktop's Xft.dpi for the end-to-end tests.
  want+=(locales googletest libgtest-dev libgmock-dev libbenchmark-dev
         xdotool x11-utils libxtst-dev
         x11-xserver-utils
         clang libclang-rt-14-dev clang-format python3)
  # The benchmarks measure the intro against two other players; binutils' objdump tells whether the
  # program ships with debug information.
  want+=(mpv binutils)
  # The playing-cost benchmark asks XVideo's library whether mpv's xv output has an adaptor to use.
  want+=(libxv-dev)
  # The slow disc they start from is a FUSE file system that reads at a drive's pace.
  want+=(fuse3 libfuse3-dev)
  # The test command builds seven configurations; a compiler cache makes every run after the first
  # rebuild only what changed.
  want+=(ccache)
fi
# The Windows program: cross-built with mingw-w64 (the posix thread model, for std::thread), and run
# under Wine, whose Media Foundation decodes the intro through GStreamer's plugins.
if [ "${1:-run}" = test ] || [ "${1:-run}" = windows ]; then
  want+=(mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest python3
         wine wine64 gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
fi
if [ "${1:-run}" = test ] || [ "${1:-run}" = wine32 ]; then
  want+=(wine32:i386 gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386)
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    [ "$(id -u)" -eq 0 ] && dpkg --add-architecture i386 || sudo dpkg --add-architecture i386
  fi
fi
missing=()
for package in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Wine gives a Windows program the interface language of the Unix locale, and only of a locale the
# system has: the tests of a Chinese desktop need zh_CN.UTF-8 made from the locales package's sources.
if [ "${1:-run}" = test ] && ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  [ "$(id -u)" -eq 0 ] && localedef_cmd=(localedef) || localedef_cmd=(sudo localedef)
  "${localedef_cmd[@]}" -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
