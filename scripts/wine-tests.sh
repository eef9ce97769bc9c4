#!/usr/bin/env bash
# Runs the Windows test programs under wine: headless (no display, no
# prompts for extra runtimes), in a 64-bit prefix kept in the build tree.
#   wine-tests.sh PREFIX prefix                 makes the prefix once, reuses it after
#   wine-tests.sh PREFIX register EXE           sc create ZorvaVpnLeafService for EXE --service
#   wine-tests.sh PREFIX unregister             sc stop and sc delete it
#   wine-tests.sh PREFIX run SECONDS EXE ARGS   runs EXE, killed after SECONDS
#   wine-tests.sh PREFIX shutdown               ends the prefix's wineserver and its processes
set -euo pipefail

prefix="$1"
cmd="$2"
shift 2
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No .NET or HTML engine (wineboot would offer to install them), and no
# menu builder, which would copy the shortcuts that tests create into the
# host's menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine="${ZORVA_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}"
wineserver="${ZORVA_WINESERVER:-$(command -v wineserver || echo /usr/lib/wine/wineserver64)}"

windows_path() { printf 'Z:%s' "$(realpath "$1" | sed 's#/#\\#g')"; }

case "$cmd" in
  prefix)
    if [ -f "$prefix/.zorva-ready" ]; then
      echo "wine prefix $prefix reused"
      exit 0
    fi
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    echo "wine prefix $prefix: wineboot --init"
    timeout -k 10 240 "$wine" wineboot --init 2>&1 | grep -v -e 'syswow64' -e 'rundll32' || true
    # Windows without a display: the null graphics driver.
    timeout -k 10 60 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
    timeout -k 10 60 "$wineserver" -w
    # The user's shell folders (Desktop, Documents, ...) are links to the
    # host's home: folders of the prefix instead, so that what tests write
    # stays in it.
    for link in "$prefix"/drive_c/users/*/*; do
      if [ -L "$link" ]; then
        rm "$link"
        mkdir "$link"
      fi
    done
    touch "$prefix/.zorva-ready"
    ;;
  register)
    exe="$(windows_path "$1")"
    # A registration left by an earlier run may point at another build.
    timeout -k 5 60 "$wine" sc stop ZorvaVpnLeafService >/dev/null 2>&1 || true
    timeout -k 5 60 "$wine" sc delete ZorvaVpnLeafService >/dev/null 2>&1 || true
    echo "sc create ZorvaVpnLeafService binPath= \"$exe --service\""
    timeout -k 5 60 "$wine" sc create ZorvaVpnLeafService binPath= "$exe --service"
    echo "ZorvaVpnLeafService created in the service manager"
    ;;
  unregister)
    timeout -k 5 60 "$wine" sc stop ZorvaVpnLeafService >/dev/null 2>&1 || true
    echo "sc delete ZorvaVpnLeafService"
    # Wine's service manager refuses the delete while the stopped service's
    # process is still ending; it is asked again for a few seconds.
    for attempt in $(seq 10); do
      if timeout -k 5 60 "$wine" sc delete ZorvaVpnLeafService; then
        echo "ZorvaVpnLeafService deleted from the service manager"
        exit 0
      fi
      [ "$attempt" -lt 10 ] && sleep 0.5
    done
    echo "ZorvaVpnLeafService could not be deleted" >&2
    exit 1
    ;;
  run)
    seconds="$1"
    exe="$2"
    shift 2
    exec timeout -k 10 "$seconds" "$wine" "$exe" "$@"
    ;;
  shutdown)
    "$wineserver" -k 2>/dev/null || true
    timeout 30 "$wineserver" -w 2>/dev/null || true
    ;;
  *)
    echo "usage: wine-tests.sh PREFIX prefix|register EXE|unregister|run SECONDS EXE ARGS|shutdown" >&2
    exit 2
    ;;
esac
