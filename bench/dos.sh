#!/usr/bin/env bash
# The DOS programs' speed and size: under dosbox at a fixed speed
# (cycles=fixed 3000), on 1 MB schedule files of several mixes of the
# generator, each tool's time beyond an empty batch file (the emulator's own
# start) against a line count of the same file that finds each LF with the
# C library's memchr, in the same run. Target: each tool within 2x the line
# count on every file; a .COM of under 24 KB.
#
#   bench/dos.sh [RUNS] [FILE...]   RUNS starts of dosbox for each, the best
#                                   kept (3); only the FILEs named (SCHED ...)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
shift || true
make_schedule=$root/build/default/bench/make_schedule
if [ ! -x "$make_schedule" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default >/dev/null)
fi
bash "$root/dos/build.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/build/dos/TARVOSK.COM "$root"/build/dos/QORIVEN.COM "$work/"
(cd "$root/dos" && bcc -Md -ansi -O -o "$work/LINECNT.COM" linecount.c doscall.c)

# The files: a DOS name (of up to six letters, for the batch files' names),
# what it is, and the generator's mix. SCHED is the main benchmark's own
# mix; the others pull each kind of work to its most, and the last six
# vary MEET's.
shapes=(
  "SCHED|the benchmark's file|"
  "DUE|half the records marked and due|marked=50 due=100"
  "SHORT|20-byte records, 20% marked|length=20 marked=20"
  "MEET|two thirds meeting lines|meetings=66"
  "PAST|20% marked, most in the past|marked=20 due=10 straddle=10"
  "DENSE|dense in 89, not the key|dense=4 meetings=4"
  "LONG|100 KB lines, all meetings|length=100000 meetings=100"
  "ALLDUE|every record marked and due|marked=100 due=100"
  "M100|every line a meeting|meetings=100"
  "MSTR|2/3 meetings, 10% 89 EF across|meetings=66 straddle=10"
  "ML100|100-byte lines, 2/3 meetings|meetings=66 length=100"
  "ML200|200-byte lines, 2/3 meetings|meetings=66 length=200"
  "ML1000|1000-byte lines, 2/3 meetings|meetings=66 length=1000"
  "ML5000|5000-byte lines, 2/3 meetings|meetings=66 length=5000"
)
if (($#)); then
  wanted=" $* "
  kept=()
  for s in "${shapes[@]}"; do [[ $wanted == *" ${s%%|*} "* ]] && kept+=("$s"); done
  shapes=("${kept[@]}")
fi
printf '[cpu]\ncore=normal\ncycles=fixed 3000\n' >"$work/bench.conf"
printf '\r\n' >"$work/EMPTY.BAT"
for s in "${shapes[@]}"; do
  IFS='|' read -r name _ mix <<<"$s"
  # shellcheck disable=SC2086 # the mix is words
  "$make_schedule" schedule "$work/$name.DAT" 1000000 $mix
  printf 'LINECNT.COM %s.DAT >NUL\r\n' "$name" >"$work/L_$name.BAT"
  printf 'TARVOSK.COM -q --today=2026-01-01 %s.DAT >NUL\r\n' "$name" >"$work/T_$name.BAT"
  printf 'QORIVEN.COM -q %s.DAT >NUL\r\n' "$name" >"$work/Q_$name.BAT"
done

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
echo "DOS, dosbox cycles=fixed 3000, 1 MB files; seconds beyond the empty batch file ($empty s), best of $runs"
printf '  %-8s %-34s %7s %7s %6s %7s %6s\n' file "" "lines" TARVOSK "x" QORIVEN "x"
for s in "${shapes[@]}"; do
  IFS='|' read -r name what _ <<<"$s"
  l=$(best "L_$name.BAT")
  t=$(best "T_$name.BAT")
  q=$(best "Q_$name.BAT")
  awk -v n="$name" -v w="$what" -v e="$empty" -v l="$l" -v t="$t" -v q="$q" 'BEGIN {
    lc = l - e; rt = (t - e) / lc; rq = (q - e) / lc
    printf "  %-8s %-34s %6.2fs %6.2fs %5.2fx %6.2fs %5.2fx  (target 2x) %s\n", n, w, lc, t - e, rt, q - e, rq,
      rt <= 2 && rq <= 2 ? "met" : "MISSED"
  }'
done
st=$(stat -c %s "$work/TARVOSK.COM")
sq=$(stat -c %s "$work/QORIVEN.COM")
echo "  TARVOSK.COM $st bytes, QORIVEN.COM $sq bytes  (goal: under 24 KB each, $((24 * 1024)))"
