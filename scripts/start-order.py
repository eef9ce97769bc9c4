#!/usr/bin/env python3
"""Writes runner/start_order.txt: the program's functions that start-up runs.

    start-order.py RELEASE-BUILD-DIR [--seconds N]

Starts ZorvaVPN of that build under valgrind's callgrind (valgrind is not part
of scripts/setup-debian.sh: install it for this), on an X server of its own
against the fake backend and the fake tunnel service, as scripts/start-probe.py
does, lets it run until its first screen has settled, and lists every function
of the program that ran, by its linker name. The program's link places those functions side by
side (runner/CMakeLists.txt), so start-up touches a few hundred KiB of code
instead of nearly all of it. Names that no longer exist are skipped by the
link, so a stale list only costs some of the saving: run this again after
larger changes to what start-up does.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
OUT = HERE.parent / "runner" / "start_order.txt"


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise RuntimeError(f"timed out waiting for {what}")


def functions_of(profile, program_name):
    """Functions of the object named program_name in a callgrind profile."""
    names = set()
    ob = cob = None
    for line in profile.read_text(errors="replace").splitlines():
        if line.startswith("ob="):
            ob = line[3:]
        elif line.startswith("cob="):
            cob = line[4:]
        elif line.startswith(("fn=", "cfn=")):
            called = line.startswith("cfn=")
            owner = (cob or ob) if called else ob
            if called:
                cob = None
            if owner and Path(owner).name == program_name:
                names.add(re.sub(r"'\d+$", "", line.split("=", 1)[1]))
    # Static initialisers sit in .text.startup already (-z keep-text-section-prefix).
    return sorted(n for n in names if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_.$]*", n)
                  and not n.startswith(("__cxx_global_var_init", "_GLOBAL__sub_I_")))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=int, default=90)
    args = parser.parse_args()
    if not shutil.which("valgrind"):
        print("start-order: valgrind is missing", file=sys.stderr)
        return 1
    if not os.environ.get("ZORVA_START_ORDER_SESSION"):
        os.environ["ZORVA_START_ORDER_SESSION"] = "1"
        os.execvp("dbus-run-session",
                  ["dbus-run-session", "--", str(HERE / "with-keyring.sh"), sys.executable, *sys.argv])

    build = Path(args.build).resolve()
    bin_dir = build / "bin"
    state = Path(tempfile.mkdtemp(prefix="zorva-order-"))
    procs = []
    try:
        # valgrind reads no split debug information: a copy without any, beside
        # the program's own files.
        run_dir = state / "bin"
        run_dir.mkdir()
        for f in bin_dir.iterdir():
            (run_dir / f.name).symlink_to(f)
        for name in ("ZorvaVPN", "libtrelis.so"):
            (run_dir / name).unlink()
            subprocess.run(["objcopy", "--strip-debug", str(bin_dir / name), str(run_dir / name)], check=True)

        display = next(n for n in range(70, 110) if not Path(f"/tmp/.X11-unix/X{n}").exists()
                       and not Path(f"/tmp/.X{n}-lock").exists())
        procs.append(subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: Path(f"/tmp/.X11-unix/X{display}").exists(), 10, "Xvfb")
        runtime = state / "runtime"
        runtime.mkdir(mode=0o700)
        env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(runtime),
                   XDG_CONFIG_HOME=str(state / "config"), XDG_CACHE_HOME=str(state / "cache"),
                   XDG_DATA_HOME=str(state / "data"))
        backend_log = state / "backend.log"
        with open(backend_log, "w") as log:
            procs.append(subprocess.Popen([str(bin_dir / "fake_backend")],
                                          env={**env, "FAKE_BACKEND_MAP_THEMES": str(build / "map_themes")},
                                          stdout=log, stderr=subprocess.STDOUT))
        port = []

        def backend_port():
            m = re.search(r"listening on (\S+)", backend_log.read_text(errors="replace"))
            if m:
                port.append(m.group(1))
            return bool(m)

        wait_for(backend_port, 10, "the fake backend")
        env["ZORVA_API_BASE_URL"] = f"http://127.0.0.1:{port[0]}"
        env["ZORVA_STATIC_BASE_URL"] = f"http://127.0.0.1:{port[0]}/static/app"
        # The tunnel service too, as the start probe has it: start-up then
        # connects to it rather than taking the failure path.
        if (bin_dir / "fake_leaf_service").exists():
            procs.append(subprocess.Popen([str(bin_dir / "fake_leaf_service")], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        profile = state / "callgrind.out"
        client = subprocess.Popen(["valgrind", "--tool=callgrind", "--demangle=no", "--dump-instr=no",
                                   "--compress-strings=no", "--compress-pos=no", f"--callgrind-out-file={profile}",
                                   str(run_dir / "ZorvaVPN")], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        procs.append(client)
        time.sleep(args.seconds)
        subprocess.run(["callgrind_control", "--dump", str(client.pid)], stdout=subprocess.DEVNULL, check=True)
        dumps = sorted(state.glob("callgrind.out.*"))
        if not dumps:
            print("start-order: callgrind wrote no profile", file=sys.stderr)
            return 1
        names = functions_of(dumps[-1], "ZorvaVPN")
        OUT.write_text("\n".join(names) + "\n")
        print(f"start-order: {len(names)} functions in {OUT}")
        return 0
    finally:
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(state, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
