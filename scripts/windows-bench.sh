#!/usr/bin/env bash
# The status round trip through bridge_dispatch under wine (the optimised
# Windows tree, the fake tunnel service as the registered Windows service),
# then the same figure on Linux, so the two stand side by side.
#   windows-bench.sh RELEASE-BUILD-DIR
set -euo pipefail
build="$1"
listed="$(ctest --test-dir "$build" -N -L bench)"
if [[ "$listed" != *windows_trelis_status_bench* ]]; then
  echo "windows-bench: no wine or mingw-w64 here; skipped"
  exit 0
fi
windows="$(ctest --test-dir "$build" -L bench --output-on-failure -V 2>&1 |
  grep -o 'status round trip through bridge_dispatch under wine: .*' || true)"
if [ -z "$windows" ]; then
  echo "windows-bench: the wine run failed; see $build/Testing/Temporary/LastTest.log" >&2
  exit 1
fi
linux="$("$build/bin/trelis_bench" --benchmark_filter=BM_StatusRoundTrip 2>/dev/null |
  sed -n 's/.*p50_us=\([0-9.]*\) p99_us=\([0-9.]*\).*/p50 \1 us, p99 \2 us (2000 calls)/p' || true)"
echo "trelis ${windows}"
echo "trelis status round trip through bridge_dispatch on Linux:    ${linux:-not measured}"
