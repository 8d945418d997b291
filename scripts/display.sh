# Sourced by every script that needs a private display:
#   . scripts/display.sh; start_display || exit; ...; stop_display
# start_display starts Xvfb with openbox (when installed) and exports DISPLAY.
# Xvfb chooses a free display itself and writes its number once it listens,
# so two scripts starting at the same moment never share one X server.
xvfb_pid=""; wm_pid=""
start_display() {
  display_number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_number" </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  i=0
  while ! grep -q '[0-9]' "$display_number" 2>/dev/null && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
  n=$(tr -dc 0-9 <"$display_number"); rm -f "$display_number"
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$n"
  if command -v openbox >/dev/null 2>&1; then
    openbox </dev/null >/dev/null 2>&1 &
    wm_pid=$!
  fi
}
stop_display() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
