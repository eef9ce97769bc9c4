# Helpers for walking the client on a virtual display by hand or by script.
# Source it, then: walk_start BUILD; shot NAME; click X Y; keys ctrl+a; ...
# WALK_DISPLAY (default 61), WALK_HOME (the install's folders; kept between
# runs so a restart sees the same install) and WALK_SHOTS (screenshots).
WALK_DISPLAY="${WALK_DISPLAY:-61}"
WALK_HOME="${WALK_HOME:-/tmp/walk/home}"
WALK_SHOTS="${WALK_SHOTS:-/tmp/walk}"
export DISPLAY=":$WALK_DISPLAY"
walk_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# A display with a tray host in a strip below the window's 1280x800, so the
# tray covers nothing; nothing happens when the display already runs.
walk_display() {
  mkdir -p "$WALK_SHOTS"
  xdpyinfo >/dev/null 2>&1 && return 0
  Xvfb "$DISPLAY" -screen 0 1280x840x24 -nolisten tcp >/dev/null 2>&1 &
  echo $! >"$WALK_SHOTS/xvfb.pid"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  trayer --display "$DISPLAY" --edge bottom --align right --widthtype pixel --width 120 \
    --heighttype pixel --height 32 --transparent false >/dev/null 2>&1 &
  echo $! >"$WALK_SHOTS/trayer.pid"
}

walk_display_stop() {
  local f
  for f in trayer xvfb; do
    [ -f "$WALK_SHOTS/$f.pid" ] && kill "$(cat "$WALK_SHOTS/$f.pid")" 2>/dev/null
    rm -f "$WALK_SHOTS/$f.pid"
  done
}

# A fresh install: empty data, config and cache folders.
walk_fresh() { rm -rf "$WALK_HOME"; }

# Starts the peers and the client (in the background) on the display.
walk_start() {
  local build="$1"
  walk_display
  mkdir -p "$WALK_HOME"/{data,cache} "$WALK_SHOTS"
  XDG_DATA_HOME="$WALK_HOME/data" XDG_CACHE_HOME="$WALK_HOME/cache" \
    env -u DBUS_SESSION_BUS_ADDRESS setsid "$walk_here/../run-dev.sh" "$build" >"$WALK_SHOTS/run.log" 2>&1 &
  echo $! >"$WALK_SHOTS/run.pid"
  for _ in $(seq 150); do walk_window >/dev/null && return 0; sleep 0.2; done
  echo "walk: no window" >&2
  return 1
}

# Stops what walk_start started (the whole session group).
walk_stop() {
  [ -f "$WALK_SHOTS/run.pid" ] && kill -- -"$(cat "$WALK_SHOTS/run.pid")" 2>/dev/null
  rm -f "$WALK_SHOTS/run.pid"
}

# The main window: the widest visible one of the program (the tray icon is
# a window of its class too).
walk_window() {
  local w best="" bw=0 width
  for w in $(xdotool search --onlyvisible --class ZorvaVPN 2>/dev/null); do
    width="$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')"
    [ "${width:-0}" -gt "$bw" ] && best="$w" bw="$width"
  done
  [ -n "$best" ] && echo "$best"
}
# The last e-mail code the fake backend printed.
walk_code() { sed -n 's/.*sign-in code for [^:]*: \([0-9]*\).*/\1/p' "$WALK_SHOTS/run.log" | tail -n1; }

shot() { sleep "${WALK_SETTLE:-0.6}"; import -display "$DISPLAY" -window root "$WALK_SHOTS/$1.png"; }
# Clicks at X Y inside the window.
click() { xdotool mousemove --window "$(walk_window)" "$1" "$2" click "${3:-1}"; }
keys() { xdotool key --clearmodifiers "$@"; }
typein() { xdotool type --delay 30 "$1"; }
resize() { xdotool windowsize "$(walk_window)" "$1" "$2"; }
# The window manager's close button (the window hides to the tray).
wmclose() { python3 "$walk_here/wm-close.py" "$(walk_window)"; }
# A click on the tray icon, which sits at the right end of the tray host.
tray() { xdotool mousemove 1268 824 click "${1:-1}"; }
# The window at the top left, W x H (default 1280x800).
place() { xdotool windowmove "$(walk_window)" 0 0 windowsize "$(walk_window)" "${1:-1280}" "${2:-800}"; }
