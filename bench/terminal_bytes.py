#!/usr/bin/env python3
"""Measures what korvax sends its terminal for each key of a short session.

usage: terminal_bytes.py KORVAX MAKE_DEMO [--term NAME ...] [--keep DIR] [--dump]
                         [--screens FILE] [--syscalls [--game DIR]]

korvax runs on a fresh demo directory in an 80x25 tmux pane (a real
pseudo-terminal) with the given TERM. For every step the table shows the
bytes that reached the terminal, the write calls that carried them (counted
with strace when it is installed) and the screen cells that changed, text or
colour, as tmux shows them; bytes per changed cell is the figure to watch.

With --syscalls (needs strace) it counts instead every system call of the
program: a second at a time while it waits at the main screen with nothing
happening, and for one page (]) from the read of the key to the write of
the frame; --game names the directory to start in (it holds Korvax.CFG)
instead of a fresh demo.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Each step: what it is called and the tmux keys that make it happen. None
# is the start of the program.
STEPS = [
    ("first screen", None),
    ("next player ]", ["]"]),
    ("previous player [", ["["]),
    ("Extended Info $", ["$"]),
    ("back to main screen q", ["q"]),
    ("open number prompt 4", ["4"]),
    ("clear the line C-u", ["C-u"]),
    ("type a digit 7", ["7"]),
    ("type a digit 8", ["8"]),
    ("close the prompt Esc", ["Escape"]),
]

# A step is over once the terminal has had nothing new for this long.
QUIET_SECONDS = 0.4
STEP_TIMEOUT_SECONDS = 10.0

SGR = re.compile(r"\x1b\[([0-9;]*)m")


# How long the program is left alone at the main screen for the idle count.
IDLE_SECONDS = 5.0


class Pane:
    def __init__(self, work, term, korvax, game_dir, strace_log, strace_all=False):
        self.socket = "korvax-bench-%d" % os.getpid()
        self.output = os.path.join(work, "output-%s" % term)
        conf = os.path.join(work, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\nset -g remain-on-exit on\n")
        open(self.output, "wb").close()
        command = [korvax]
        if strace_log:
            calls = [] if strace_all else ["-e", "trace=write"]
            command = ["strace", "-f", "-qq", "-ttt"] + calls + ["-o", strace_log] + command
        shell = "cd %s && exec env TERM=%s LC_ALL=C.UTF-8 %s" % (
            quote(game_dir), quote(term), " ".join(quote(c) for c in command))
        # The pane starts on a shell that waits until pipe-pane listens, so
        # that the first screen is counted from its first byte.
        self.tmux("-f", conf, "new-session", "-d", "-x", "80", "-y", "25", "-s", "bench",
                  "read _; " + shell)
        self.tmux("pipe-pane", "-o", "-t", "bench", "cat >> %s" % quote(self.output))
        time.sleep(0.2)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), check=True,
                              stdout=subprocess.PIPE).stdout

    def keys(self, keys):
        self.tmux("send-keys", "-t", "bench", *keys)

    def size(self):
        return os.path.getsize(self.output)

    # Waits until the terminal output stops growing; gives its size then.
    def settle(self, before):
        deadline = time.time() + STEP_TIMEOUT_SECONDS
        last, since = self.size(), time.time()
        while time.time() < deadline:
            time.sleep(0.05)
            now = self.size()
            if now != last:
                last, since = now, time.time()
            elif now != before and time.time() - since >= QUIET_SECONDS:
                break
        return last

    def capture(self):
        return self.tmux("capture-pane", "-p", "-e", "-N", "-t", "bench").decode("utf-8")

    # The screen as a list of cells: (character, colours and attributes).
    def cells(self, text):
        # Styles run on from one line to the next.
        rows, style = [], ""
        for line in text.split("\n")[:25]:
            row, pos = [], 0
            for m in SGR.finditer(line):
                row += [(c, style) for c in line[pos:m.start()]]
                style = "" if m.group(1) in ("", "0") else style + ";" + m.group(1)
                pos = m.end()
            row += [(c, style) for c in line[pos:]]
            row += [(" ", style)] * (80 - len(row))
            rows.append(row[:80])
        rows += [[(" ", "")] * 80] * (25 - len(rows))
        return rows

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)


def quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


# What a cell looks like: capture-pane repeats a style code per run, so two
# cells compare by the last value of each kind of code.
def normal(style):
    fg = bg = ""
    flags = set()
    codes = [c for c in style.split(";") if c]
    i = 0
    while i < len(codes):
        c = int(codes[i])
        if c in (38, 48) and i + 1 < len(codes):
            width = 3 if codes[i + 1] == "5" else 5
            value = ";".join(codes[i:i + width])
            if c == 38:
                fg = value
            else:
                bg = value
            i += width
            continue
        if 30 <= c <= 37 or 90 <= c <= 97 or c == 39:
            fg = "" if c == 39 else str(c)
        elif 40 <= c <= 47 or 100 <= c <= 107 or c == 49:
            bg = "" if c == 49 else str(c)
        elif c == 0:
            fg, bg, flags = "", "", set()
        else:
            flags.add(c)
        i += 1
    return (fg, bg, frozenset(flags))


# What a cell shows: of a blank only its background can be seen.
def look(cell):
    fg, bg, flags = normal(cell[1])
    if cell[0] == " " and 7 not in flags:
        return (" ", bg)
    return (cell[0], fg, bg, flags)


def changed(before, after):
    return sum(1 for r in range(25) for c in range(80) if look(before[r][c]) != look(after[r][c]))


def writes_between(strace_log, starts):
    """Counts the terminal write calls of each step from their timestamps."""
    counts = [0] * len(starts)
    if not strace_log or not os.path.exists(strace_log):
        return None
    call = re.compile(r"^(?:\d+\s+)?(\d+\.\d+) write\(([012]),")
    with open(strace_log) as f:
        for line in f:
            m = call.match(line)
            if not m:
                continue
            t = float(m.group(1))
            step = max((i for i, s in enumerate(starts) if s <= t), default=0)
            counts[step] += 1
    return counts


def measure(korvax, make_demo, term, work, use_strace, dump, screens):
    game = os.path.join(work, term)
    subprocess.run([make_demo, game], check=True, stdout=subprocess.DEVNULL)
    strace_log = os.path.join(work, "strace-%s" % term) if use_strace else None
    pane = Pane(work, term, korvax, game, strace_log)
    results, starts = [], []
    try:
        screen = [[(" ", "")] * 80 for _ in range(25)]
        for name, keys in STEPS:
            before = pane.size()
            starts.append(time.time())
            pane.keys(keys if keys else ["Enter"])
            after = pane.settle(before)
            text = pane.capture()
            now = pane.cells(text)
            results.append([name, after - before, changed(screen, now)])
            if dump:
                with open(pane.output, "rb") as f:
                    f.seek(before)
                    dump.write("%s %s: %r\n" % (term, name, f.read(after - before)))
            if screens:
                screens.write("%s %s:\n%s\n" % (term, name, text))
            screen = now
        # The writes of quitting are no step's.
        starts.append(time.time())
        pane.keys(["q"])
        time.sleep(0.5)
        pane.keys(["Enter"])
        time.sleep(0.5)
    finally:
        pane.close()
    counts = writes_between(strace_log, starts)
    for i, row in enumerate(results):
        row.append(counts[i] if counts else None)
    return results


def syscalls(korvax, make_demo, work, start=None):
    """The program's system calls a second while idle, and those of one page.

    start: a directory holding a Korvax.CFG to start in; else a fresh demo."""
    game = start
    if not game:
        game = os.path.join(work, "syscalls")
        subprocess.run([make_demo, game], check=True, stdout=subprocess.DEVNULL)
    log = os.path.join(work, "strace-all")
    pane = Pane(work, "xterm", korvax, game, log, strace_all=True)
    try:
        pane.keys(["Enter"])
        pane.settle(0)
        # What the first screen set going (its own reports) is over by now.
        time.sleep(1.0)
        idle_from = time.time()
        time.sleep(IDLE_SECONDS)
        idle_to = time.time()
        before = pane.size()
        pane.keys(["]"])
        pane.settle(before)
        pane.keys(["q"])
        time.sleep(0.5)
        pane.keys(["Enter"])
        time.sleep(0.5)
    finally:
        pane.close()
    call = re.compile(r"^(?:\d+\s+)?(\d+\.\d+) (\w+)\((\d*)")
    idle, page, counting = 0, 0, False
    with open(log) as f:
        for line in f:
            m = call.match(line)
            if not m:
                continue
            t, name, fd = float(m.group(1)), m.group(2), m.group(3)
            if idle_from <= t < idle_to:
                idle += 1
            if t >= idle_to and not counting and page == 0 and name == "read" and fd == "0":
                counting = True
            if counting:
                page += 1
                if name == "write" and fd == "1":
                    counting = False
    print("idle system calls a second: %.1f" % (idle / (idle_to - idle_from)))
    print("system calls of a page, key read to frame write: %d" % page)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("korvax")
    parser.add_argument("make_demo")
    parser.add_argument("--term", action="append", help="TERM to measure (repeatable)")
    parser.add_argument("--keep", help="keep the work files in this directory")
    parser.add_argument("--dump", action="store_true", help="print the bytes of every step")
    parser.add_argument("--screens", help="write every step's screen, as tmux shows it, to this file")
    parser.add_argument("--syscalls", action="store_true",
                        help="count the system calls while idle and of one page instead")
    parser.add_argument("--game", help="with --syscalls: start in this directory (it holds Korvax.CFG)")
    args = parser.parse_args()
    terms = args.term or ["tmux-256color", "xterm"]
    if not shutil.which("tmux"):
        sys.exit("terminal_bytes: tmux is needed")
    use_strace = shutil.which("strace") is not None
    work = args.keep or tempfile.mkdtemp(prefix="korvax-bench.")
    os.makedirs(work, exist_ok=True)
    if args.syscalls:
        if not use_strace:
            sys.exit("terminal_bytes: strace is needed for --syscalls")
        try:
            syscalls(os.path.abspath(args.korvax), os.path.abspath(args.make_demo), work,
                     os.path.abspath(args.game) if args.game else None)
        finally:
            if not args.keep:
                shutil.rmtree(work, ignore_errors=True)
        return
    screens = open(args.screens, "w") if args.screens else None
    try:
        for term in terms:
            rows = measure(os.path.abspath(args.korvax), os.path.abspath(args.make_demo), term,
                           work, use_strace, sys.stdout if args.dump else None, screens)
            print("TERM=%s" % term)
            print("  %-26s %7s %7s %8s %7s" % ("step", "bytes", "cells", "B/cell", "writes"))
            for name, size, cells, writes in rows:
                ratio = "%.2f" % (size / cells) if cells else "-"
                print("  %-26s %7d %7d %8s %7s" % (name, size, cells, ratio,
                                                  "-" if writes is None else writes))
    finally:
        if screens:
            screens.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
