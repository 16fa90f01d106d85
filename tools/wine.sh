# Sourced by the scripts that run Windows builds under Wine: exports a Wine prefix of the build's
# own and makes it once, quietly. The prefix downloads nothing (no Mono or Gecko installer), shows no
# dialog and no crash debugger, and has no sound driver, so the program meets a machine without a
# sound card and plays silently. Xvfb runs no window manager, so Wine is told to expect none:
# otherwise it waits two seconds for one to answer each time a window is hidden.
#   . tools/wine.sh PREFIX-FOLDER
setup_wine_prefix() {
  export WINEPREFIX=$(realpath -m "$1")
  export WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  [ -f "$WINEPREFIX/.discmenu-ready" ] && return 0
  mkdir -p "$WINEPREFIX"
  # The first start makes the prefix; no display is needed for it.
  DISPLAY= wineboot -i >/dev/null 2>&1 || { echo "could not make the Wine prefix $WINEPREFIX" >&2; return 1; }
  DISPLAY= wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1 &&
    DISPLAY= wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 &&
    DISPLAY= wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
    { echo "could not set up the Wine prefix $WINEPREFIX" >&2; return 1; }
  wineserver -w
  touch "$WINEPREFIX/.discmenu-ready"
}
setup_wine_prefix "$@"
