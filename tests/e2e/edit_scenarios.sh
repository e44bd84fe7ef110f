# Scenarios that edit one player's stats: field editors, Extended Info and
# New Day. Sourced by run_e2e.sh; each runs on a fresh game directory.

scenario_number_editors() {
  step "hit points and gold in hand from the keyboard"
  new_game editors
  start_korvax "$WORK/editors"
  expect_at 4 47 "(4) Hit Points      : 145"
  keys 4
  expect_text " Hit-Points Change "
  expect_text "Enter # of Hit-Points (0-32000)?"
  # The offered 145 is selected: the first key typed replaces it.
  type_text 1234
  keys Enter
  expect_at 4 47 "(4) Hit Points      : 1,234"
  expect_gone " Hit-Points Change "

  keys m
  expect_text " Gold Points Change "
  expect_text "Enter Gold in Hand (0 to 2 Billion)?"
  answer_prompt 2000000001
  expect_text " Invalid Entry "
  expect_text "2,000,000,000"
  keys Enter
  expect_gone " Invalid Entry "
  expect_text " Gold Points Change "
  answer_prompt 2000000000
  expect_at 14 3 "(M) Gold in Hand :\$2,000,000,000"
  expect_at 4 47 "(4) Hit Points      : 1,234"
  quit_korvax

  expect_bytes "$GAME/PLAYER.DAT" 0 HitPoints "d2 04"
  expect_bytes "$GAME/PLAYER.DAT" 0 GoldInHand "00 94 35 77"
  expect_changes_within "$BEFORE" "$GAME/PLAYER.DAT" 0 HitPoints GoldInHand

  step "korvax history shows the screen's edits"
  local history
  history=$(cd "$WORK/editors" && "$KORVAX" history </dev/null) || fail "korvax history failed"
  local time='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}'
  grep -Eqx "$time  1  #0 Lady Renée: Hit Points 145 -> 1,234" <<<"$history" &&
    grep -Eqx "$time  2  #0 Lady Renée: Gold in Hand 2,380 -> 2,000,000,000" <<<"$history" ||
    fail "korvax history does not show the two edits: $history"
  [ "$(wc -l <<<"$history")" -eq 2 ] || fail "korvax history shows more than the two edits: $history"
}

# The game writes the player on the screen while the editor waits for a key:
# the screen follows, and the operator's change keeps the game's.
scenario_follow_the_game() {
  step "the screen follows the game's writes"
  new_game follow
  start_korvax "$WORK/follow"
  expect_at 4 47 "(4) Hit Points      : 145"
  set_field "$GAME/PLAYER.DAT" 0 HitPoints 321
  expect_at 4 47 "(4) Hit Points      : 321"
  keys i
  expect_text " Gems Change "
  set_field "$GAME/PLAYER.DAT" 0 Experience 98765
  answer_prompt 77
  expect_gone " Gems Change "
  expect_at 5 3 "(5) Experience   :98,765"
  quit_korvax

  expect_fields "$GAME/PLAYER.DAT" 0 HitPoints=321 Experience=98765 Gems=77
  expect_changes_within "$BEFORE" "$GAME/PLAYER.DAT" 0 HitPoints Experience Gems
}

scenario_extended_info() {
  step "Extended Info screen"
  new_game extended
  cp "$GAME/TIME.DAT" "$WORK/TIME.DAT.before"
  start_korvax "$WORK/extended"
  keys '$'
  expect_at 1 7 "** EXTENDED INFO STATS EDITOR **  Korvax v$KORVAX_VERSION"
  expect_at 7 44 "Last Resurrection: 23"
  expect_at 7 10 "Last Time On       : 210"
  expect_at 4 6 "(3) Has a Horse?   : Nope!"
  expect_text "LORD information for player:  Lady Renée."
  keys 3
  expect_at 4 6 "(3) Has a Horse?   : Yes! "
  local extended
  extended=$(screen)
  keys F1
  expect_text " Extended Info Keys "
  expect_text "Save and Exit"
  keys Enter
  expect_gone " Extended Info Keys "
  wait_until "the Extended Info screen as it was" screen_is "$extended"
  keys Escape
  expect_centered 1 "**  Quillmar KORVAX LORD Tharnel Utility v$KORVAX_VERSION **"
  expect_position 1
  expect_at 3 3 "(1) Real Name    :Renée Fontaine"
  quit_korvax

  expect_fields "$GAME/PLAYER.DAT" 0 HasHorse=1
  expect_changes_within "$BEFORE" "$GAME/PLAYER.DAT" 0 HasHorse
  cmp -s "$WORK/TIME.DAT.before" "$GAME/TIME.DAT" || fail "TIME.DAT changed"
}

# Player 5 (record 4) died today; give him every once-a-day flag, negative
# gems and the on-now flag, and the two per-player files a new day removes.
scenario_new_day() {
  step "New Day for a dead player"
  new_game newday
  local name
  for name in SeenMaster HeardBardSing SeenVioletOrBard SeenDragon FlirtedPlayer AsleepAtInn; do
    set_field "$GAME/PLAYER.DAT" 4 "$name" 5
  done
  set_field "$GAME/PLAYER.DAT" 4 Gems -3
  set_field "$GAME/PLAYER.DAT" 4 OnNow 1
  cp "$GAME/PLAYER.DAT" "$BEFORE"
  echo "daily state" >"$GAME/info.4"
  echo "@echo off" >"$GAME/Do4.Bat"
  echo "not this player's" >"$GAME/INFO.14"

  start_korvax "$WORK/newday"
  go_to_player 5
  expect_at 4 47 "(4) Hit Points      : 0"
  keys '*'
  # The player is in the game: the operator is told so before the first change.
  expect_text " Player Online: "
  expect_text "This player is in the game now."
  keys Enter
  expect_gone " Player Online: "
  expect_text "Advisory:"
  expect_text " Reset negative Gems on Hand field to 10."
  keys Enter
  expect_text " Forest Fights Change "
  expect_text "Enter Forest Fights Left (0-32000)?"
  answer_prompt 25
  expect_gone " Forest Fights Change "
  expect_text " Human Fights Change "
  expect_text "Enter Player Fights Left (0-32000)?"
  keys Enter
  expect_gone " Human Fights Change "
  answer_boxes_until_main_screen
  grep -qF "KORVAX no longer resets On_Now Flag to OFF automatically." <<<"$BOX_TEXTS" ||
    fail "no advisory about the on-now flag among the boxes answered: $BOX_TEXTS"
  expect_position 5
  expect_at 4 47 "(4) Hit Points      : 65"
  expect_at 7 3 "(9) Forest Fights:25"
  expect_at 15 47 "(P) Is Player Dead? : No!"
  quit_korvax

  expect_fields "$GAME/PLAYER.DAT" 4 HitPoints=65 HitMax=65 IsPlayerDead=0 \
    ForestFights=25 PlayerFights=3 SeenMaster=0 HeardBardSing=0 SeenVioletOrBard=0 \
    SeenDragon=0 FlirtedPlayer=0 AsleepAtInn=5 Gems=10 WarriorUses=4 OnNow=1
  expect_changes_within "$BEFORE" "$GAME/PLAYER.DAT" 4
  [ -z "$(find "$GAME" -iname 'info.4' -o -iname 'do4.bat')" ] ||
    fail "the per-player files of record 4 are still there: $(ls "$GAME")"
  [ -f "$GAME/INFO.14" ] || fail "INFO.14 of another player was removed"
}
