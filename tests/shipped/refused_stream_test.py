#!/usr/bin/env python3
"""The program as it ships, against the fake backend, where the server
refuses the event stream (401 or 503).

    refused_stream_test.py RELEASE-BUILD-DIR [ROAD...]

Runs bin/ZorvaVPN of that build (the optimised program, linked as it ships)
headless, signed in through the keyring as a real start finds it, on each
road below, each road in a D-Bus session with a keyring of its own and all
roads at once:

  stale-session   the stored session is no longer accepted: ends signed out
                  (keyring emptied), and the next start comes up signed out
  expired-access  the access token expires and the stream drops: refreshes
                  and reconnects
  revoked-session both tokens revoked and the stream drops: ends signed out
  outage          503 to the first requests at start: backs off and opens
                  the stream once the server answers again

On every road the client must stay alive; an exception the unwinder cannot
carry to its handler ends it ("terminate called ..."), and the road fails
with the client's last lines. Exits 0 when every road passed.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
SERVICE = "ZorvaVPN"
EVENTS = "/api/v1/private/events"
# A road waits this long for each thing it expects; the client's first
# reconnect comes 5 s after a failure, a second one 10 s after that.
PATIENCE = 40
# After the awaited state, the client must still be running this much later:
# the abort came some tens of milliseconds after a refused stream.
SETTLE = 1.5


class RoadFailed(Exception):
    pass


class Backend:
    def __init__(self, bin_dir, state):
        self.log = state / "backend.log"
        with open(self.log, "w") as out:
            self.proc = subprocess.Popen([str(bin_dir / "fake_backend")], stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 10
        self.port = None
        while self.port is None:
            for line in self.log.read_text(errors="replace").splitlines():
                if "listening on" in line:
                    self.port = int(line.split("listening on", 1)[1].split()[0])
            if self.port is None:
                if time.monotonic() > deadline or self.proc.poll() is not None:
                    raise RoadFailed("the fake backend did not start")
                time.sleep(0.05)
        self.url = f"http://127.0.0.1:{self.port}"

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read() or b"null")

    def network(self, change=None):
        """The session state (tokens, streams opened, refreshes), after merging change."""
        return self.call("POST", "/__control/network", change or {})

    def script(self, method, path, status, times=1):
        self.call("POST", "/__control/script", {"method": method, "path": path, "status": status,
                                                "body": {"message": "unavailable"}, "times": times})

    def requests(self, path=None):
        return [r for r in self.call("GET", "/__control/requests") if path is None or r["path"] == path]

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def stored(key):
    """The keyring's entry for key, as the client's secure storage writes it; None when absent."""
    found = subprocess.run(["secret-tool", "lookup", "user", key, "server", SERVICE], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    return found.stdout if found.returncode == 0 and found.stdout else None


def store(key, value):
    subprocess.run(["secret-tool", "store", f"--label={SERVICE} {key}", "user", key, "server", SERVICE, "type",
                    "plaintext"], input=value, text=True, check=True)


def signed_in_as(access, refresh):
    store("accessToken", access)
    store("refreshToken", refresh)


class Client:
    def __init__(self, bin_dir, state, backend, name):
        self.log = state / f"{name}.log"
        runtime = state / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=str(runtime),
                   XDG_CONFIG_HOME=str(state / "config"), XDG_CACHE_HOME=str(state / "cache"),
                   XDG_DATA_HOME=str(state / "data"), ZORVA_API_BASE_URL=backend.url,
                   ZORVA_STATIC_BASE_URL=f"{backend.url}/static/app")
        with open(self.log, "w") as out:
            self.proc = subprocess.Popen([str(bin_dir / "ZorvaVPN")], env=env, stdout=out, stderr=subprocess.STDOUT)

    def text(self):
        return self.log.read_text(errors="replace")

    def check_alive(self):
        code = self.proc.poll()
        if code is not None:
            how = f"signal {signal.Signals(-code).name}" if code < 0 else f"status {code}"
            tail = "\n".join("    " + line for line in self.text().splitlines()[-6:])
            raise RoadFailed(f"the client ended ({how}); its last lines:\n{tail}")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def wait_for(client, predicate, what, seconds=PATIENCE):
    deadline = time.monotonic() + seconds
    while True:
        client.check_alive()
        if predicate():
            return
        if time.monotonic() > deadline:
            raise RoadFailed(f"timed out waiting for {what}")
        time.sleep(0.05)


def lives_on(client):
    deadline = time.monotonic() + SETTLE
    while time.monotonic() < deadline:
        client.check_alive()
        time.sleep(0.05)
    client.check_alive()


def signed_out():
    return stored("accessToken") is None and stored("refreshToken") is None


def stale_session(bin_dir, state, backend):
    # The server knows another session: the stored one is refused everywhere,
    # its refresh answered 498.
    signed_in_as("access-stale", "refresh-stale")
    client = Client(bin_dir, state, backend, "client")
    try:
        wait_for(client, lambda: backend.requests(EVENTS), "the event stream's request")
        wait_for(client, signed_out, "the refused session to be signed out")
        lives_on(client)
        if "passiveLogout" not in client.text():
            raise RoadFailed("signed out without the passive sign-out's log line")
    finally:
        client.stop()
    # The next start finds no session and stays up, signed out.
    seen = len(backend.requests())
    again = Client(bin_dir, state, backend, "client-again")
    try:
        wait_for(again, lambda: "[sse client] initialized" in again.text(), "the next start to come up")
        lives_on(again)
        if any(r["path"] == EVENTS for r in backend.requests()[seen:]):
            raise RoadFailed("the next start asked for the event stream without a session")
        if not signed_out():
            raise RoadFailed("the next start found a session in the keyring")
    finally:
        again.stop()


def settled(client, backend):
    """Start-up is over and the client has stopped asking: the home page has its data."""
    wait_for(client, lambda: "bootstrap took" in client.text(), "start-up to end")
    seen = [-1, time.monotonic()]

    def quiet():
        n = len(backend.requests())
        if n != seen[0]:
            seen[:] = [n, time.monotonic()]
        return time.monotonic() - seen[1] >= 0.5

    wait_for(client, quiet, "the client to stop asking")


def connected_client(bin_dir, state, backend):
    signed_in_as("access-0", "refresh-0")  # the pair the fake backend accepts at first
    client = Client(bin_dir, state, backend, "client")
    wait_for(client, lambda: backend.network().get("sseStreams", 0) >= 1, "the event stream to open")
    # What start-up asks for would meet the expired token first and refresh
    # it; the stream is to meet it.
    settled(client, backend)
    return client


def expired_access(bin_dir, state, backend):
    client = connected_client(bin_dir, state, backend)
    try:
        # The access token expires on the server, then the stream drops.
        backend.network({"accessToken": "access-expired", "sseEnd": "drop"})
        wait_for(client, lambda: backend.network().get("sseStreams", 0) >= 2, "the stream to reconnect")
        n = backend.network()
        if n.get("issued", 0) < 1:
            raise RoadFailed("the stream reconnected without a refreshed token")
        stale = [r for r in backend.requests(EVENTS) if r["headers"].get("Authorization") == "Bearer access-0"]
        if len(stale) < 2:
            raise RoadFailed("the stream was not refused with the expired token before the refresh")
        lives_on(client)
        if stored("accessToken") != n["accessToken"] or stored("refreshToken") != n["refreshToken"]:
            raise RoadFailed("the refreshed pair was not stored")
    finally:
        client.stop()


def revoked_session(bin_dir, state, backend):
    client = connected_client(bin_dir, state, backend)
    try:
        backend.network({"accessToken": "access-revoked", "refreshToken": "refresh-revoked", "sseEnd": "drop"})
        wait_for(client, signed_out, "the revoked session to be signed out")
        lives_on(client)
        opened = backend.network().get("sseStreams", 0)
        if opened != 1:
            raise RoadFailed(f"{opened} streams opened; only the first should have been")
    finally:
        client.stop()


def outage(bin_dir, state, backend):
    signed_in_as("access-0", "refresh-0")
    for method, path in (("GET", EVENTS), ("POST", "/api/v1/private/users/me/cache/warmup-requests"),
                         ("GET", "/api/v1/private/users/me/summary")):
        backend.script(method, path, 503)
    client = Client(bin_dir, state, backend, "client")
    try:
        wait_for(client, lambda: backend.requests(EVENTS), "the event stream's first request")
        wait_for(client, lambda: backend.network().get("sseStreams", 0) >= 1,
                 "the stream to open once the server answers")
        if len(backend.requests(EVENTS)) < 2:
            raise RoadFailed("the stream opened without its refused first request")
        lives_on(client)
        if stored("accessToken") != "access-0":
            raise RoadFailed("the outage changed the stored session")
    finally:
        client.stop()


ROADS = {
    "stale-session": stale_session,
    "expired-access": expired_access,
    "revoked-session": revoked_session,
    "outage": outage,
}


def run_road(build, name):
    """Inside the road's own D-Bus session: 0 when it passed."""
    bin_dir = build / "bin"
    state = Path(tempfile.mkdtemp(prefix=f"zorva-shipped-{name}-"))
    backend = None
    try:
        backend = Backend(bin_dir, state)
        ROADS[name](bin_dir, state, backend)
        return 0
    except (RoadFailed, OSError, ValueError) as e:
        print(f"{name}: {e}")
        return 1
    finally:
        if backend:
            backend.stop()
        shutil.rmtree(state, ignore_errors=True)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = Path(argv[1]).resolve()
    if len(argv) == 4 and argv[2] == "--inside":
        return run_road(build, argv[3])
    names = argv[2:] or list(ROADS)
    for name in names:
        if name not in ROADS:
            print(f"refused_stream_test: no road named {name}", file=sys.stderr)
            return 2
    for needed in ("ZorvaVPN", "fake_backend"):
        if not (build / "bin" / needed).exists():
            print(f"refused_stream_test: {build / 'bin' / needed} is missing", file=sys.stderr)
            return 2
    started = time.monotonic()
    roads = {
        name: subprocess.Popen(["dbus-run-session", "--", str(ROOT / "scripts" / "with-keyring.sh"), sys.executable,
                                __file__, str(build), "--inside", name],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        for name in names
    }
    failed = 0
    for name, proc in roads.items():
        try:
            out, _ = proc.communicate(timeout=300)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, _ = proc.communicate()
            out += f"\n{name}: did not end within 300 s"
        if proc.returncode == 0:
            print(f"shipped program, {name}: passed")
        else:
            failed += 1
            print(out.rstrip() or f"{name}: failed (status {proc.returncode})")
    print(f"shipped program: {len(names) - failed} of {len(names)} roads passed in {time.monotonic() - started:.1f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
