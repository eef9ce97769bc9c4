#!/usr/bin/env bash
# Runs the soak program of an optimised build for that many minutes (30 by
# default), headless, and keeps its output next to the build.
#   scripts/run-soak.sh BUILD_DIR [minutes]
set -euo pipefail
build="$1"
minutes="${2:-30}"
case "$minutes" in
  '' | *[!0-9]*) echo "run-soak: minutes must be a whole number, not '$minutes'" >&2; exit 2 ;;
esac
export QT_QPA_PLATFORM=offscreen
log="$build/soak-$(date -u +%Y%m%dT%H%M%SZ).log"
echo "soak for $minutes minutes; output also in $log"
# The figures are the client's alone: the peers are children of their own.
"$build/bin/soak" "$minutes" 2>&1 | tee "$log"
exit "${PIPESTATUS[0]}"
