#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: only missing
# packages are installed, and the package lists are refreshed only then.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git clang clang-16 lld-16 mold clang-format python3
  libclang-rt-16-dev llvm-16
  libclang-rt-14-dev libfuzzer-14-dev g++-mingw-w64-x86-64-posix
  # Qt and friends
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins
  libqt6concurrent6 qcoro-qt6-dev qtkeychain-qt6-dev
  # libraries
  nlohmann-json3-dev libsqlitecpp-dev libsqlite3-dev libspdlog-dev libfmt-dev
  libarchive-dev libjpeg-dev librlottie-dev libmd4c-dev libicu-dev libasio-dev
  libcpp-httplib-dev libssl-dev openssl
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libsimdjson-dev
  # Windows builds run under wine (64-bit only, headless); GoogleTest's
  # sources are compiled with mingw-w64 for them
  wine64 googletest
  # desktop session for running and for view tests
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
  fonts-manrope fonts-noto-cjk
  # build tools: the bundled Manrope gets tabular figures by default
  python3-fonttools
  # build tools: the map tile renderer reads shapefiles; flags of the server list
  libshp-dev iso-flags-svg
)

# Natural Earth 1:110m country outlines (public domain) for the map tile
# renderer: taken out of the geopandas package, which is unpacked, not installed.
ne_dir="$HOME/.cache/zorvavpn-data/naturalearth"
unpack_natural_earth() {
  [ -f "$ne_dir/naturalearth_lowres.shp" ] && return 0
  local tmp
  tmp="$(mktemp -d)"
  (cd "$tmp" && apt-get download python3-geopandas >/dev/null 2>&1 && dpkg-deb -x python3-geopandas_*.deb x)
  mkdir -p "$ne_dir"
  cp "$tmp"/x/usr/lib/python3/dist-packages/geopandas/datasets/naturalearth_lowres/naturalearth_lowres.* "$ne_dir/"
  rm -rf "$tmp"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  unpack_natural_earth
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup-debian: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
unpack_natural_earth
