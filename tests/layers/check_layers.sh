#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a folder its layer may not
# see, and prints every such line. From the bottom up:
#
#   platform < session < playerdb < console < validate, notices
#            < marriage, cleanslate, editor < cli < app
#
# A folder sees only the folders below it; folders on one level do not see
# each other, except that the editor dispatches the marriage and Clean Slate
# commands. The command line (cli) shares the editor's rules and sees
# everything below it. Nothing includes app/. Only playerdb, the one door to the game
# files, includes the file modules of platform (dos_files.h, record_file.h,
# host_paths.h, host_calls.h, os_lock.h, directory_watch.h), and host_io.h
# stays inside platform. A folder not in the order fails too, so a new one is
# placed before it is used.
#
# usage: check_layers.sh <src-dir>

set -uo pipefail
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 <src-dir>" >&2
  exit 2
fi
SRC=$1

level() {
  case $1 in
    platform) echo 0 ;;
    session) echo 1 ;;
    playerdb) echo 2 ;;
    console) echo 3 ;;
    validate | notices) echo 4 ;;
    marriage | cleanslate | editor) echo 5 ;;
    cli) echo 6 ;;
    app) echo 7 ;;
    *) echo -1 ;;
  esac
}

# The headers of the host file system, which only playerdb may use.
is_file_module() {
  case $1 in
    platform/dos_files.h | platform/record_file.h | platform/host_paths.h | platform/host_calls.h | \
      platform/os_lock.h | platform/directory_watch.h) return 0 ;;
    *) return 1 ;;
  esac
}

# Why a file in folder $1 may not include header $2, or nothing if it may.
refusal() {
  local from=$1 header=$2 to
  if [[ $header == */* ]]; then to=${header%%/*}; else to=$from; fi
  if [ "$header" = platform/host_io.h ] && [ "$from" != platform ]; then
    echo "platform/host_io.h is for the file modules of platform alone"
  elif is_file_module "$header" && [ "$from" != playerdb ] && [ "$from" != platform ]; then
    echo "only playerdb reaches the game files through $header"
  elif [ "$to" = "$from" ]; then
    return
  elif [ "$to" = app ]; then
    echo "nothing includes app/"
  elif [ "$(level "$from")" -lt 0 ] || [ "$(level "$to")" -lt 0 ]; then
    echo "$from or $to is not in the order of layers"
  elif [ "$from" = editor ] && { [ "$to" = marriage ] || [ "$to" = cleanslate ]; }; then
    return
  elif [ "$(level "$to")" -ge "$(level "$from")" ]; then
    echo "$from may not include $to, which is not below it"
  fi
}

violations=0
while IFS= read -r file; do
  relative=${file#"$SRC"/}
  from=${relative%%/*}
  [ "$from" = "$relative" ] && from=.
  number=0
  while IFS= read -r line; do
    number=$((number + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    why=$(refusal "$from" "${BASH_REMATCH[1]}")
    if [ -n "$why" ]; then
      echo "src/$relative:$number: $line    <- $why"
      violations=$((violations + 1))
    fi
  done <"$file"
done < <(find "$SRC" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

if [ "$violations" -gt 0 ]; then
  echo "FAIL: $violations include(s) across the layers" >&2
  exit 1
fi
echo "PASS: every include in $SRC keeps to the layers"
