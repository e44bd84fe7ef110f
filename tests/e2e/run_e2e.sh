#!/usr/bin/env bash
# End-to-end run of the real korvax binary in an 80x25 tmux pane, on a game
# directory written by korvax_make_demo.
#
# usage: run_e2e.sh <path-to-korvax> <path-to-korvax_make_demo> <version>
#
# Each scenario runs korvax on a game directory of its own, drives it from
# the keyboard and checks the screen and then the files byte for byte.
# Checks poll the pane for up to E2E_TIMEOUT seconds (default 30: a loaded
# machine is slow, and a check that passes costs no more). Set E2E_KEEP=1 to
# keep the work directory for a look afterwards.

set -uo pipefail
export LC_ALL=C.UTF-8  # the pane holds UTF-8; columns below count characters

if [ $# -ne 3 ]; then
  echo "usage: $0 <path-to-korvax> <path-to-korvax_make_demo> <version>" >&2
  exit 2
fi
KORVAX=$(realpath "$1") || exit 2
MAKE_DEMO=$(realpath "$2") || exit 2
KORVAX_VERSION=$3
TIMEOUT=${E2E_TIMEOUT:-30}
for tool in tmux cmp od; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed (.ci/run installs it)" >&2; exit 1; }
done
[ -x "$KORVAX" ] || { echo "FAIL: $KORVAX is not an executable" >&2; exit 1; }
[ -x "$MAKE_DEMO" ] || { echo "FAIL: $MAKE_DEMO is not an executable" >&2; exit 1; }

# Short and under /tmp: the installation prompt takes at most 60 characters.
WORK=$(mktemp -d /tmp/korvax-e2e.XXXXXX) || exit 1
SOCKET="korvax-e2e-$$-$RANDOM"
TMUX_CMD=(tmux -L "$SOCKET" -f "$WORK/tmux.conf")
cleanup() {
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
  if [ "${E2E_KEEP:-0}" = 1 ]; then echo "work directory kept: $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

# No status line (the pane gets all 25 rows), and a pane whose program ended
# keeps its last screen, so a fatal error message can still be read.
printf 'set -g status off\nset -g remain-on-exit on\n' >"$WORK/tmux.conf"

HERE=$(dirname "$(realpath "$0")")
source "$HERE/pane.sh"
source "$HERE/record_bytes.sh"
source "$HERE/edit_scenarios.sh"
source "$HERE/player_scenarios.sh"
source "$HERE/marriage_scenarios.sh"
source "$HERE/signal_scenarios.sh"

# new_game NAME: a fresh demo directory $WORK/NAME; sets GAME and BEFORE.
new_game() {
  "$MAKE_DEMO" "$WORK/$1" >/dev/null || fail "korvax_make_demo failed"
  GAME=$WORK/$1/LORD
  BEFORE=$WORK/$1.PLAYER.DAT.before
  cp "$GAME/PLAYER.DAT" "$BEFORE"
}

step "generating the demo game directory"
RUN_DIR=$WORK
new_game demo

step "the version"
[ "$("$KORVAX" --version)" = "Korvax $KORVAX_VERSION" ] || fail "--version shows $("$KORVAX" --version)"

step "the command line, without a terminal"
"$KORVAX" --dir "$GAME" list </dev/null | grep -q "Grimwald" || fail "list does not show the demo's players"
"$KORVAX" --dir "$GAME" check >/dev/null </dev/null
[ $? -eq 1 ] || fail "check of the demo's impossible stats does not end with status 1"
status=0
"$KORVAX" lsit >/dev/null 2>&1 </dev/null || status=$?
[ $status -eq 64 ] || fail "an unknown command ends with status $status, not 64"
cmp -s "$GAME/PLAYER.DAT" "$BEFORE" || fail "list or check changed PLAYER.DAT"

step "installation prompt when Korvax.CFG is missing"
mkdir "$WORK/fresh"
start_korvax "$WORK/fresh"
expect_text " Installation "
expect_text "Enter directory path to LORD"
type_text "$WORK/nowhere"
keys Enter
expect_text "$WORK/nowhere does not exist;"
# The answer is offered again, selected: what is typed replaces it.
type_text "$GAME"
keys Enter
expect_text "1 of 12 players."
printf '%s\\\r\n' "$GAME" >"$WORK/expected.cfg"
cmp -s "$WORK/expected.cfg" "$WORK/fresh/Korvax.CFG" ||
  fail "Korvax.CFG is not the typed path, a backslash and CR LF: $(od -c "$WORK/fresh/Korvax.CFG" | head -5)"
quit_korvax

step "Escape at the installation prompt"
mkdir "$WORK/cancelled"
start_korvax "$WORK/cancelled"
expect_text " Installation "
keys Escape
wait_until "korvax to end" has_exit_status
[ "$(cat "$WORK/cancelled/exit_status")" = "EXIT=78" ] ||
  fail "Escape ends with $(cat "$WORK/cancelled/exit_status"), not 78"
expect_text "or name it with --dir DIR"
[ ! -e "$WORK/cancelled/Korvax.CFG" ] || fail "Escape wrote a Korvax.CFG: $(od -c "$WORK/cancelled/Korvax.CFG")"
"${TMUX_CMD[@]}" kill-server >/dev/null 2>&1

step "main screen of record 0"
start_korvax "$WORK/demo"
expect_centered 1 "**  Quillmar KORVAX LORD Tharnel Utility v$KORVAX_VERSION **"
expect_centered 2 "LORD Account Number: 1 of 12 players."
expect_at 3 1 "  (1) Real Name    :Renée Fontaine"
expect_at 3 47 "(2) Level           : 7"
expect_at 4 3 "(3) Nickname     :Lady Renée"
expect_at 4 47 "(4) Hit Points      : 145"
expect_at 8 47 "(B) Sex of Player   : Female"
expect_at 11 47 "(H) Seen the Bard?  : No!"
expect_at 14 3 "(M) Gold in Hand :\$2,380"
expect_at 19 3 "(Z) Married To    :1 Bob"
expect_at 20 24 '(#) "Clean Slate" Player Reset'
expect_at 23 3 "    Input key to change, or Q to quit and save."

step "F1 and ? list the keys and give the screen back"
MAIN_SCREEN=$(screen)
keys F1
expect_text " Main Screen Keys "
expect_text "Delete Player"
expect_text "the first player"
keys Escape
expect_gone " Main Screen Keys "
wait_until "the main screen as it was" screen_is "$MAIN_SCREEN"
keys '?'
expect_text " Main Screen Keys "
keys Enter
expect_gone " Main Screen Keys "
wait_until "the main screen as it was" screen_is "$MAIN_SCREEN"

step "paging with ] and ["
keys ']'
expect_centered 2 "LORD Account Number: 2 of 12 players."
expect_at 3 21 "Tobias Wren"
expect_at 11 47 "(H) Seen Violet?    : No!"
expect_at 19 22 "0 Lady Renée"
keys '['
expect_centered 2 "LORD Account Number: 1 of 12 players."
keys '['
expect_centered 2 "LORD Account Number: 12 of 12 players."
expect_at 3 21 "Rosalind Achebe"
keys ']'
expect_centered 2 "LORD Account Number: 1 of 12 players."

step "Home and End"
keys End
expect_centered 2 "LORD Account Number: 12 of 12 players."
keys Home
expect_centered 2 "LORD Account Number: 1 of 12 players."

step "paging with Page Down and Page Up"
keys NPage
expect_centered 2 "LORD Account Number: 2 of 12 players."
keys NPage
expect_centered 2 "LORD Account Number: 3 of 12 players."
expect_at 3 21 "Hector Salas"
expect_at 19 22 "Violet!"
keys PPage
expect_centered 2 "LORD Account Number: 2 of 12 players."

step "quitting"
quit_korvax
cmp -s "$BEFORE" "$GAME/PLAYER.DAT" || fail "PLAYER.DAT changed although nothing was edited"
[ "$(cat "$GAME/MARRAGE.DAT")" = $'2\r' ] || fail "MARRAGE.DAT changed: $(od -c "$GAME/MARRAGE.DAT")"

scenario_number_editors
scenario_follow_the_game
scenario_extended_info
scenario_new_day
scenario_delete_player
scenario_search_by_name
scenario_clean_slate
scenario_marriages
scenario_signals

echo "PASS: end-to-end run in tmux"
