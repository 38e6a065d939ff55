#!/usr/bin/env bash
# Makes build/dos/ADFLTnnn.ZIP, nnn the digits of VERSION (or the same in the folder
# given, where dos/build.sh put the programs), VERSION the release's, from
# the file of that name: the two programs and a short README in Shift_JIS
# with CR LF, which DOS's TYPE shows as it is, its @VERSION@ the same. The files
# are dated SOURCE_DATE_EPOCH, if set, else a fixed day, so that the zip
# comes out the same every time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/dos}
[ -f "$out/TARVOSK.COM" ] && [ -f "$out/QORIVEN.COM" ] || bash "$root/dos/build.sh" "$out"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$out/TARVOSK.COM" "$out/QORIVEN.COM" "$stage/"
version=$(cat "$root/VERSION")
sed "s/@VERSION@/$version/" "$root/dos/README.TXT" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$stage/README.TXT"
# A name of 8.3, as DOS shows it: ADFLT and the version's digits.
name=ADFLT$(printf '%s' "$version" | tr -d .).ZIP
[ ${#name} -le 12 ] || { echo "dos/package.sh: $name is longer than 8.3"; exit 1; }
zip="$out/$name"
rm -f "$zip"
# zip stores the local time: one zone, wherever it runs.
export TZ=UTC
(cd "$stage" && touch -d "@${SOURCE_DATE_EPOCH:-1767225600}" TARVOSK.COM QORIVEN.COM README.TXT &&
  zip -q -X "$zip" TARVOSK.COM QORIVEN.COM README.TXT)
unzip -l "$zip"
