# Driving korvax in an 80x25 tmux pane; sourced by run_e2e.sh, which sets
# KORVAX, TIMEOUT, WORK and TMUX_CMD first.
#
# Every check polls the captured pane until the expected text shows or
# TIMEOUT seconds pass, so a slow machine costs time, never a false failure.
# A failure prints what the pane showed.

CURRENT_STEP="setting up"
step() { CURRENT_STEP=$1; echo "-- $1"; }

screen() { "${TMUX_CMD[@]}" capture-pane -p -t e2e 2>/dev/null; }

fail() {
  echo "FAIL ($CURRENT_STEP): $1" >&2
  echo "---- pane (80x25) ----" >&2
  screen | cat -n >&2 || echo "(no pane)" >&2
  echo "----------------------" >&2
  [ -f "$RUN_DIR/exit_status" ] && echo "korvax ended: $(cat "$RUN_DIR/exit_status")" >&2
  exit 1
}

# Runs the given test command until it succeeds; fails after the timeout.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + TIMEOUT))
  until "$@"; do
    ((SECONDS >= deadline)) && fail "timed out after ${TIMEOUT}s waiting for $what"
    sleep 0.1
  done
}

screen_has() { screen | grep -qF -- "$1"; }
screen_lacks() { ! screen_has "$1"; }
# Row and column count from 1, as on the screen.
text_at() {
  local line
  line=$(screen | sed -n "${1}p")
  [ "${line:$(($2 - 1)):${#3}}" = "$3" ]
}
row_is() { [ "$(screen | sed -n "${1}p")" = "$2" ]; }
screen_is() { [ "$(screen)" = "$1" ]; }

expect_text() { wait_until "\"$1\" on the screen" screen_has "$1"; }
expect_gone() { wait_until "\"$1\" to leave the screen" screen_lacks "$1"; }
expect_at() { wait_until "\"$3\" at row $1, column $2" text_at "$@"; }
# A text centered the way the program centers: from column 40 - length/2.
expect_centered() {
  local pad=$((39 - ${#2} / 2))
  wait_until "\"$2\" centered on row $1" row_is "$1" "$(printf '%*s%s' "$pad" '' "$2")"
}
expect_position() { expect_centered 2 "LORD Account Number: $1 of 12 players."; }

# Files whose names end in X: the game's lock files are named that way.
x_files() { find "$WORK" -type f -iname '*x' | sort; }

start_korvax() {
  RUN_DIR=$1
  rm -f "$RUN_DIR/exit_status"
  X_FILES_BEFORE=$(x_files)
  "${TMUX_CMD[@]}" new-session -d -x 80 -y 25 -s e2e \
    "cd '$RUN_DIR' && env TERM=xterm-256color LC_ALL=C.UTF-8 '$KORVAX'; echo EXIT=\$? > '$RUN_DIR/exit_status'" ||
    fail "tmux could not start korvax"
}
keys() { "${TMUX_CMD[@]}" send-keys -t e2e "$@"; }
type_text() { "${TMUX_CMD[@]}" send-keys -t e2e -l -- "$1"; }

# Answers an open number or text prompt: clears the offered default, types.
# (Typing alone replaces the default too, which is selected when offered.)
answer_prompt() {
  keys C-u
  type_text "$1"
  keys Enter
}

# Pages forward from player 1 to the player shown as number $1.
go_to_player() {
  local n
  for ((n = 1; n < $1; n++)); do keys ']'; done
  expect_position "$1"
}

main_screen_alone() {
  local pane
  pane=$(screen)
  grep -qF "Quillmar KORVAX LORD Tharnel Utility" <<<"$pane" &&
    grep -qF "Input key to change, or Q to quit and save." <<<"$pane" &&
    ! grep -q '[╔║╚]' <<<"$pane"
}

# Presses Enter on every box that comes up until the main screen stands alone
# for a moment; BOX_TEXTS collects the inner lines of the boxes answered.
# A box that stays unchanged for a second gets another Enter, so two equal
# boxes in a row are answered too.
answer_boxes_until_main_screen() {
  BOX_TEXTS=""
  local deadline=$((SECONDS + TIMEOUT)) answered="" unchanged=0 calm=0 pane
  while ((calm < 3)); do
    pane=$(screen)
    if grep -q '[╔║╚]' <<<"$pane"; then
      calm=0
      if [ "$pane" != "$answered" ] || ((++unchanged >= 10)); then
        BOX_TEXTS+=$(grep '║' <<<"$pane")$'\n'
        answered=$pane
        unchanged=0
        deadline=$((SECONDS + TIMEOUT))
        keys Enter
      fi
    elif main_screen_alone; then
      ((calm++))
    fi
    ((SECONDS >= deadline)) && fail "timed out after ${TIMEOUT}s answering boxes"
    sleep 0.1
  done
}

has_exit_status() { [ -s "$RUN_DIR/exit_status" ]; }
# q, the credits box, Enter, and a clean end: status 0 and no lock left.
quit_korvax() {
  keys q
  expect_text " Quillmar LORD Tharnel Credits: "
  expect_text "May 14th, 2007."
  keys Enter
  wait_until "korvax to end" has_exit_status
  [ "$(cat "$RUN_DIR/exit_status")" = "EXIT=0" ] || fail "exit status is not 0"
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
  local locks new_x
  locks=$(find "$WORK" -type f \( -iname '*.dax' -o -iname '*.cfx' -o -iname '*.txx' \))
  [ -z "$locks" ] || fail "lock files left behind: $locks"
  new_x=$(comm -13 <(echo "$X_FILES_BEFORE") <(x_files))
  [ -z "$new_x" ] || fail "files ending in X left behind: $new_x"
}
