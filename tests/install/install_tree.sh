#!/usr/bin/env bash
# Installs the build into scratch directories through `make install` and
# `make install-strip`, removes it again with `make uninstall`, and checks
# what lands there: the editor, its manual page, its bash completion and
# its copyright and changelog under the prefix, nothing else; a stripped
# program from install-strip; nothing left by uninstall. The manual must
# carry the version and a date and render without a groff or mandoc
# warning, and the Debian package must hold the same files and pass lintian
# without an error or a warning. A check whose tool is missing says SKIP
# and passes.
#
# usage: install_tree.sh <build-dir> <version>

set -uo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <build-dir> <version>" >&2
  exit 2
fi
BUILD=$(realpath "$1") || exit 2
VERSION=$2
SOURCE=$(realpath "$(dirname "$0")/../..") || exit 2
# Run from ctest under `make test`: the outer make's job server is not ours.
unset MAKEFLAGS MFLAGS MAKELEVEL

WORK=$(mktemp -d /tmp/korvax-install.XXXXXX) || exit 1
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The files under a directory, relative to it, sorted, one a line.
tree_of() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }
# What an install under the prefix $1 holds.
installed_files() {
  printf "$1/%s\n" bin/korvax share/bash-completion/completions/korvax share/doc/korvax/changelog.gz \
    share/doc/korvax/copyright share/man/man1/korvax.1
}
# Runs the Makefile's target $1 with DESTDIR $2 and, unless "-", PREFIX $3.
make_target() {
  local args=(-C "$SOURCE" --no-print-directory "$1" BUILD="$BUILD" DESTDIR="$2")
  [ "$3" != - ] && args+=(PREFIX="$3")
  make "${args[@]}" >"$WORK/make.log" 2>&1 || { cat "$WORK/make.log" >&2; return 1; }
}

# "-" stands for no PREFIX given: the Makefile's default.
while read -r target prefix expected; do
  dest="$WORK/dest-$target${prefix//\//_}"
  label="make $target with PREFIX=$prefix"
  [ "$prefix" = - ] && label="make $target with the default PREFIX"
  make_target "$target" "$dest" "$prefix" || { fail "$label failed"; continue; }
  want=$(installed_files "$expected")
  got=$(tree_of "$dest")
  [ "$got" = "$want" ] || fail "$label installed"$'\n'"$got"$'\n'"instead of"$'\n'"$want"
  binary="$dest/$expected/bin/korvax"
  if [ -x "$binary" ]; then
    [ "$("$binary" --version)" = "Korvax $VERSION" ] || fail "the installed korvax is not version $VERSION"
  else
    fail "$binary is not an executable"
  fi
  cmp -s "$dest/$expected/share/doc/korvax/copyright" "$BUILD/copyright" || fail "$label: not the copyright file"
  if [ "$target" = install-strip ]; then
    if command -v readelf >/dev/null; then
      sections=$(readelf -S -W "$binary" | grep -o '\.\(symtab\|debug_[a-z]*\|comment\)' | sort -u | tr '\n' ' ')
      [ -z "$sections" ] || fail "$label left the sections $sections in korvax"
    else
      echo "SKIP: readelf is missing, the stripped program was not looked at"
    fi
  fi
  make_target uninstall "$dest" "$prefix" || { fail "make uninstall after $label failed"; continue; }
  left=$(tree_of "$dest")
  [ -z "$left" ] || fail "make uninstall after $label left"$'\n'"$left"
  [ ! -e "$dest/$expected/share/doc/korvax" ] || fail "make uninstall left share/doc/korvax"
done <<'EOF_CASES'
install - usr/local
install /opt/korvax opt/korvax
install-strip - usr/local
EOF_CASES

page="$BUILD/korvax.1"
head -n 1 "$page" | grep -q "^\.TH KORVAX 1 \"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\" \"Korvax $VERSION\" " ||
  fail "the manual page's .TH carries no date or not version $VERSION: $(head -n 1 "$page")"
if command -v groff >/dev/null; then
  # -ww turns every warning on; -z renders without printing.
  if ! groff -man -Tutf8 -ww -z "$page" 2>"$WORK/groff.log" || [ -s "$WORK/groff.log" ]; then
    cat "$WORK/groff.log" >&2
    fail "the manual page does not render cleanly with groff"
  fi
else
  echo "SKIP: groff is not installed, the manual page was not rendered"
fi
if command -v mandoc >/dev/null; then
  if ! mandoc -Tlint -W warning "$page" >"$WORK/mandoc.log" 2>&1; then
    cat "$WORK/mandoc.log" >&2
    fail "mandoc -Tlint warns about the manual page"
  fi
else
  echo "SKIP: mandoc is not installed, the manual page was not linted"
fi

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  if cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1; then
    deb=$(ls "$WORK"/package/korvax_"$VERSION"_*.deb 2>/dev/null | head -n 1)
    if [ -n "$deb" ]; then
      files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
      want=$(installed_files ./usr | sed 's|korvax\.1$|korvax.1.gz|' | sort)
      [ "$files" = "$want" ] || fail "the package holds"$'\n'"$files"$'\n'"instead of"$'\n'"$want"
      dpkg-deb -f "$deb" Depends | grep -q 'libncursesw6' || fail "the package does not depend on libncursesw6"
      [ "$(dpkg-deb -f "$deb" Section)" = admin ] || fail "the package's section is not admin"
      mkdir -p "$WORK/unpacked"
      dpkg-deb -x "$deb" "$WORK/unpacked"
      gzip -dc "$WORK/unpacked/usr/share/man/man1/korvax.1.gz" | cmp -s - "$page" ||
        fail "the packaged manual page is not $page"
      if command -v lintian >/dev/null; then
        # lintian warns on standard error when run as root; its findings go
        # to standard output.
        lintian --no-tag-display-limit "$deb" >"$WORK/lintian.log" 2>/dev/null
        if grep -q '^[EW]: ' "$WORK/lintian.log"; then
          cat "$WORK/lintian.log" >&2
          fail "lintian reports errors or warnings on the package"
        fi
      else
        echo "SKIP: lintian is not installed, the package was not linted"
      fi
    else
      fail "cpack wrote no korvax_${VERSION}_*.deb"
    fi
  else
    cat "$WORK/cpack.log" >&2
    fail "cpack failed"
  fi
else
  echo "SKIP: cpack or dpkg-deb is missing, the package was not built"
fi

[ "$failures" -eq 0 ] || exit 1
echo "install tree, uninstall, manual page and package: all checks passed"
