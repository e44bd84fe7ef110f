#!/usr/bin/env bash
# The one list of what Korvax needs to be built and tested, and the step that
# installs what is missing. The Makefile runs it before it configures, and
# .ci/run runs it the same way, so CI cannot pass where `make` would fail.
#
# usage: tools/dependencies.sh build|test|fuzz|ci
#   build  what `make` needs: the compiler, CMake, ncurses, CLI11, nlohmann/json,
#          zlib
#   test   build, and what `make test` needs: GoogleTest and tmux
#   fuzz   build, and what `make fuzz` needs: clang++ and its libFuzzer runtime
#   ci     test and fuzz, and the tools some tests use when present (groff
#          and mandoc for the manual page, lintian for the package,
#          bash-completion for the completion, dosbox and nasm for the test
#          beside a DOS game node)
#
# Each need is checked by what the build uses (a program, a header, a CMake
# package file), not by the package's name, so a library built by hand counts.
# What is missing is installed with apt-get when running as root, or with sudo
# when the user allows it (KORVAX_SUDO=yes, or a yes at the question on a
# terminal). Otherwise the step stops with one line naming the command to run.
# KORVAX_NO_INSTALL=1 only checks and names.
set -euo pipefail

group=${1:-build}
case "$group" in
  build | test | fuzz | ci) ;;
  *)
    echo "usage: $0 build|test|fuzz|ci" >&2
    exit 64
    ;;
esac

# group  package  check
#   program:NAME   a program on PATH
#   header:PATH    a header under /usr/include or /usr/local/include
#   cmake:NAME     a CMake package file NAMEConfig.cmake or NAME-config.cmake
#   lib:NAME       a library libNAME.so or libNAME.a in the linker's usual places
#   file:PATH      a file at that absolute path, or any file a glob names
NEEDS=$(
  cat <<'EOF'
build cmake              program:cmake
build g++                program:g++
build make               program:make
build libncurses-dev     header:ncursesw/curses.h
build libncurses-dev     lib:ncursesw
build libcli11-dev       cmake:CLI11
build nlohmann-json3-dev cmake:nlohmann_json
build zlib1g-dev         header:zlib.h
build zlib1g-dev         lib:z
test  libgtest-dev       header:gtest/gtest.h
test  libgtest-dev       lib:gtest
test  tmux               program:tmux
fuzz  clang              program:clang++
fuzz  libclang-rt-14-dev file:/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a
ci    groff-base         program:groff
ci    mandoc             program:mandoc
ci    lintian            program:lintian
ci    bash-completion    file:/usr/share/bash-completion/bash_completion
ci    dosbox             program:dosbox
ci    nasm               program:nasm
EOF
)

wanted() { # group of a need -> is it part of the group asked for?
  case "$group:$1" in
    build:build | test:build | test:test | fuzz:build | fuzz:fuzz | ci:*) return 0 ;;
    *) return 1 ;;
  esac
}

present() {
  local kind=${1%%:*} name=${1#*:} dir
  case "$kind" in
    program) command -v "$name" >/dev/null 2>&1 ;;
    header)
      for dir in /usr/include /usr/local/include; do
        [ -e "$dir/$name" ] && return 0
      done
      return 1
      ;;
    lib)
      for dir in /usr/lib /usr/lib/*-linux-gnu /usr/local/lib /lib/*-linux-gnu; do
        [ -e "$dir/lib$name.so" ] || [ -e "$dir/lib$name.a" ] && return 0
      done
      return 1
      ;;
    file)
      # Unquoted, so that a glob expands; one that matches nothing stays as
      # written and is not there.
      for dir in $name; do
        [ -e "$dir" ] && return 0
      done
      return 1
      ;;
    cmake)
      for dir in /usr/share/cmake /usr/lib/cmake /usr/lib/*-linux-gnu/cmake \
        /usr/local/share/cmake /usr/local/lib/cmake /usr/local/lib/*-linux-gnu/cmake; do
        [ -e "$dir/$name/${name}Config.cmake" ] ||
          [ -e "$dir/$name/$(echo "$name" | tr '[:upper:]' '[:lower:]')-config.cmake" ] && return 0
      done
      return 1
      ;;
  esac
}

missing=()
while read -r need_group package check; do
  wanted "$need_group" || continue
  present "$check" && continue
  [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
done <<<"$NEEDS"

[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install ${missing[*]}"
say() { echo "korvax dependencies: $*" >&2; }

if [ -n "${KORVAX_NO_INSTALL:-}" ] || ! command -v apt-get >/dev/null 2>&1; then
  say "missing ${missing[*]}; install them (on Debian: sudo $line)"
  exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  allow=${KORVAX_SUDO:-}
  if [ -z "$allow" ] && [ -t 0 ] && [ -t 2 ]; then
    printf 'korvax dependencies: missing %s. Install them now with "sudo %s"? [y/N] ' \
      "${missing[*]}" "$line" >&2
    read -r allow || allow=no
  fi
  case "$allow" in
    y | Y | yes | YES | Yes) run=(sudo) ;;
    *)
      say "missing ${missing[*]}; run: sudo $line"
      exit 1
      ;;
  esac
else
  say "missing ${missing[*]}; run as root: $line"
  exit 1
fi

say "installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may never have read the package lists.
"${run[@]}" apt-get update -qq >&2 || true
if ! "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2; then
  say "could not install ${missing[*]}; run: sudo $line"
  exit 1
fi
