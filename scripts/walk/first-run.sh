#!/usr/bin/env bash
# Walks the first run on a virtual display and leaves screenshots to look at:
# a fresh install shows the onboarding sheet over the home page; closing it
# and restarting shows the home page alone; then e-mail sign-up with the code
# the fake backend prints, the home page, connect and disconnect, and the
# device list at 1280x800 and at 420 wide.
#   scripts/walk/first-run.sh build/release   (WALK_DISPLAY, WALK_SHOTS)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
build="$1"
trap walk_stop EXIT

walk_fresh
walk_start "$build"
sleep 3
place
shot first-01-onboarding
click 39 30 # the sheet's close control
shot first-02-home-signed-out
walk_stop
sleep 1
walk_start "$build"
sleep 3
place
shot first-03-restart-no-onboarding

# Sign-up from the narrow shell's device tab is the same page; here the rail.
click 93 98
sleep 1
click 640 218
typein "walker@example.com"
keys Return # ticks the agreement
keys Return # sends the code e-mail
for _ in $(seq 30); do [ -n "$(walk_code)" ] && break; sleep 0.2; done
sleep 1
typein "$(walk_code)"
sleep 3
shot first-04-invite-code
click 640 736 # Skip
sleep 2
shot first-05-welcome
click 640 756 # to the home page
sleep 2
shot first-06-home
click 1191 720
sleep 3
shot first-07-connected
click 1175 720
sleep 2
click 93 98
sleep 1.5
shot first-08-devices-1280
resize 420 800
sleep 2
shot first-09-devices-420
echo "screenshots in $WALK_SHOTS"
