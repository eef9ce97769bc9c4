#!/usr/bin/env bash
# Reports CPU and wall time of the test build, the shipped program's build
# and the test run on N cores, cold (empty compiler cache) and warm (filled
# cache, new build folder, as CI's fresh clone sees it).
# Usage: scripts/build-time.sh [cores]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cores="${1:-2}"
cpus="0-$((cores - 1))"
work="$(mktemp -d /tmp/zorva-build-time.XXXXXX)"
trap 'rm -rf "$work"' EXIT

# Two checkouts of the current commit in two places: the warm build sees
# what CI's fresh clone sees.
git -C "$root" worktree add -q --detach "$work/cold" HEAD
git -C "$root" worktree add -q --detach "$work/warm" HEAD
trap 'git -C "$root" worktree remove --force "$work/cold"; git -C "$root" worktree remove --force "$work/warm"; rm -rf "$work"' EXIT

export CCACHE_DIR="$work/ccache" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=5G

measure() {
  local label="$1"
  shift
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%U %S" -o "$work/cpu" taskset -c "$cpus" "$@" >"$work/$label.log" 2>&1 || {
    tail -30 "$work/$label.log"
    # The work folder goes when the script ends; the whole log stays.
    mkdir -p "$root/build" && cp "$work/$label.log" "$root/build/build-time-$label.log"
    echo "$label failed; its log: build/build-time-$label.log" >&2
    exit 1
  }
  end=$(date +%s.%N)
  read -r user sys <"$work/cpu"
  printf '%-12s wall %7.1f s   cpu %7.1f s\n' "$label" "$(echo "$end - $start" | bc)" "$(echo "$user + $sys" | bc)"
}

# The same commands as ./dev test, split into build and test run.
build_and_test() {
  local src="$work/$1"
  export CCACHE_BASEDIR="$src"
  measure "$1-build" env ZORVA_JOBS="$cores" "$src/dev" build-test
  measure "$1-shipped" env ZORVA_JOBS="$cores" "$src/dev" build-shipped
  measure "$1-tests" env ZORVA_JOBS="$cores" ZORVA_SKIP_BUILD=1 "$src/dev" test
}

echo "cores: $cores ($cpus)"
build_and_test cold
build_and_test warm
ccache -s | grep -Ei 'hits|misses' | head -4
