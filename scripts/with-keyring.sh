#!/usr/bin/env bash
# Starts an unlocked login keyring in the current D-Bus session, then runs the
# given command. The keyring's password is a throwaway for this session only.
set -euo pipefail
export XDG_DATA_HOME="${XDG_DATA_HOME:-$(mktemp -d)}"
if command -v gnome-keyring-daemon >/dev/null 2>&1; then
  eval "$(printf 'session\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
fi
exec "$@"
