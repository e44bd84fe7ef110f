#!/usr/bin/env bash
# The bash completion against the program it completes: every command that
# `korvax --help` lists, every option that `korvax COMMAND --help` names, and
# the field names after `korvax set N`. Without bash-completion it says SKIP
# and passes.
#
# usage: completion.sh <korvax> <completion script>
set -uo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <korvax> <completion script>" >&2
  exit 2
fi
KORVAX=$(realpath "$1") || exit 2
SCRIPT=$(realpath "$2") || exit 2
LOADER=/usr/share/bash-completion/bash_completion
if [ ! -r "$LOADER" ]; then
  echo "SKIP: bash-completion is not installed"
  exit 0
fi
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# What the completion offers for the words of a command line; the last word
# is the one being completed.
offers() {
  bash -c '
    source "$1" && source "$2" || exit 1
    shift 2
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    _korvax
    printf "%s\n" "${COMPREPLY[@]}" | sort
  ' completion "$LOADER" "$SCRIPT" "$KORVAX" "$@"
}

commands=$("$KORVAX" --help | sed -n '/^Commands/,/^$/p' | awk 'NR > 1 && NF { print $1 }' | sort)
[ -n "$commands" ] || fail "korvax --help lists no commands"
[ "$(offers "")" = "$commands" ] || fail "the commands offered are"$'\n'"$(offers "")"$'\n'"not"$'\n'"$commands"

for command in $commands; do
  offered=$(offers "$command" -)
  for option in $("$KORVAX" "$command" --help | sed -n '/^Options:/,$p' | grep -o -- '-[-a-z]*[a-z]'); do
    grep -qx -- "$option" <<<"$offered" || fail "korvax $command does not offer $option"
  done
  grep -qx -- --dir <<<"$offered" || fail "korvax $command does not offer --dir"
done

fields=$("$KORVAX" set --fields | awk 'NR > 1 { print $1 "=" }' | sort)
[ "$(offers set 3 "")" = "$fields" ] || fail "korvax set 3 does not offer every field"
[ "$(offers set 3 GoldIn)" = $'GoldInBank=\nGoldInHand=' ] || fail "korvax set 3 GoldIn offers $(offers set 3 GoldIn)"
[ -z "$(offers set "")" ] || fail "korvax set offers fields in place of the record number"
[ "$(offers --dir /tmp li)" = list ] || fail "a command after --dir DIR is not offered"

[ "$failures" -eq 0 ] || exit 1
echo "bash completion: all checks passed"
