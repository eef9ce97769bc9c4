#!/usr/bin/env bash
# Starts the test peers and ZorvaVPN (dev environment) pointed at them. Runs
# under Xvfb when there is no display.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# Second stage: the client inside the display and D-Bus session.
if [ "${1:-}" = "--client" ]; then
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then exec "$2/ZorvaVPN"; fi
  exec dbus-run-session -- "$here/with-keyring.sh" "$2/ZorvaVPN"
fi

# Absolute, so that the XDG folder below is too: a relative XDG_CONFIG_HOME
# is ignored and the autostart entry would land in the real ~/.config.
build="$(cd "$1" && pwd)"
bin="$build/bin"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

log="$(mktemp)"
# The downloadable map themes, built next to the program (map_tiles.cmake).
FAKE_BACKEND_MAP_THEMES="$build/map_themes" "$bin/fake_backend" >"$log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q 'listening on' "$log" && break; sleep 0.1; done
port="$(sed -n 's/.*listening on \([0-9]*\).*/\1/p' "$log" | head -n1)"
echo "fake backend on 127.0.0.1:$port (log: $log)"
# The e-mail codes: each "sign-in code for <email>: <code>" line of the
# backend's log, printed here as it arrives.
tail -n +1 -F --pid=$$ "$log" 2>/dev/null | grep --line-buffered 'sign-in code for ' &
pids+=($!)
export ZORVA_API_BASE_URL="http://127.0.0.1:$port"
export ZORVA_STATIC_BASE_URL="http://127.0.0.1:$port/static/app"
# Start at log-on writes its autostart entry inside the build tree; the
# app's data (preferences, database) and the session keyring live there too,
# so they last from one start to the next as an installed client's do.
export XDG_CONFIG_HOME="$bin/../xdg-config"
export XDG_DATA_HOME="$bin/../xdg-data"
mkdir -p "$XDG_DATA_HOME"

if [ -x "$bin/fake_leaf_service" ]; then
  "$bin/fake_leaf_service" >"$log.leaf" 2>&1 &
  pids+=($!)
  echo "fake tunnel service started (log: $log.leaf)"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" "$here/run-dev.sh" --client "$bin"
else
  "$here/run-dev.sh" --client "$bin"
fi
