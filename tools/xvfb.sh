# Sourced by the scripts that need a display: starts Xvfb on a display number the server picks
# itself, exports DISPLAY, and stops it when the sourcing script exits.
#   . tools/xvfb.sh [WIDTHxHEIGHT]
# The server takes the first number whose lock it can make (-displayfd) and writes it once it
# accepts connections, so two scripts starting at once never race for one number, as they would
# choosing a number from the lock files they see.
start_xvfb() {
  local size=${1:-1024x768} number_file number=
  number_file=$(mktemp "${TMPDIR:-/tmp}/discmenu-xvfb-XXXXXX") || return 1
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 400); do
    number=$(sed -n '1{/^[0-9][0-9]*$/p}' "$number_file")
    [ -n "$number" ] && [ "$(wc -l <"$number_file")" -ge 1 ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$number_file"
  if [ -z "$number" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null
    echo "could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$number"
  echo "Xvfb on display $DISPLAY"
  trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
}
start_xvfb "$@"
