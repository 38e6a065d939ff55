#!/usr/bin/env bash
# The DOS programs' speed and size: under dosbox at a fixed speed
# (cycles=fixed 3000), on a 1 MB schedule file, each tool's time beyond an
# empty batch file (the emulator's own start) against a line count that
# finds each LF with the C library's memchr, in the same run. Target: each
# tool within 2x the line count; a .COM of under 24 KB.
#
#   bench/dos.sh [RUNS]     RUNS starts of dosbox for each, the best kept (3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
make_schedule=$root/build/default/bench/make_schedule
if [ ! -x "$make_schedule" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default >/dev/null)
fi
bash "$root/dos/build.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/build/dos/TARVOSK.COM "$root"/build/dos/QORIVEN.COM "$work/"
(cd "$root/dos" && bcc -Md -ansi -O -o "$work/LINECNT.COM" linecount.c doscall.c)
"$make_schedule" schedule "$work/SCHED.DAT" 1000000
printf '[cpu]\ncore=normal\ncycles=fixed 3000\n' >"$work/bench.conf"
printf '\r\n' >"$work/EMPTY.BAT"
printf 'LINECNT.COM SCHED.DAT >NUL\r\n' >"$work/LINES.BAT"
printf 'TARVOSK.COM -q --today=2026-01-01 SCHED.DAT >NUL\r\n' >"$work/TARVOSK.BAT"
printf 'QORIVEN.COM -q SCHED.DAT >NUL\r\n' >"$work/QORIVEN.BAT"

# The best of runs starts of dosbox for one batch file, in seconds.
best() {
  local b=$1 start end t min=
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -noconsole -conf "$work/bench.conf" \
      -c "mount c $work" -c c: -c "CALL $b" -c exit >/dev/null 2>&1 </dev/null
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$min" ] || awk -v a="$t" -v b="$min" 'BEGIN { exit !(a < b) }'; then min=$t; fi
  done
  echo "$min"
}
empty=$(best EMPTY.BAT)
lines=$(best LINES.BAT)
tarvosk=$(best TARVOSK.BAT)
qoriven=$(best QORIVEN.BAT)
awk -v e="$empty" -v l="$lines" -v t="$tarvosk" -v q="$qoriven" \
    -v st="$(stat -c %s "$work/TARVOSK.COM")" -v sq="$(stat -c %s "$work/QORIVEN.COM")" 'BEGIN {
  lc = l - e
  printf "DOS, dosbox cycles=fixed 3000, 1 MB schedule file; seconds beyond the empty batch file (%.2f s)\n", e
  printf "  %-28s %6.2f s\n", "line count (memchr)", lc
  printf "  %-28s %6.2f s  %4.2fx the line count  (target 2x)  %s\n", "TARVOSK.COM", t - e, (t - e) / lc, (t - e) / lc <= 2 ? "met" : "MISSED"
  printf "  %-28s %6.2f s  %4.2fx the line count  (target 2x)  %s\n", "QORIVEN.COM", q - e, (q - e) / lc, (q - e) / lc <= 2 ? "met" : "MISSED"
  printf "  TARVOSK.COM %d bytes, QORIVEN.COM %d bytes  (goal: under 24 KB each, %d)\n", st, sq, 24 * 1024
}'
