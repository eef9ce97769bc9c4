#!/usr/bin/env python3
"""Runs every benchmark program of a build, then prints one summary table.

    run-benches.py RELEASE-BUILD-DIR [benchmark arguments...]

A program that fails does not stop the others; the exit status is non-zero
when any of them failed. Headless: the programs run on the offscreen platform
unless QT_QPA_PLATFORM says otherwise.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

# A figure the program prints next to the goal it is held to: "... = 0.93 x raw single (goal 0.90)",
# "... = 58.2 MiB (goal <= 60)", "... = 240 ms (goal < 300)".
GOAL_LINE = re.compile(
    r"^(?P<what>.*?)(?P<figure>-?\d+(?:\.\d+)?)\s*(?P<unit>x|ms|MiB)\b[^()]*\(goal (?P<goal>[^)]+)\)\s*$")
# Counters that are the point of a run, in the order they are shown.
SKIPPED_KEYS = {
    "name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
    "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
    "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message",
}


def programs(build: Path):
    seen = set()
    for folder in (build / "bench", build / "bin"):
        if not folder.is_dir():
            continue
        for p in sorted(folder.glob("*_bench")):
            if p.is_file() and os.access(p, os.X_OK) and p.name not in seen:
                seen.add(p.name)
                yield p


def number(v):
    return f"{v:.3g}" if isinstance(v, float) else str(v)


def figures_of(entry):
    parts = [f"{number(entry.get('real_time', 0.0))} {entry.get('time_unit', '')}".strip()]
    for key, value in entry.items():
        if key not in SKIPPED_KEYS and isinstance(value, (int, float)):
            parts.append(f"{key}={number(value)}")
    if entry.get("label"):
        parts.append(f"({entry['label']})")
    return " ".join(parts)


def figure_of(match):
    return match["figure"] if match["unit"] == "x" else f"{match['figure']} {match['unit']}"


def run_start_probe(build: Path):
    """Start-up beside a bare Qt window (scripts/start-probe.py): (ok, rows)."""
    print("== start-probe", flush=True)
    proc = subprocess.run([sys.executable, str(Path(__file__).resolve().parent / "start-probe.py"), str(build)],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    sys.stdout.write(proc.stdout)
    sys.stdout.flush()
    rows = []
    for line in proc.stdout.splitlines():
        m = GOAL_LINE.match(line.strip())
        if m:
            rows.append((f"start-probe {' '.join(m['what'].rstrip(' =').split())}", figure_of(m), m["goal"]))
    if proc.returncode != 0:
        rows.append(("start-probe", f"failed (exit status {proc.returncode})", ""))
    return proc.returncode == 0, rows


def run_one(program: Path, extra_args):
    """Returns (ok, rows); a row is (bench, figure, goal)."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        report = Path(out.name)
    try:
        args = [str(program), f"--benchmark_out={report}", "--benchmark_out_format=json", "--benchmark_color=false",
                *extra_args]
        print(f"== {program.name}", flush=True)
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        sys.stdout.write(proc.stdout)
        sys.stdout.flush()
        rows = []
        ok = proc.returncode == 0
        try:
            benchmarks = json.loads(report.read_text() or "{}").get("benchmarks", [])
        except (OSError, ValueError):
            benchmarks = []
            ok = False
        for entry in benchmarks:
            if entry.get("error_occurred"):
                ok = False
                rows.append((f"{program.name} {entry.get('name', '?')}", "error: " + entry.get("error_message", ""), ""))
            else:
                rows.append((f"{program.name} {entry.get('name', '?')}", figures_of(entry), ""))
        for line in proc.stdout.splitlines():
            m = GOAL_LINE.match(line.strip())
            if m:
                rows.append((f"{program.name} {' '.join(m['what'].rstrip(' =').split())}", figure_of(m), m["goal"]))
        if proc.returncode != 0:
            rows.append((program.name, f"failed (exit status {proc.returncode})", ""))
        elif not ok and not rows:
            rows.append((program.name, "failed (no results)", ""))
        return ok, rows
    finally:
        report.unlink(missing_ok=True)


def print_table(rows):
    header = ("bench", "figure", "goal")
    widths = [max(len(r[i]) for r in [header, *rows]) for i in range(2)]
    print()
    print(f"{header[0]:<{widths[0]}}  {header[1]:<{widths[1]}}  {header[2]}")
    print(f"{'-' * widths[0]}  {'-' * widths[1]}  ----")
    for bench, figure, goal in rows:
        print(f"{bench:<{widths[0]}}  {figure:<{widths[1]}}  {goal}".rstrip())


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = Path(argv[1])
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    rows, failed = [], []
    found = list(programs(build))
    if not found:
        print(f"run-benches: no benchmark programs under {build}", file=sys.stderr)
        return 1
    for program in found:
        ok, program_rows = run_one(program, argv[2:])
        rows.extend(program_rows)
        if not ok:
            failed.append(program.name)
    # The start-up probe needs its X server and its programs (bench/start/).
    if (build / "bin" / "start_probe").exists():
        found.append("start-probe")
        ok, probe_rows = run_start_probe(build)
        rows.extend(probe_rows)
        if not ok:
            failed.append("start-probe")
    print_table(rows)
    if failed:
        print(f"\n{len(failed)} of {len(found)} benchmark programs failed: {', '.join(failed)}")
        return 1
    print(f"\nall {len(found)} benchmark programs ran")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
