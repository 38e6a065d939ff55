#!/usr/bin/env bash
# Builds TARVOSK.COM, QORIVEN.COM and the test runner RUNNER.COM with
# Debian's bcc (8086 code, DOS's tiny model) into build/dos, or into the
# folder given. Anything the compiler says fails the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/dos}
mkdir -p "$out"
cd "$root/dos"
build() {  # build PROGRAM.COM SOURCES... [-DNAME]
  local program=$1 said
  shift
  # The linker's map beside it, for dos/check_8086.py.
  said=$(bcc -Md -ansi -O -o "$out/$program" -X-M "$@" 2>&1 >"$out/${program%.COM}.MAP") || { echo "$said"; exit 1; }
  # start.c takes the place of the C library's start. ld86 links a library
  # member for every name that is asked for, defined already or not, and
  # keeps the first definition: these warnings, and only these, are meant.
  said=$(printf '%s' "$said" | grep -v -E '^ld86: warning: (___cstartup|_exit|___psp|___envseg|___cleanup) redefined in file [^ ]*libdos\.a\(dos_start\.o\); using definition in [^ ]*$' || true)
  if [ -n "$said" ]; then echo "$said"; exit 1; fi
}
# What both tools link, one idea a file; doscall.c is the DOS calls of
# every program here.
common="start.c doscall.c console.c input.c command.c memo.c utf8.c"
build TARVOSK.COM -DTARVOSK tarvosk.c $common
build QORIVEN.COM -DQORIVEN qoriven.c $common
build RUNNER.COM runner.c doscall.c
