#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a folder its layer may not
# see, and prints every such line. From the bottom up:
#
#   codepage < terminal, dosfs < session < playerdb < console
#            < items, validate, notices < marriage, cleanslate < editor, cli < app
#
# A folder sees only the folders below it; folders on one level do not see
# each other: the terminal (screen, keys, dialogs) and the DOS-style file
# layer (dosfs) stand apart on the code page both use, and the editor and the
# command line (cli) stand side by side on what they share (items: the
# screens' items, their texts and the words of a change). Nothing includes
# app/. Only playerdb, the one door to the game files, includes the file
# modules of dosfs (dos_files.h, record_file.h, host_paths.h, host_calls.h,
# os_lock.h, directory_watch.h), and host_io.h stays inside dosfs. A folder
# not in the order fails too, so a new one is placed before it is used.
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
    codepage) echo 0 ;;
    terminal | dosfs) echo 1 ;;
    session) echo 2 ;;
    playerdb) echo 3 ;;
    console) echo 4 ;;
    items | validate | notices) echo 5 ;;
    marriage | cleanslate) echo 6 ;;
    editor | cli) echo 7 ;;
    app) echo 8 ;;
    *) echo -1 ;;
  esac
}

# The headers of the host file system, which only playerdb may use.
is_file_module() {
  case $1 in
    dosfs/dos_files.h | dosfs/record_file.h | dosfs/host_paths.h | dosfs/host_calls.h | \
      dosfs/os_lock.h | dosfs/directory_watch.h) return 0 ;;
    *) return 1 ;;
  esac
}

# Why a file in folder $1 may not include header $2, or nothing if it may.
refusal() {
  local from=$1 header=$2 to
  if [[ $header == */* ]]; then to=${header%%/*}; else to=$from; fi
  if [ "$header" = dosfs/host_io.h ] && [ "$from" != dosfs ]; then
    echo "dosfs/host_io.h is for the file modules of dosfs alone"
  elif is_file_module "$header" && [ "$from" != playerdb ] && [ "$from" != dosfs ]; then
    echo "only playerdb reaches the game files through $header"
  elif [ "$to" = "$from" ]; then
    return
  elif [ "$to" = app ]; then
    echo "nothing includes app/"
  elif [ "$(level "$from")" -lt 0 ] || [ "$(level "$to")" -lt 0 ]; then
    echo "$from or $to is not in the order of layers"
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
