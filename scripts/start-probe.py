#!/usr/bin/env python3
"""Start-up of the client beside a bare Qt window, under an X server of its own.

    start-probe.py RELEASE-BUILD-DIR [--runs N] [--display N] [--settle-ms N] [--baseline BIN-DIR]

Starts Xvfb on a display of its own (the first free one from :57 up unless
--display says), the fake backend and the fake tunnel service as
scripts/run-dev.sh does, then starts the bare window and ZorvaVPN in turn,
N times each, every start timed by the same probe (bench/start/start_probe):
fork to the first top-level window mapped, and to its first pixels drawn;
peak resident memory and threads once start-up has settled. One warm-up start
of each comes first and is not counted. Prints the medians and, as
"... (goal ...)" lines, the figures held to a goal. Runs inside a fresh D-Bus
session with an unlocked keyring, like ./dev run. --baseline names the bin
folder of another build (say, of the revision before a change), whose
ZorvaVPN then takes its turn in the same rounds. Each program keeps data and
settings of its own: an older build must not meet a database that a newer one
has migrated.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
GOAL_TIME_RATIO = 1.3
GOAL_PEAK_MIB = 60
GOAL_HOME_MS = 300


def free_display(first):
    for n in range(first, first + 40):
        if not Path(f"/tmp/.X11-unix/X{n}").exists() and not Path(f"/tmp/.X{n}-lock").exists():
            return n
    raise RuntimeError("no free X display")


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise RuntimeError(f"timed out waiting for {what}")


def probe(probe_bin, program, env, settle_ms):
    proc = subprocess.run([str(probe_bin), "--settle-ms", str(settle_ms), "--", str(program)], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        return json.loads(proc.stdout.strip().splitlines()[-1])
    except (IndexError, ValueError):
        return {"ok": False}


def home(program, env):
    """One signed-in start of the home probe: its JSON line."""
    try:
        proc = subprocess.run([str(program)], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                              timeout=60)
        line = [l for l in proc.stdout.splitlines() if l.startswith("home_probe: ")][-1]
        return json.loads(line[len("home_probe: "):])
    except (IndexError, ValueError, subprocess.TimeoutExpired):
        return {"ok": False}


def median(runs, key):
    values = [r[key] for r in runs if r.get("ok")]
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("ZORVA_START_RUNS", "10")))
    parser.add_argument("--display", type=int)
    parser.add_argument("--settle-ms", type=int, default=1500)
    parser.add_argument("--baseline", type=Path)
    args = parser.parse_args()

    if not os.environ.get("ZORVA_START_PROBE_SESSION"):
        os.environ["ZORVA_START_PROBE_SESSION"] = "1"
        os.execvp("dbus-run-session",
                  ["dbus-run-session", "--", str(HERE / "with-keyring.sh"), sys.executable, *sys.argv])

    build = Path(args.build).resolve()
    bin_dir = build / "bin"
    probe_bin = bin_dir / "start_probe"
    bare = bin_dir / "bare_window"
    client = bin_dir / "ZorvaVPN"
    baseline = None
    if args.baseline:
        # The bin folder of the other build, or that build's own folder.
        folder = args.baseline.resolve()
        baseline = folder / "ZorvaVPN" if (folder / "ZorvaVPN").exists() else folder / "bin" / "ZorvaVPN"
    for p in (probe_bin, bare, client, bin_dir / "fake_backend", *([baseline] if baseline else [])):
        if not p.exists():
            print(f"start-probe: {p} is missing", file=sys.stderr)
            return 1

    state = Path(tempfile.mkdtemp(prefix="zorva-start-"))
    procs = []
    try:
        display = args.display if args.display is not None else free_display(57)
        procs.append(subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x800x24", "-br", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: Path(f"/tmp/.X11-unix/X{display}").exists(), 10, "Xvfb")

        runtime = state / "runtime"
        runtime.mkdir(mode=0o700)
        env = dict(os.environ)
        env.update({
            "DISPLAY": f":{display}",
            "QT_QPA_PLATFORM": "xcb",
            "XDG_RUNTIME_DIR": str(runtime),
            "XDG_CONFIG_HOME": str(state / "config"),
            "XDG_CACHE_HOME": str(state / "cache"),
            "XDG_DATA_HOME": str(state / "data"),
        })
        backend_log = state / "backend.log"
        with open(backend_log, "w") as log:
            procs.append(subprocess.Popen([str(bin_dir / "fake_backend")], env={
                **env, "FAKE_BACKEND_MAP_THEMES": str(build / "map_themes")}, stdout=log, stderr=subprocess.STDOUT))
        port = []

        def backend_port():
            for line in backend_log.read_text(errors="replace").splitlines():
                if "listening on" in line:
                    port.append(line.split("listening on", 1)[1].split()[0])
                    return True
            return False

        wait_for(backend_port, 10, "the fake backend")
        env["ZORVA_API_BASE_URL"] = f"http://127.0.0.1:{port[0]}"
        env["ZORVA_STATIC_BASE_URL"] = f"http://127.0.0.1:{port[0]}/static/app"
        if (bin_dir / "fake_leaf_service").exists():
            procs.append(subprocess.Popen([str(bin_dir / "fake_leaf_service")], env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))

        programs = {"bare window": bare, "ZorvaVPN": client}
        if baseline:
            programs["baseline"] = baseline
        envs = {}
        for i, name in enumerate(programs):
            own = state / f"program-{i}"
            envs[name] = dict(env, XDG_CONFIG_HOME=str(own / "config"), XDG_CACHE_HOME=str(own / "cache"),
                              XDG_DATA_HOME=str(own / "data"))
        # The bridge library of another build need not speak this build's
        # tunnel service: the baseline gets the one beside it, on a socket of
        # its own.
        if baseline and (baseline.parent / "fake_leaf_service").exists():
            runtime = state / "baseline-runtime"
            runtime.mkdir(mode=0o700)
            envs["baseline"]["XDG_RUNTIME_DIR"] = str(runtime)
            procs.append(subprocess.Popen([str(baseline.parent / "fake_leaf_service")], env=envs["baseline"],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        runs = {name: [] for name in programs}
        for name, program in programs.items():
            probe(probe_bin, program, envs[name], 200)  # warm-up: page cache, first-start files
        for _ in range(args.runs):
            for name, program in programs.items():
                runs[name].append(probe(probe_bin, program, envs[name], args.settle_ms))

        print(f"start-up under Xvfb :{display}, {args.runs} alternating starts each, medians")
        print(f"{'program':<12} {'mapped ms':>10} {'drawn ms':>9} {'peak MiB':>9} {'resident MiB':>13} {'threads':>8}"
              f" {'failed':>7}")
        figures = {}
        for name, rs in runs.items():
            f = {k: median(rs, k) for k in ("mapped_ms", "drawn_ms", "peak_kib", "resident_kib", "threads")}
            figures[name] = f
            failed = sum(1 for r in rs if not r.get("ok"))
            print(f"{name:<12} {f['mapped_ms']:>10.1f} {f['drawn_ms']:>9.1f} {f['peak_kib'] / 1024:>9.1f}"
                  f" {f['resident_kib'] / 1024:>13.1f} {f['threads']:>8.0f} {failed:>7}")
        for name, rs in runs.items():
            if not any(r.get("ok") for r in rs):
                print(f"start-probe: {name} ({programs[name]}) never drew a window", file=sys.stderr)
        b, z = figures["bare window"], figures["ZorvaVPN"]
        print(f"start to first window drawn = {z['drawn_ms'] / b['drawn_ms']:.2f} x bare window"
              f", {z['drawn_ms']:.0f} vs {b['drawn_ms']:.0f} ms (goal <= {GOAL_TIME_RATIO})")
        print(f"start to first window mapped = {z['mapped_ms'] / b['mapped_ms']:.2f} x bare window"
              f", {z['mapped_ms']:.0f} vs {b['mapped_ms']:.0f} ms (goal <= {GOAL_TIME_RATIO})")
        print(f"peak resident memory at start = {z['peak_kib'] / 1024:.1f} MiB"
              f", bare window {b['peak_kib'] / 1024:.1f} MiB (goal <= {GOAL_PEAK_MIB})")
        print(f"threads after start = {z['threads']:.0f} (bare window {b['threads']:.0f})")
        if args.baseline:
            base = figures["baseline"]
            print(f"baseline: drawn {base['drawn_ms'] / b['drawn_ms']:.2f} x bare window, mapped"
                  f" {base['mapped_ms'] / b['mapped_ms']:.2f} x, peak {base['peak_kib'] / 1024:.1f} MiB,"
                  f" {base['threads']:.0f} threads")

        ok = all(r.get("ok") for rs in runs.values() for r in rs)
        home_probe = bin_dir / "home_probe"
        if home_probe.exists():
            home_env = dict(env, XDG_DATA_HOME=str(state / "home-data"), XDG_CACHE_HOME=str(state / "home-cache"),
                            XDG_CONFIG_HOME=str(state / "home-config"))
            home(home_probe, home_env)  # warm-up: the first start creates the database
            homes = [home(home_probe, home_env) for _ in range(args.runs)]
            h = {k: median(homes, k) for k in ("shown_ms", "tiles_ms", "markers_ms", "servers_ms", "home_ms")}
            failed = sum(1 for r in homes if not r.get("ok"))
            print(f"signed-in home after the window shows, median of {args.runs}: tiles {h['tiles_ms']:.0f} ms,"
                  f" markers {h['markers_ms']:.0f} ms, server list {h['servers_ms']:.0f} ms; {failed} failed")
            print(f"window shown to usable signed-in home = {h['home_ms']:.0f} ms (goal < {GOAL_HOME_MS})")
            ok = ok and failed == 0
        return 0 if ok else 1
    finally:
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(state, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
