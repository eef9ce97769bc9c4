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
# The JSON report, not the console table: the console lays counters out in columns.
report="$(mktemp)"
"$build/bin/trelis_bench" --benchmark_filter=BM_StatusRoundTrip --benchmark_out="$report" \
  --benchmark_out_format=json >/dev/null 2>&1 || true
linux="$(python3 -c 'import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
print("p50 %.1f us, p99 %.1f us (%d calls)" % (b["p50_us"], b["p99_us"], b["iterations"]))' "$report" 2>/dev/null || true)"
rm -f "$report"
echo "trelis ${windows}"
echo "trelis status round trip through bridge_dispatch on Linux:    ${linux:-not measured}"
