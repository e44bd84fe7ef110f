#!/usr/bin/env bash
# Korvax beside a game running in DOSBox, on one game directory.
#
# A game node of our own (node.asm) runs in headless DOSBox on a demo game
# folder mounted as C:, adding to Gold in Bank of record 0 and appending
# numbered lines to the daily news, each under the game's lock files. At the
# same time Korvax edits Gems of the same record through `korvax set`, and
# appends numbered marriages to the news through its notices. Twice: with
# the node going as fast as DOS goes, and at one access a timer tick as a
# game node does. Then the check: no update of either side lost, no line
# of either side lost, doubled or garbled, no record torn, no lock left.
#
# usage: run_dosbox.sh KORVAX MAKE_DEMO HELPER
# Exit status 77 (skipped) when dosbox or nasm is not installed.
# KORVAX_DOSBOX_SECONDS sets how long each run lasts (default 15);
# KORVAX_DOSBOX_KEEP names a directory that keeps the runs' files on failure;
# KORVAX_DOSBOX_LOWER=1 adds a run on a game folder of lower-case files.
set -uo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 KORVAX MAKE_DEMO HELPER" >&2
  exit 64
fi
KORVAX=$(realpath "$1")
MAKE_DEMO=$(realpath "$2")
HELPER=$(realpath "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
SECONDS_EACH=${KORVAX_DOSBOX_SECONDS:-15}

if ! command -v dosbox >/dev/null 2>&1 || ! command -v nasm >/dev/null 2>&1; then
  echo "skipped: dosbox not installed (the DOSBox test needs dosbox and nasm)"
  exit 77
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvax-dosbox-XXXXXX")
PIDS=()
status=0
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  if [ "$status" -ne 0 ] && [ -n "${KORVAX_DOSBOX_KEEP:-}" ]; then
    mkdir -p "$KORVAX_DOSBOX_KEEP" && cp -a "$WORK" "$KORVAX_DOSBOX_KEEP/"
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/bin"
if ! nasm -f bin "$HERE/node.asm" -o "$WORK/bin/NODE.COM"; then
  echo "FAIL: node.asm does not assemble"
  exit 1
fi
# The node's own run time, in timer ticks.
TICKS=$(( SECONDS_EACH * 182 / 10 ))

# One run: $1 the node's mode (H or T), $2 its name in the report, $3
# "lower" for a game folder of lower-case files.
run() {
  local mode=$1 what=$2 base=$WORK/$1${3:-}
  "$MAKE_DEMO" "$base" >/dev/null || return 1
  local game=$base/LORD
  if [ "${3:-}" = lower ]; then
    local f
    for f in "$game"/*; do mv "$f" "$game/$(basename "$f" | tr '[:upper:]' '[:lower:]')"; done
  fi
  cp -a "$game" "$base/before"
  cat >"$base/dosbox.conf" <<EOF
[sdl]
output=surface
[cpu]
core=dynamic
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$game"
mount d "$WORK/bin"
c:
d:\\NODE.COM $mode $TICKS
exit
EOF
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -conf "$base/dosbox.conf" -noconsole \
    >"$base/dosbox.log" 2>&1 &
  local dosbox=$!
  PIDS+=("$dosbox")
  # Korvax moves in an older change store from the directory it starts in:
  # it starts in the run's own, which holds none.
  cd "$base" || return 1
  # Korvax stops when the node has written its counts: its last access is over.
  "$HELPER" edit "$KORVAX" "$game" "$game/NODE.OUT" >"$base/edit.out" 2>"$base/edit.err" &
  local edit=$!
  "$HELPER" news "$game" "$game/NODE.OUT" >"$base/news.out" 2>"$base/news.err" &
  local news=$!
  PIDS+=("$edit" "$news")
  local waited=0
  while kill -0 "$dosbox" 2>/dev/null && [ "$waited" -lt $(( SECONDS_EACH * 4 + 20 )) ]; do
    sleep 1
    waited=$((waited + 1))
  done
  if kill -0 "$dosbox" 2>/dev/null; then
    echo "FAIL ($what): DOSBox did not end"
    return 1
  fi
  wait "$dosbox"
  if [ ! -f "$game/NODE.OUT" ]; then
    echo "FAIL ($what): the node wrote no counts; DOSBox said:"
    sed 's/^/  /' "$base/dosbox.log"
    : >"$game/NODE.OUT"
  fi
  wait "$edit" "$news"
  local edits entries
  edits=$(awk '$1 == "edits" { print $2 }' "$base/edit.out")
  entries=$(awk '$1 == "entries" { print $2 }' "$base/news.out")
  echo "$what, $SECONDS_EACH s:"
  cat "$base/edit.err" "$base/news.err"
  if ! "$HELPER" check "$game" "$base/before" "${edits:-0}" "${entries:-0}"; then
    echo "FAIL ($what)"
    return 1
  fi
}

run H "the node as fast as DOS goes" || status=1
run T "the node at one access a timer tick" || status=1
if [ -n "${KORVAX_DOSBOX_LOWER:-}" ]; then
  run H "the node as fast as DOS goes, files in lower case" lower || status=1
fi
[ "$status" -eq 0 ] && echo "PASS: nothing lost, doubled, garbled or torn, no lock left, on either side"
exit "$status"
