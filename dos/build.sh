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
  said=$(bcc -Md -ansi -O -o "$out/$program" "$@" 2>&1) || { echo "$said"; exit 1; }
  if [ -n "$said" ]; then echo "$said"; exit 1; fi
}
build TARVOSK.COM -DTARVOSK tarvosk.c common.c
build QORIVEN.COM -DQORIVEN qoriven.c common.c
build RUNNER.COM runner.c
