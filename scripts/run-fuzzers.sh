#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build for a while, one after the
# other (one core each), over its seed corpus; new inputs stay in the build
# tree. Then the bridge's own fuzz targets for as long.
#   scripts/run-fuzzers.sh BUILD_DIR [SECONDS]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
seconds="${2:-60}"
seeds="$root/tests/app/fuzz/corpus"
failed=()

for bin in "$build"/bin/*_fuzz; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  work="$build/fuzz/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  echo "fuzzing $name for $seconds s"
  if ! (cd "$work" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds/$name" \
      2>"$work/last.log"); then
    failed+=("$name")
    tail -40 "$work/last.log" >&2
  fi
  grep -h 'stat::number_of_executed_units' "$work/last.log" || true
done

if ! cmake -DSOURCE_DIR="$root/tests/bridge/fuzz/project" -DBINARY_DIR="$build/trelis-fuzz" \
    -DCORPUS_DIR="$root/tests/bridge/fuzz/corpus" -DCLANGXX="$(command -v clang++)" \
    -DLAUNCHER="$(command -v ccache || true)" -DSECONDS="$seconds" \
    -P "$root/tests/bridge/fuzz/run_fuzzers.cmake"; then
  failed+=(trelis)
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "failures in: ${failed[*]} (inputs under $build/fuzz/*/artifacts)" >&2
  exit 1
fi
