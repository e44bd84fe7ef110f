# A signal ends korvax as Q does, wherever it waits: the terminal given back
# as it was, no lock of ours left, status 128 + n. Sourced by run_e2e.sh.

# Starts korvax in $1 as start_korvax does, with the terminal's modes noted
# before and after the run.
start_korvax_noting_the_terminal() {
  RUN_DIR=$1
  rm -f "$RUN_DIR/exit_status" "$RUN_DIR/stty_before" "$RUN_DIR/stty_after"
  X_FILES_BEFORE=$(x_files)
  "${TMUX_CMD[@]}" new-session -d -x 80 -y 25 -s e2e \
    "cd '$RUN_DIR' && stty -a > stty_before && env TERM=xterm-256color LC_ALL=C.UTF-8 '$KORVAX';
     echo EXIT=\$? > exit_status.new; stty -a > stty_after; mv exit_status.new exit_status" ||
    fail "tmux could not start korvax"
}

korvax_pid() {
  local shell_pid
  shell_pid=$("${TMUX_CMD[@]}" display-message -p -t e2e '#{pane_pid}')
  pgrep -P "$shell_pid" -x korvax
}

# Sends SIGTERM and checks the end: status 143, the terminal's modes and its
# main screen back, and no new lock or file ending in X but those named.
terminate_and_check() {
  local pid
  pid=$(korvax_pid) || fail "korvax is not running"
  kill -TERM "$pid"
  wait_until "korvax to end" has_exit_status
  [ "$(cat "$RUN_DIR/exit_status")" = "EXIT=143" ] || fail "SIGTERM ends with $(cat "$RUN_DIR/exit_status"), not 143"
  cmp -s "$RUN_DIR/stty_before" "$RUN_DIR/stty_after" ||
    fail "the terminal's modes were not given back: $(diff "$RUN_DIR/stty_before" "$RUN_DIR/stty_after")"
  [ "$("${TMUX_CMD[@]}" display-message -p -t e2e '#{alternate_on}')" = 0 ] ||
    fail "the terminal was left on the alternate screen"
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
  local new_x
  new_x=$(comm -13 <(echo "$X_FILES_BEFORE") <(x_files) | grep -vxF -- "${1:-}")
  [ -z "$new_x" ] || fail "files ending in X left behind: $new_x"
}

scenario_signals() {
  step "SIGTERM at a prompt"
  new_game signal
  start_korvax_noting_the_terminal "$WORK/signal"
  expect_text "1 of 12 players."
  keys m
  expect_text "Gold in Hand"
  terminate_and_check
  cmp -s "$BEFORE" "$GAME/PLAYER.DAT" || fail "SIGTERM at a prompt changed PLAYER.DAT"

  step "SIGTERM in a wait for a lock another program keeps"
  start_korvax_noting_the_terminal "$WORK/signal"
  expect_text "1 of 12 players."
  # Another program holds PLAYER.DAT and keeps its lock fresh, so the wait
  # for it would never end by itself.
  touch "$GAME/PLAYER.DAX"
  (while [ -e "$GAME/PLAYER.DAX" ]; do touch -c "$GAME/PLAYER.DAX"; sleep 0.5; done) &
  local keeper=$!
  keys ']'
  sleep 1
  screen_has "1 of 12 players." || fail "korvax paged although the lock is held"
  terminate_and_check "$GAME/PLAYER.DAX"
  [ -e "$GAME/PLAYER.DAX" ] || fail "korvax removed the other program's lock"
  rm -f "$GAME/PLAYER.DAX"
  wait "$keeper"
  cmp -s "$BEFORE" "$GAME/PLAYER.DAT" || fail "SIGTERM in a lock wait changed PLAYER.DAT"
}
