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
  libarchive-dev libjpeg-dev zlib1g-dev librlottie-dev libmd4c-dev libicu-dev libasio-dev
  libcpp-httplib-dev libssl-dev openssl
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libsimdjson-dev
  # Windows builds run under wine (64-bit only, headless); GoogleTest's
  # sources are compiled with mingw-w64 for them
  wine64 googletest
  # desktop session for running and for view tests
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
  fonts-manrope fonts-noto-cjk
  # walking the client by script: synthetic input, a tray host, screenshots
  # (bookworm has no stalonetray; trayer hosts XEmbed icons)
  xdotool trayer imagemagick
  # build tools: the bundled Manrope gets tabular figures by default
  python3-fonttools
  # build tools: the map tile renderer reads shapefiles; flags of the server list
  libshp-dev iso-flags-svg
)

# Natural Earth 1:110m country outlines and capitals (public domain) for the
# map tile and label renderers: taken out of the geopandas package, which is
# unpacked, not installed.
ne_dir="$HOME/.cache/zorvavpn-data/naturalearth"
unpack_natural_earth() {
  [ -f "$ne_dir/naturalearth_lowres.shp" ] && [ -f "$ne_dir/naturalearth_cities.shp" ] && return 0
  local tmp
  tmp="$(mktemp -d)"
  (cd "$tmp" && apt-get download python3-geopandas >/dev/null 2>&1 && dpkg-deb -x python3-geopandas_*.deb x)
  mkdir -p "$ne_dir"
  local datasets="$tmp/x/usr/lib/python3/dist-packages/geopandas/datasets"
  cp "$datasets"/naturalearth_lowres/naturalearth_lowres.* "$datasets"/naturalearth_cities/naturalearth_cities.* \
    "$ne_dir/"
  rm -rf "$tmp"
}

# Natural Earth 1:50m country outlines (public domain) for the close zooms,
# as TopoJSON from the world-atlas npm package, pinned and checked.
atlas_dir="$HOME/.cache/zorvavpn-data/world-atlas"
atlas_version="2.0.2"
atlas_sha256="04342cdc1e3016bcd7db1630de95684d67b79fe3c8c460321e87aef469502394"
fetch_world_atlas() {
  [ -f "$atlas_dir/countries-50m.json" ] &&
    echo "$atlas_sha256  $atlas_dir/countries-50m.json" | sha256sum -c --quiet - 2>/dev/null && return 0
  local tmp
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent "world-atlas@$atlas_version" >/dev/null && tar xzf "world-atlas-$atlas_version.tgz")
  echo "$atlas_sha256  $tmp/package/countries-50m.json" | sha256sum -c --quiet -
  mkdir -p "$atlas_dir"
  cp "$tmp/package/countries-50m.json" "$tmp/package/LICENSE" "$atlas_dir/"
  rm -rf "$tmp"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# npm fetches the outlines; some Node.js packages carry it themselves.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -eq 0 ]; then
  unpack_natural_earth
  fetch_world_atlas
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup-debian: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
unpack_natural_earth
fetch_world_atlas
