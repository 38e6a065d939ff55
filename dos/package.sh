#!/usr/bin/env bash
# Makes build/dos/aldomix-filters-1.0.0-dos.zip: the two programs and a
# short README in Shift_JIS with CR LF, which DOS's TYPE shows as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/dos
[ -f "$out/TARVOSK.COM" ] && [ -f "$out/QORIVEN.COM" ] || bash "$root/dos/build.sh"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$out/TARVOSK.COM" "$out/QORIVEN.COM" "$stage/"
iconv -f UTF-8 -t CP932 "$root/dos/README.TXT" | sed 's/$/\r/' >"$stage/README.TXT"
zip="$out/aldomix-filters-1.0.0-dos.zip"
rm -f "$zip"
(cd "$stage" && TZ=UTC touch -t 202601010000 TARVOSK.COM QORIVEN.COM README.TXT &&
  zip -q -X "$zip" TARVOSK.COM QORIVEN.COM README.TXT)
unzip -l "$zip"
