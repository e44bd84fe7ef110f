#!/usr/bin/env bash
# Installs the build into scratch directories through `make install` and
# checks what lands there: the editor and its manual page under the prefix,
# nothing else. The manual must render without a groff warning, and the
# Debian package must hold the same two files. A check whose tool is missing
# says SKIP and passes.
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

# "-" stands for no PREFIX given: the Makefile's default.
while read -r prefix expected; do
  dest="$WORK/dest${prefix//\//_}"
  label="PREFIX=$prefix"
  [ "$prefix" = - ] && label="the default PREFIX"
  args=(-C "$SOURCE" --no-print-directory install BUILD="$BUILD" DESTDIR="$dest")
  [ "$prefix" != - ] && args+=(PREFIX="$prefix")
  if ! make "${args[@]}" >"$WORK/make.log" 2>&1; then
    cat "$WORK/make.log" >&2
    fail "make install with $label failed"
    continue
  fi
  want=$(printf '%s\n' "$expected/bin/korvax" "$expected/share/man/man1/korvax.1")
  got=$(tree_of "$dest")
  [ "$got" = "$want" ] || fail "make install with $label installed"$'\n'"$got"$'\n'"instead of"$'\n'"$want"
  binary="$dest/$expected/bin/korvax"
  if [ -x "$binary" ]; then
    [ "$("$binary" --version)" = "Korvax $VERSION" ] || fail "the installed korvax is not version $VERSION"
  else
    fail "$binary is not an executable"
  fi
done <<'EOF'
- usr/local
/opt/korvax opt/korvax
EOF

page="$SOURCE/doc/korvax.1"
if command -v groff >/dev/null; then
  # -ww turns every warning on; -z renders without printing.
  if ! groff -man -Tutf8 -ww -z "$page" 2>"$WORK/groff.log" || [ -s "$WORK/groff.log" ]; then
    cat "$WORK/groff.log" >&2
    fail "the manual page does not render cleanly"
  fi
else
  echo "SKIP: groff is not installed, the manual page was not rendered"
fi

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  if cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1; then
    deb=$(ls "$WORK"/package/korvax_"$VERSION"_*.deb 2>/dev/null | head -n 1)
    if [ -n "$deb" ]; then
      files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
      want=$(printf '%s\n' ./usr/bin/korvax ./usr/share/man/man1/korvax.1.gz)
      [ "$files" = "$want" ] || fail "the package holds"$'\n'"$files"$'\n'"instead of"$'\n'"$want"
      dpkg-deb -f "$deb" Depends | grep -q 'libncursesw6' || fail "the package does not depend on libncursesw6"
      mkdir -p "$WORK/unpacked"
      dpkg-deb -x "$deb" "$WORK/unpacked"
      gzip -dc "$WORK/unpacked/usr/share/man/man1/korvax.1.gz" | cmp -s - "$page" ||
        fail "the packaged manual page is not doc/korvax.1"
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
echo "install tree, manual page and package: all checks passed"
