#!/usr/bin/env bash
# Starts the test peers and ZorvaVPN (dev environment) pointed at them. Runs
# under Xvfb when there is no display.
set -euo pipefail
build="$1"
bin="$build/bin"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

log="$(mktemp)"
"$bin/fake_backend" >"$log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q 'listening on' "$log" && break; sleep 0.1; done
port="$(sed -n 's/.*listening on \([0-9]*\).*/\1/p' "$log" | head -n1)"
echo "fake backend on 127.0.0.1:$port (log: $log)"
export ZORVA_API_BASE_URL="http://127.0.0.1:$port"

if [ -x "$bin/fake_leaf_service" ]; then
  "$bin/fake_leaf_service" >"$log.leaf" 2>&1 &
  pids+=($!)
  echo "fake tunnel service started (log: $log.leaf)"
fi

run_client() {
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    "$bin/ZorvaVPN"
  else
    dbus-run-session -- "$(dirname "$0")/with-keyring.sh" "$bin/ZorvaVPN"
  fi
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export -f run_client
  export bin
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c run_client
else
  run_client
fi
