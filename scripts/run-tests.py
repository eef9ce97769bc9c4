#!/usr/bin/env python3
"""Runs the test suites through ctest; a failure fails.

    run-tests.py TEST-BUILD-DIR [ctest arguments...]

One exception: LeakSanitizer's tracer itself may crash at exit ("Tracer
caught signal 11") after every test of a suite passed (./dev turns off the
interceptor that caused it; this stays as a guard). A suite whose
output shows that and nothing else wrong is run again, at most twice and
only while each failed run shows the same and nothing else, and this is
printed. Any other failure (a failed test, a leak report, a sanitizer error,
a crash without the tracer's signature) is never run again.
"""
import re
import subprocess
import sys
from pathlib import Path

TRACER = "Tracer caught signal"
TRACER_FATAL = "LeakSanitizer has encountered a fatal error"
# Anything of these in a suite's output is a real failure.
REAL_FAULTS = (
    "[  FAILED  ]",
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer: detected memory leaks",
    "runtime error:",
    "trelis: fatal error",
)
# The tracer's crash is rare but not independent of load: one more run can
# meet it again, so a suite may take two more runs, each checked the same way.
TRACER_RUNS = 2
PASSED = re.compile(r"^\[  PASSED  \] \d+ tests?\.$", re.M)


def outputs_of(log: Path):
    """Each test's output in ctest's LastTest.log, by test name."""
    found = {}
    name = None
    lines = []
    for line in log.read_text(errors="replace").splitlines():
        m = re.match(r"^\d+/\d+ Testing: (.+)$", line)
        if m:
            name, lines = m.group(1).strip(), []
            continue
        if name is None:
            continue
        if line.startswith("<end of output>"):
            found[name] = "\n".join(lines)
            name = None
            continue
        lines.append(line)
    return found


def failed_tests(build: Path):
    path = build / "Testing" / "Temporary" / "LastTestsFailed.log"
    if not path.exists():
        return []
    return [line.split(":", 1)[1].strip() for line in path.read_text().splitlines() if ":" in line]


def only_the_tracer_crashed(output: str) -> bool:
    if TRACER not in output or TRACER_FATAL not in output:
        return False
    if any(fault in output for fault in REAL_FAULTS):
        return False
    return PASSED.search(output) is not None


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = Path(argv[1])
    ctest = ["ctest", "--test-dir", str(build), "--output-on-failure"]
    status = subprocess.run([*ctest, *argv[2:]]).returncode
    if status == 0:
        return 0
    failed = failed_tests(build)
    log = build / "Testing" / "Temporary" / "LastTest.log"
    outputs = outputs_of(log)
    tracer_only = [t for t in failed if only_the_tracer_crashed(outputs.get(t, ""))]
    real = [t for t in failed if t not in tracer_only]
    if not failed:
        return status
    still_failing = list(real)
    for test in tracer_only:
        passed = False
        for attempt in range(1, TRACER_RUNS + 1):
            print(f"run-tests: {test}: every test passed, but LeakSanitizer's tracer crashed at exit; "
                  f"running it again ({attempt} of {TRACER_RUNS})", flush=True)
            if subprocess.run([*ctest, "-R", f"^{re.escape(test)}$"]).returncode == 0:
                passed = True
                print(f"run-tests: {test} passed when run again", flush=True)
                break
            if not only_the_tracer_crashed(outputs_of(log).get(test, "")):
                break
        if not passed:
            still_failing.append(test)
    if still_failing:
        print(f"run-tests: failed: {', '.join(still_failing)}", flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
