# Scenarios of the Married To command (Z): a wedding of two players, a
# divorce from Violet and a divorce of two players. Sourced by run_e2e.sh;
# each runs on a fresh game directory and checks the records, the NPC file,
# the mail files and the daily news byte for byte.

MAIL_SEPARATOR='`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-'
NEWS_SEPARATOR='                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= '

# answer_box TITLE TEXT [KEY]: waits for the box, answers it (Enter unless
# KEY is given) and waits for it to close.
answer_box() {
  expect_text "$1"
  expect_text "$2"
  keys "${3:-Enter}"
  expect_gone "$1"
}

# open_married_to MARRIAGE [ANSWER]: the two information boxes every run of Z
# begins with, the second showing MARRIAGE, and the prompt, which gets ANSWER
# typed over its default, or just Enter when no ANSWER is given.
open_married_to() {
  keys z
  answer_box " Important Info " "LORDCFG will really screw up marriages!"
  answer_box " Current Marriage Data " "$1"
  expect_text " Marriage Change (NPCs: Seth Able/Violet)"
  expect_text "Enter player # to Marry (-1 (Divorce), -2 (NPCs) to 11)"
  [ $# -gt 1 ] && keys C-u && type_text "$2"
  keys Enter
}

# Copies of the files a scenario appends to, taken into $OLD before korvax
# runs.
keep_before() {
  OLD=${GAME%/LORD}.old
  mkdir -p "$OLD" && cp "$GAME/LOGNOW.TXT" "$GAME/MAIL3.DAT" "$GAME/MARRAGE.DAT" "$OLD/" ||
    fail "cannot copy the game files"
}

# expect_player_file RECORD:NAME=VALUE...: PLAYER.DAT is the copy taken
# before the run with exactly these fields changed.
expect_player_file() {
  local expected=$WORK/PLAYER.DAT.expected change record name
  cp "$BEFORE" "$expected"
  for change in "$@"; do
    record=${change%%:*}
    name=${change#*:}
    set_field "$expected" "$record" "${name%%=*}" "${name#*=}"
  done
  cmp -s "$expected" "$GAME/PLAYER.DAT" ||
    fail "PLAYER.DAT differs from the expected one at (byte counted from 1, octal expected, octal actual): $(cmp -l "$expected" "$GAME/PLAYER.DAT" | head -8 | xargs)"
}

# expect_appended FILE COPY LINE...: FILE holds the bytes of COPY (none when
# COPY is empty) followed by the lines, each ended by CR LF.
expect_appended() {
  local file=$1 old=$2 expected=$WORK/appended.expected
  shift 2
  { [ -z "$old" ] || cat "$old"; printf '%s\r\n' "$@"; } >"$expected"
  cmp -s "$expected" "$file" || fail "$file is not as expected: $(cat -A "$file")"
}

# mail_file RECORD: the one mail file of the record, whatever its case.
mail_file() {
  local mails
  mapfile -t mails < <(find "$GAME" -maxdepth 1 -iname "mail$1.dat")
  [ ${#mails[@]} = 1 ] || fail "expected one mail file for record $1, found: ${mails[*]}"
  MAIL=${mails[0]}
}

# divorce_notice NAME OTHER: the lines of a divorce notice to NAME.
divorce_notice() {
  NOTICE=(" " "  \`%Attention: \`\$$1:           [Divorce Notice] "
    "  \`#Your marriage to \`@$2 \`#has been dissolved by your sysop."
    "  $MAIL_SEPARATOR" " ")
}

divorce_news() {
  NEWS=("  \`#$1 \`0was \`!Divorced from \`#$2 \`0today by the Sysop."
    "  \`%The divorce settlement was handled for free courtesy of \`\$Quillmar Korvax."
    "$NEWS_SEPARATOR")
}

marriage_file_kept() {
  cmp -s "$OLD/MARRAGE.DAT" "$GAME/MARRAGE.DAT" || fail "MARRAGE.DAT changed"
}

# Player 4 (record 3, `#Nessa, female, with a letter in MAIL3.DAT) marries
# player 5 (record 4, Old Tam, male, no mail file yet).
scenario_wedding() {
  step "marrying two unmarried players"
  new_game wedding
  keep_before
  start_korvax "$WORK/wedding"
  go_to_player 4
  open_married_to "Nessa is Married to player: -1 Nobody!" 4
  answer_box " Marriage Update Info " "Marrying or Changing Players!"
  answer_box " Marriage Info: " "Nessa is now married to Old Tam!"
  wait_until "the main screen alone" main_screen_alone
  expect_at 19 3 "(Z) Married To    :4 Old Tam"
  quit_korvax

  expect_player_file 3:MarriedTo=4 4:MarriedTo=3
  local nessa='`#Nessa'
  mail_file 3
  expect_appended "$MAIL" "$OLD/MAIL3.DAT" " " \
    "  \`%Attention: \`\$$nessa:           [Wedding Notice] " \
    "  \`#Your sysop has Married you to \`@Old Tam \`#today. Congratulations." \
    "$MAIL_SEPARATOR" " "
  mail_file 4
  expect_appended "$MAIL" "" " " \
    "  \`%Attention: \`\$Old Tam:            [Wedding Notice] " \
    "  \`#Your sysop has Married you to \`@$nessa \`#today. Congratulations." \
    "$MAIL_SEPARATOR" '`2'
  expect_appended "$GAME/LOGNOW.TXT" "$OLD/LOGNOW.TXT" \
    "  \`\$$nessa \`0was \`\$Married to \`!Old Tam \`0today by the Sysop." \
    "  \`%The wedding was handled for free courtesy of \`\$Quillmar Korvax." \
    "$NEWS_SEPARATOR"
  marriage_file_kept
}

# Player 3 (record 2, Grimwald, Charm 19) is the one MARRAGE.DAT names.
scenario_divorce_from_violet() {
  step "divorcing the player married to Violet"
  new_game violet
  keep_before
  start_korvax "$WORK/violet"
  go_to_player 3
  open_married_to "Grimwald is Married to player: Violet!"
  answer_box " Warning! " "Proceed with divorce of Violet?" y
  answer_box " Here's the Marriage Status Summary! " "Grimwald will be Divorced from Violet!"
  answer_box " NPC Divorce Status Info: " "Arvel has left the building!  Divorce Finalized!"
  answer_box " Player Charm Change: " "Charm points of Grimwald dropped by 50%."
  answer_box "NPC Divorce Info: " "MARRAGE.DAT file has been deleted."
  wait_until "the main screen alone" main_screen_alone
  expect_at 19 3 "(Z) Married To    :-1 Nobody!"
  quit_korvax

  expect_player_file 2:Charm=9
  [ -z "$(find "$GAME" -iname 'marrage.dat')" ] || fail "MARRAGE.DAT is still there"
  mail_file 2
  divorce_notice Grimwald Violet
  expect_appended "$MAIL" "" "${NOTICE[@]}"
  divorce_news Grimwald Violet
  expect_appended "$GAME/LOGNOW.TXT" "$OLD/LOGNOW.TXT" "${NEWS[@]}"
}

# Players 1 and 2 (records 0 and 1, Charm 15 and 13) are married to each
# other; \x82 is the e acute of code page 437 in Renée.
scenario_divorce_of_players() {
  step "divorcing two married players"
  new_game divorce
  keep_before
  start_korvax "$WORK/divorce"
  open_married_to "Lady Renée is Married to player: 1 Bob" -1
  answer_box " Divorce Players Now?: " "Okay to divorce Lady Renée from Bob?" y
  answer_box " Divorce Status Info: " "Arvel has left the building!  Divorce Finalized!"
  answer_box " Player/Spouse Charm Change: " "Charm points dropped by 50% for Player and former Spouse."
  wait_until "the main screen alone" main_screen_alone
  expect_at 19 3 "(Z) Married To    :-1 Nobody!"
  quit_korvax

  expect_player_file 0:Charm=7 0:MarriedTo=-1 1:Charm=6 1:MarriedTo=-1
  local renee=$'`%Lady `$Ren\x82e' bob='`$Bob`%'
  mail_file 0
  divorce_notice "$renee" "$bob"
  expect_appended "$MAIL" "" "${NOTICE[@]}"
  mail_file 1
  divorce_notice "$bob" "$renee"
  expect_appended "$MAIL" "" "${NOTICE[@]}"
  divorce_news "$renee" "$bob"
  expect_appended "$GAME/LOGNOW.TXT" "$OLD/LOGNOW.TXT" "${NEWS[@]}"
  marriage_file_kept
}

scenario_marriages() {
  scenario_wedding
  scenario_divorce_from_violet
  scenario_divorce_of_players
}
