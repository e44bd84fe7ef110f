#!/usr/bin/env python3
"""Makes small faults in the sources, one at a time, and tells which of them
the tests catch.

usage: tools/mutation_pass.py FAULTS [--build DIR] [--only N,...] [--tests REGEX]

FAULTS is a text file of faults, one a paragraph (tools/data_path_faults.txt
is one):

    # what the fault is
    src/session/record_fields.h
    -   constexpr std::size_t Length() const { return IsText() ? text.maxLength + 1u : number.size; }
    +   constexpr std::size_t Length() const { return IsText() ? text.maxLength : number.size; }

The "- " lines, whole and in order, must occur exactly once in the file;
they are replaced by the "+ " lines, the tests are built and run, and the
file is put back before the next fault. A fault is caught when the build or any test fails. The pass builds in
a directory of its own (build-mutation by default) so the ordinary build is
not disturbed, and it is not part of `make test`: a pass takes minutes.
"""

import argparse
import os
import subprocess
import sys
from dataclasses import dataclass

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))


@dataclass
class Fault:
    what: str
    path: str
    old: str
    new: str


def read_faults(path):
    faults = []
    with open(path, encoding="utf-8") as f:
        paragraphs = f.read().split("\n\n")
    for paragraph in paragraphs:
        lines = [line for line in paragraph.splitlines() if line.strip()]
        if not lines:
            continue
        what = " ".join(line[1:].strip() for line in lines if line.startswith("#"))
        rest = [line for line in lines if not line.startswith("#")]
        old = [line[2:] for line in rest[1:] if line.startswith("- ")]
        new = [line[2:] for line in rest[1:] if line.startswith("+ ")]
        if len(rest) < 3 or not old or not new or len(old) + len(new) != len(rest) - 1:
            sys.exit("%s: a fault is a file, '- ' lines and '+ ' lines:\n%s" % (path, paragraph))
        faults.append(Fault(what or old[0], rest[0], "\n".join(old), "\n".join(new)))
    return faults


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def tests_pass(build, tests):
    jobs = str(os.cpu_count() or 2)
    if not run(["cmake", "--build", build, "-j", jobs], SOURCE):
        return False, "build failed"
    command = ["ctest", "--no-tests=error", "-j", jobs]
    if tests:
        command += ["-R", tests]
    return run(command, build), "tests failed"


def main():
    parser = argparse.ArgumentParser(description="Makes faults one at a time and runs the tests on each.")
    parser.add_argument("faults")
    parser.add_argument("--build", default=os.path.join(SOURCE, "build-mutation"))
    parser.add_argument("--only", help="the numbers of the faults to make, counted from 1")
    parser.add_argument("--tests", help="a ctest -R pattern, to run only some tests")
    args = parser.parse_args()

    faults = read_faults(args.faults)
    chosen = range(1, len(faults) + 1)
    if args.only:
        chosen = [int(n) for n in args.only.split(",")]
        for n in chosen:
            if not 1 <= n <= len(faults):
                sys.exit("--only %d: the list has faults 1 to %d" % (n, len(faults)))

    if not os.path.exists(os.path.join(args.build, "Makefile")):
        if not run(["cmake", "-S", SOURCE, "-B", args.build], SOURCE):
            sys.exit("cmake could not configure " + args.build)
    ok, why = tests_pass(args.build, args.tests)
    if not ok:
        sys.exit("the tests fail without any fault (%s): nothing to measure" % why)

    survived = []
    not_made = []
    for n in chosen:
        fault = faults[n - 1]
        path = os.path.join(SOURCE, fault.path)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        if original.count(fault.old) != 1:
            print("%2d  not made: the '-' line occurs %d times in %s" % (n, original.count(fault.old), fault.path))
            not_made.append(n)
            continue
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(fault.old, fault.new))
            ok, why = tests_pass(args.build, args.tests)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        print("%2d  %-8s %s" % (n, "SURVIVED" if ok else "caught", fault.what))
        sys.stdout.flush()
        if ok:
            survived.append(n)
    # Put the build back in step with the sources.
    run(["cmake", "--build", args.build, "-j", str(os.cpu_count() or 2)], SOURCE)
    made = len(chosen) - len(not_made)
    print("%d of %d faults caught" % (made - len(survived), made))
    if not_made:
        print("%d not made: their '-' lines no longer match the sources" % len(not_made))
    return 1 if survived or not_made else 0


if __name__ == "__main__":
    sys.exit(main())
