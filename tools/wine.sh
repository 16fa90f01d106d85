# Sourced by the scripts that run Windows builds under Wine: exports a Wine prefix of the build's
# own, made quietly when it has none that works. The prefix downloads nothing (no Mono or Gecko
# installer), shows no dialog and no crash debugger, and has no sound driver, so the program meets a
# machine without a sound card and plays silently. Xvfb runs no window manager, so Wine is told to
# expect none: otherwise it waits two seconds for one to answer each time a window is hidden.
#   . tools/wine.sh PREFIX-FOLDER
#
# It also exports the loaders to start programs with, each by its own path:
#   WINE64      the 64-bit loader, for the 64-bit program. Where wine32 is installed, `wine` is the
#               32-bit loader, which hands a 64-bit program to a new process through start.exe: the
#               process a test starts, waits for or stops would be start.exe, not the program.
#   WINE32      the 32-bit loader, or empty where wine32 is not installed.
#   WINELOADER  the 64-bit loader too: Wine starts the programs' own children through it (and its
#               32-bit sibling for a 32-bit child), as Debian's wine script sets it.
#
# A prefix is trusted only when it was made by the Wine installed now (its loaders' versions, sizes
# and times are written into it) and a program starts in it with each loader there is: a prefix made
# before wine32 was installed has no 32-bit system files, and every 32-bit start in it fails with
# "could not load kernel32.dll". Any other prefix is made anew.

# The ELF class of a file: 1 for 32-bit, 2 for 64-bit, empty for anything else (a script).
elf_class() {
  if [ "$(head -c 4 "$1" 2>/dev/null | od -An -c | tr -d ' ')" = '177ELF' ]; then
    od -An -tu1 -j4 -N1 "$1" | tr -d ' '
  fi
}

# The first of the candidates that is an executable ELF file of that class.
loader_of_class() {
  local class=$1 candidate
  shift
  for candidate in "$@"; do
    [ -n "$candidate" ] && [ -x "$candidate" ] && [ "$(elf_class "$candidate")" = "$class" ] &&
      { realpath "$candidate"; return 0; }
  done
  return 1
}

find_wine_loaders() {
  local server dir
  # Distributions keep the loaders beside the wineserver (Debian: /usr/lib/wine), with a script in
  # front of them on PATH.
  server=$(command -v wineserver) || { echo "no wineserver on PATH: is Wine installed?" >&2; return 1; }
  dir=$(dirname "$(realpath "$server")")
  WINE64=$(loader_of_class 2 "$dir/wine64" "$(command -v wine64)" "$dir/wine" "$(command -v wine)") ||
    { echo "no 64-bit Wine loader found (looked beside $server and on PATH)" >&2; return 1; }
  WINE32=$(loader_of_class 1 "$dir/wine" "$(command -v wine)" "$dir/wine32") || WINE32=
  export WINE64 WINE32 WINELOADER=$WINE64
}

# What the prefix was made by: Wine's version and each loader's file.
wine_fingerprint() {
  "$WINE64" --version 2>&1
  stat -c '%n %s %Y' "$WINE64" ${WINE32:+"$WINE32"} "$(realpath "$(command -v wineserver)")"
}

# Whether a program starts in the prefix with each loader there is.
prefix_starts_programs() {
  local loader
  for loader in "$WINE64" ${WINE32:+"$WINE32"}; do
    DISPLAY= "$loader" cmd /c exit 0 </dev/null >/dev/null 2>&1 || return 1
  done
}

make_wine_prefix() {
  rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX" || return 1
  # The first start makes the prefix; no display is needed for it.
  DISPLAY= "$WINE64" wineboot -i >/dev/null 2>&1 || { echo "could not make the Wine prefix $WINEPREFIX" >&2; return 1; }
  DISPLAY= "$WINE64" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1 &&
    DISPLAY= "$WINE64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 &&
    DISPLAY= "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
    { echo "could not set up the Wine prefix $WINEPREFIX" >&2; return 1; }
}

setup_wine_prefix() {
  export WINEPREFIX=$(realpath -m "$1")
  export WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  find_wine_loaders || return 1
  local marker=$WINEPREFIX/.discmenu-made-by fingerprint
  fingerprint=$(wine_fingerprint)
  if ! [ -f "$marker" ] || [ "$(cat "$marker")" != "$fingerprint" ] || ! prefix_starts_programs; then
    remake_wine_prefix "$marker" "$fingerprint" || return 1
  fi
  # For whoever knows only the prefix, such as the end-to-end tests: the loaders, 64-bit first.
  printf '%s\n' "$WINE64" "$WINE32" >"$WINEPREFIX/.discmenu-loaders"
  # The check's wineserver ends a few seconds after its last program: waited for, so that the caller
  # may start one of its own that stays (wineserver -p), which it cannot while another runs.
  wineserver -w
}

remake_wine_prefix() {
  local marker=$1 fingerprint=$2
  if [ -e "$WINEPREFIX" ]; then
    echo "the Wine prefix $WINEPREFIX was made by another Wine or starts no program: making it anew"
    # A wineserver still running on the old prefix would keep serving its files.
    wineserver -k 2>/dev/null || true
  fi
  make_wine_prefix || return 1
  prefix_starts_programs || { echo "no program starts in the new Wine prefix $WINEPREFIX" >&2; return 1; }
  printf '%s\n' "$fingerprint" >"$marker"
}
setup_wine_prefix "$@"
