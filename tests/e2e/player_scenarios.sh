# Scenarios that act on whole players: deletion, name search and the Clean
# Slate reset. Sourced by run_e2e.sh; each runs on a fresh game directory.

# Player 2 (record 1) is married to record 0; deletion keeps the marriage.
scenario_delete_player() {
  step "deleting a player, after a No first"
  new_game delete
  start_korvax "$WORK/delete"
  go_to_player 2
  keys x
  expect_text " Warning Vantrel! Player Deletion! "
  expect_text "Are you sure you want to delete the player :"
  expect_text "known as Tobias Wren?"
  keys n
  expect_gone " Warning Vantrel! Player Deletion! "
  expect_at 4 3 "(3) Nickname     :Bob"
  cmp -s "$BEFORE" "$GAME/PLAYER.DAT" || fail "answering No changed PLAYER.DAT"

  keys x
  expect_text " Warning Vantrel! Player Deletion! "
  keys y
  expect_gone " Warning Vantrel! Player Deletion! "
  expect_at 4 3 "(3) Nickname     :X "
  expect_at 4 47 "(4) Hit Points      : 20"
  expect_at 19 3 "(Z) Married To    :0 Lady Renée"
  expect_position 2
  quit_korvax

  expect_bytes "$GAME/PLAYER.DAT" 1 Nickname "01 58"
  expect_bytes "$GAME/PLAYER.DAT" 1 RealName "01 58"
  expect_fields "$GAME/PLAYER.DAT" 1 HitPoints=20 HitMax=20 GoldInHand=500 Level=1 \
    WarriorUses=1 MarriedTo=0
  expect_changes_within "$BEFORE" "$GAME/PLAYER.DAT" 1
}

# "an" is in the real names of player 7 (Priya Natarajan) and player 10
# (Dunstan Hale) and in no name before them.
scenario_search_by_name() {
  step "finding a player by part of a name"
  new_game search
  start_korvax "$WORK/search"
  keys y
  expect_text " Player Search "
  expect_text "Enter full or partial name:"
  type_text an
  keys Enter
  expect_text "Are you looking for:"
  expect_text "Willow known as Priya Natarajan?"
  keys n
  expect_text "Dunstan known as Dunstan Hale?"
  keys y
  expect_position 10
  expect_at 3 3 "(1) Real Name    :Dunstan Hale"

  keys y
  expect_text " Player Search "
  type_text zzz
  keys Enter
  expect_text " Search Error! "
  expect_text "No match found for zzz!"
  keys Enter
  expect_gone " Search Error! "
  expect_position 10
  quit_korvax
  cmp -s "$BEFORE" "$GAME/PLAYER.DAT" || fail "the search changed PLAYER.DAT"
}

# Player 6 (record 5, a thief with out-of-range stats) has no mail file yet.
scenario_clean_slate() {
  step "Clean Slate entry-level reset"
  new_game slate
  cp "$GAME/LOGNOW.TXT" "$WORK/LOGNOW.TXT.before"
  cp "$GAME/MAIL3.DAT" "$WORK/MAIL3.DAT.before"
  start_korvax "$WORK/slate"
  go_to_player 6
  keys '#'
  expect_text " Player Status Info: "
  expect_text "Clean Slate Reset of Player In Progress!"
  keys Enter
  expect_text ' Do "Clean Slate" Reset Now?: '
  expect_text "Okay to do reset of Cheatsy?"
  keys y
  expect_text " Enter Selection "
  expect_text "Choose Reset Type (1=Entry-Level, 2=Post-Dragon):"
  answer_prompt 1
  expect_text " Clean State Info: "
  expect_text "Cheatsy has been punished!  Stats Reset Finished!"
  keys Enter
  expect_text " Clean Slate Note: "
  expect_text "Player has been notified by mail, Daily News messages."
  keys Enter
  wait_until "the main screen alone" main_screen_alone
  expect_at 3 47 "(2) Level           : 1"
  expect_at 14 3 "(M) Gold in Hand :\$500 "
  quit_korvax

  expect_fields "$GAME/PLAYER.DAT" 5 Level=1 GoldInHand=500 Experience=1 HitPoints=20 \
    Gems=0 WarriorSkills=0 ThiefSkills=0 WarriorUses=0 MysticUses=0 ThiefUses=1
  expect_bytes "$GAME/PLAYER.DAT" 5 Nickname "09 60 21 43"
  expect_changes_within "$BEFORE" "$GAME/PLAYER.DAT" 5

  local mails mail
  mapfile -t mails < <(find "$GAME" -maxdepth 1 -iname 'mail5.dat')
  [ ${#mails[@]} = 1 ] || fail "expected one mail file for record 5, found: ${mails[*]}"
  mail=${mails[0]}
  grep -qF '  `%Attention: `$`!Cheatsy:  {Clean Slate Message #1]'$'\r' "$mail" ||
    fail "the mail file lacks the Clean Slate notice: $(cat -A "$mail")"
  cmp -s "$WORK/MAIL3.DAT.before" "$GAME/MAIL3.DAT" || fail "another player's mail changed"
  local old_size
  old_size=$(stat -c %s "$WORK/LOGNOW.TXT.before")
  cmp -s -n "$old_size" "$WORK/LOGNOW.TXT.before" "$GAME/LOGNOW.TXT" ||
    fail "the earlier daily news lines changed"
  tail -c +$((old_size + 1)) "$GAME/LOGNOW.TXT" | grep -qF '`!Cheatsy `0received an `9Entry-Level `@"Clean Slate"' ||
    fail "LOGNOW.TXT has no Entry-Level entry appended: $(cat -A "$GAME/LOGNOW.TXT")"
}
