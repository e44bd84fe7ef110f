#!/usr/bin/env bash
# The command line as a nightly script meets it, on the real program: the
# exit statuses of output that cannot be written and of the editor without a
# terminal, KORVAX_DIR and --dir after the command, and `check` on a
# read-only copy of a game directory run by an unprivileged user: it
# reports, changes nothing and leaves a fresh lock.
#
# usage: script_use.sh <korvax> <korvax_make_demo>
set -uo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <korvax> <korvax_make_demo>" >&2
  exit 2
fi
KORVAX=$(realpath "$1") || exit 2
MAKE_DEMO=$(realpath "$2") || exit 2

WORK=$(mktemp -d /tmp/korvax-script.XXXXXX) || exit 1
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$MAKE_DEMO" "$WORK/demo" >/dev/null || exit 1
GAME=$WORK/demo/LORD
cd "$WORK" || exit 1

# $1: the status wanted; the rest: the command. Standard error goes to
# $WORK/err.
expect_status() {
  local want=$1 got=0
  shift
  "$@" 2>"$WORK/err" || got=$?
  [ "$got" -eq "$want" ] || fail "$* ended with $got, not $want: $(cat "$WORK/err")"
}

# Output that goes nowhere: a full disk where /dev/full exists, and always a
# closed standard output.
if [ -w /dev/full ]; then
  expect_status 74 "$KORVAX" --dir "$GAME" list --json >/dev/full
  grep -q "^korvax: cannot write standard output: No space left on device$" "$WORK/err" ||
    fail "no message for a full disk: $(cat "$WORK/err")"
else
  echo "SKIP: no /dev/full"
fi
expect_status 74 "$KORVAX" --dir "$GAME" list >&-
grep -q "^korvax: cannot write standard output" "$WORK/err" || fail "no message for a closed output"

# The editor from a script: no terminal is trouble, not a finding.
expect_status 69 "$KORVAX" --dir "$GAME" </dev/null >/dev/null
grep -q "^korvax: standard input and standard output must be a terminal; the editor needs one" "$WORK/err" ||
  fail "no message for the editor without a terminal: $(cat "$WORK/err")"

# Where the game is: --dir after the command, KORVAX_DIR without Korvax.CFG.
expect_status 0 "$KORVAX" list --dir "$GAME" >"$WORK/list"
grep -q Grimwald "$WORK/list" || fail "list --dir DIR does not list the demo"
expect_status 0 env KORVAX_DIR="$GAME" "$KORVAX" show 2 >"$WORK/show"
grep -q Grimwald "$WORK/show" || fail "KORVAX_DIR does not name the game directory"
expect_status 78 env -u KORVAX_DIR "$KORVAX" list
expect_status 66 env KORVAX_DIR="$WORK/nowhere" "$KORVAX" list

# A read-only copy, as a backup restored for a look, with a lock a live node
# took a moment ago. The user who checks it may write neither it nor the
# directory check starts in.
user_run=()
if [ "$(id -u)" -eq 0 ]; then
  if id tester >/dev/null 2>&1 && command -v runuser >/dev/null; then
    user_run=(runuser -u tester --)
  else
    echo "SKIP: no unprivileged user to check a read-only copy as"
    user_run=(skip)
  fi
fi
if [ "${user_run[0]:-}" != skip ]; then
  cp -a "$GAME" "$WORK/copy"
  : >"$WORK/copy/PLAYER.DAX"
  : >"$WORK/copy/LOGNOW.TXX"
  chmod -R a-w "$WORK/copy"
  chmod 755 "$WORK"
  tree() { (cd "$WORK/copy" && find . -printf '%p %s %T@ %m\n' | sort); }
  before=$(tree)
  cd "$WORK/copy" || exit 1
  # The lock in use is young when check lists the directory, before it
  # waits out the other.
  expect_status 1 "${user_run[@]}" "$KORVAX" check --dir "$WORK/copy" >"$WORK/report"
  grep -q "^Read without locks: this user cannot create lock files in the game directory, where Korvax started.$" \
    "$WORK/report" || fail "check does not say it read without locks: $(cat "$WORK/report")"
  grep -q "^Lock file LOGNOW.TXX in use in the game directory" "$WORK/report" ||
    fail "check does not report the fresh lock in use: $(cat "$WORK/report")"
  expect_status 1 "${user_run[@]}" env KORVAX_DIR="$WORK/copy" "$KORVAX" check -q >"$WORK/quiet"
  grep -q "^#5 Cheatsy: Gems is -40;" "$WORK/quiet" || fail "check -q does not name the findings: $(cat "$WORK/quiet")"
  grep -q "^PLAYER.DAX: lock file PLAYER.DAX left in the game directory" "$WORK/quiet" ||
    fail "check -q does not report the lock it read past: $(cat "$WORK/quiet")"
  grep -v "^#\|^PLAYER.DAX: \|^LOGNOW.TXX: " "$WORK/quiet" && fail "check -q prints more than findings"
  cd "$WORK" || exit 1
  [ "$(tree)" = "$before" ] || fail "check changed the read-only copy:"$'\n'"$(diff <(echo "$before") <(tree))"
fi

[ "$failures" -eq 0 ] || exit 1
echo "the command line in scripts: all checks passed"
