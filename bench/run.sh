#!/usr/bin/env bash
# The speed benchmark: both tools side by side with what a user would reach
# for otherwise, on one generated schedule file, ending in one table of ratios.
#
#   bench/run.sh           the full run: a 200 MB file, several runs each
#   bench/run.sh --smoke   every step on a tiny file, run once or twice (the
#                          test suite runs this so that the script cannot rot)
#
# ALDOMIX_BUILD names a build folder to take the programs from; without it the
# default preset is built first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=full
[ "${1:-}" = --smoke ] && mode=smoke

# --- tools ------------------------------------------------------------------
missing=()
for c in hyperfine nkf mawk; do command -v "$c" >/dev/null || missing+=("$c"); done
[ -x /usr/bin/time ] || missing+=(time)
if ((${#missing[@]})); then
  if [ "$mode" = smoke ]; then
    echo "bench smoke skipped: ${missing[*]} not installed"
    exit 77
  fi
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y hyperfine nkf mawk time
  else
    echo "please install: ${missing[*]}" >&2
    exit 1
  fi
fi

build=${ALDOMIX_BUILD:-}
if [ -z "$build" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default >/dev/null)
  build=$root/build/default
fi
tarvosk=$build/deadline/tarvosk
qoriven=$build/meeting/qoriven
make_schedule=$build/bench/make_schedule
floor=$build/bench/floor

# --- inputs -----------------------------------------------------------------
if [ "$mode" = smoke ]; then
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
  size=200000 line=100000 runs=(--runs 2) start_runs=(--warmup 1 --runs 5)
  small_size=60000 long_line=200000
else
  data=$root/build/bench-data
  mkdir -p "$data"
  size=200000000 line=10000000 runs=(--warmup 3 --runs 10) start_runs=(--warmup 100 --runs 1000)
  small_size=61000000 long_line=50000000
fi
sched=$data/AD_SCHED.DAT
[ -s "$sched.$size" ] || { "$make_schedule" schedule "$sched" "$size" && touch "$sched.$size"; }
"$make_schedule" small "$data/small.dat"
"$make_schedule" hostile "$data/hostile.dat" "$line"
"$make_schedule" ordinary "$data/ordinary.dat" "$line"
# Other shapes of schedule file, each of one mix (see make_schedule.cpp),
# made once for each size and mix.
shape() {  # shape NAME BYTES MIX...
  local name=$1 bytes=$2
  shift 2
  local mix="$*"
  local stamp="$data/$name.dat.$bytes.${mix// /.}"
  [ -s "$stamp" ] || { "$make_schedule" schedule "$data/$name.dat" "$bytes" "$@" && echo ok >"$stamp"; }
}
shape due "$small_size" marked=50 due=100
shape short "$size" length=20 marked=15
shape meetings "$small_size" meetings=66
shape long_few "$size" length=100000 meetings=2
shape long_all "$size" length=100000 meetings=100
shape past "$size" marked=20 due=10 straddle=10
"$make_schedule" ordinary "$data/one_line.dat" "$long_line"
"$make_schedule" ordinary "$data/cut_lines.dat" "$long_line" 100000
"$make_schedule" hostile "$data/hostile_long.dat" "$long_line"
"$make_schedule" meeting_line "$data/meeting_line.dat" "$long_line"
"$make_schedule" after_long "$data/after_bad.dat" "$long_line" 13
"$make_schedule" after_long "$data/after_good.dat" "$long_line" 05
shape dense "$size" dense=4 meetings=4
printf '\x89\xef\n' >"$data/kai.pat"
today=$(date +%Y%m%d)
export LC_ALL=C

# --- measuring --------------------------------------------------------------
# hyperfine runs one command after the other, and on a shared machine the
# first ones tend to run slower or faster than the last. So each group runs
# twice, forwards and backwards; a command's median is the mean of its two
# medians, its spread the larger standard deviation (seconds).
declare -A median spread
measure() {  # measure NAME HYPERFINE-OPTIONS... -- NAME COMMAND [NAME COMMAND...]
  local group=$1
  shift
  local opts=() names=() cmds=()
  while [ "$1" != -- ]; do opts+=("$1"); shift; done
  shift
  while (($#)); do names+=("$1"); cmds+=("$2"); shift 2; done
  local pass order i k csv
  for pass in forwards backwards; do
    order=()
    for ((k = 0; k < ${#names[@]}; k++)); do
      if [ $pass = forwards ]; then order+=("$k"); else order=("$k" "${order[@]}"); fi
    done
    local args=()
    for k in "${order[@]}"; do args+=(-n "${names[$k]}" "${cmds[$k]}"); done
    csv=$data/$group-$pass.csv
    # Tiny smoke inputs make hyperfine warn that they are tiny.
    if [ "$mode" = smoke ]; then
      hyperfine --style none "${opts[@]}" --export-csv "$csv" "${args[@]}" >/dev/null 2>&1
    else
      hyperfine --style none "${opts[@]}" --export-csv "$csv" "${args[@]}" >/dev/null
    fi
    i=0
    while IFS=, read -r _ _ sd med _; do
      k=${order[$i]}
      if [ $pass = forwards ]; then
        median[${names[$k]}]=$med
        spread[${names[$k]}]=$sd
      else
        median[${names[$k]}]=$(awk -v a="${median[${names[$k]}]}" -v b="$med" 'BEGIN { print (a + b) / 2 }')
        spread[${names[$k]}]=$(awk -v a="${spread[${names[$k]}]}" -v b="$sd" 'BEGIN { print (a > b) ? a : b }')
      fi
      i=$((i + 1))
    done < <(tail -n +2 "$csv")
  done
}

awk_select='substr($0,18,1)=="*" && (substr($0,1,4) substr($0,6,2) substr($0,9,2)) >= t'
# Programs that write are read through a pipe: grep, given /dev/null, stops at
# the first match.
measure large -N --output=pipe "${runs[@]}" -- \
  qoriven "$qoriven $sched" \
  grep "grep -aF -f $data/kai.pat $sched" \
  tarvosk "$tarvosk $sched" \
  awk "mawk -v t=$today '$awk_select' $sched" \
  wc "wc -l $sched"
# The floor is measured as cat writes, to /dev/null, and so is QORIVEN when it
# is set against it: a pipe would add the reader's work to QORIVEN's time.
measure shell "${runs[@]}" -- \
  nkf "nkf -S -w $sched | grep 会 | nkf -W -s" \
  qoriven_null "$qoriven $sched > /dev/null" \
  cat "cat $sched > /dev/null"
measure line -N --output=pipe "${runs[@]}" -- \
  hostile "$qoriven $data/hostile.dat" \
  ordinary "$qoriven $data/ordinary.dat"
measure start -N --output=pipe "${start_runs[@]}" -- \
  tarvosk_start "$tarvosk $data/small.dat" \
  qoriven_start "$qoriven $data/small.dat" \
  cat_start "cat $data/small.dat"

# The shapes: each tool beside what its targets are set against (grep ends
# with status 1 where a small smoke file holds no match).
measure shapes -N -i --output=pipe "${runs[@]}" -- \
  due_tarvosk "$tarvosk $data/due.dat" \
  due_cat "cat $data/due.dat" \
  short_tarvosk "$tarvosk $data/short.dat" \
  short_wc "wc -l $data/short.dat" \
  meetings_qoriven "$qoriven $data/meetings.dat" \
  meetings_cat "cat $data/meetings.dat" \
  meetings_grep "grep -aF -f $data/kai.pat $data/meetings.dat"
measure long -N -i --output=pipe "${runs[@]}" -- \
  few_qoriven "$qoriven $data/long_few.dat" \
  few_grep "grep -aF -f $data/kai.pat $data/long_few.dat" \
  few_cat "cat $data/long_few.dat" \
  all_qoriven "$qoriven $data/long_all.dat" \
  all_grep "grep -aF -f $data/kai.pat $data/long_all.dat" \
  all_cat "cat $data/long_all.dat"
measure one_line -N -i --output=pipe "${runs[@]}" -- \
  one_tarvosk "$tarvosk $data/one_line.dat" \
  cut_tarvosk "$tarvosk $data/cut_lines.dat" \
  one_qoriven "$qoriven $data/one_line.dat" \
  cut_qoriven "$qoriven $data/cut_lines.dat" \
  hostile_long "$qoriven $data/hostile_long.dat" \
  hostile_grep "grep -aF -f $data/kai.pat $data/hostile_long.dat"
measure past -N -i --output=pipe "${runs[@]}" -- \
  past_qoriven "$qoriven $data/past.dat" \
  past_grep "grep -aF -f $data/kai.pat $data/past.dat" \
  past_tarvosk "$tarvosk $data/past.dat" \
  past_wc "wc -l $data/past.dat"

# Lines streamed: every command's output to /dev/zero, which no program
# takes for /dev/null; a pipe is set against a pipe.
z=(--output=/dev/zero)
measure stream_one -N "${z[@]}" "${runs[@]}" -- \
  z_one_tarvosk "$tarvosk $data/one_line.dat" \
  z_cut_tarvosk "$tarvosk $data/cut_lines.dat" \
  z_one_qoriven "$qoriven $data/one_line.dat" \
  z_cut_qoriven "$qoriven $data/cut_lines.dat" \
  z_meeting_line "$qoriven $data/meeting_line.dat"
measure stream_pipe "${z[@]}" "${runs[@]}" -- \
  z_pipe_one "cat $data/one_line.dat | $qoriven -" \
  z_pipe_cut "cat $data/cut_lines.dat | $qoriven -"
measure stream_dense -N "${z[@]}" "${runs[@]}" -- \
  z_due_tarvosk "$tarvosk $data/due.dat" \
  z_due_cat "cat $data/due.dat" \
  z_meetings_qoriven "$qoriven $data/meetings.dat" \
  z_meetings_cat "cat $data/meetings.dat" \
  z_dense_qoriven "$qoriven $data/dense.dat" \
  z_dense_cat "cat $data/dense.dat" \
  z_dense_grep "grep -aF -f $data/kai.pat $data/dense.dat" \
  z_short_tarvosk "$tarvosk $data/short.dat" \
  z_short_wc "wc -l $data/short.dat" \
  z_past_tarvosk "$tarvosk $data/past.dat" \
  z_past_wc "wc -l $data/past.dat"
measure stream_long -N -i "${z[@]}" "${runs[@]}" -- \
  z_few_qoriven "$qoriven $data/long_few.dat" \
  z_few_grep "grep -aF -f $data/kai.pat $data/long_few.dat" \
  z_few_cat "cat $data/long_few.dat" \
  z_all_qoriven "$qoriven $data/long_all.dat" \
  z_all_grep "grep -aF -f $data/kai.pat $data/long_all.dat" \
  z_all_cat "cat $data/long_all.dat" \
  z_after_bad "$tarvosk $data/after_bad.dat" \
  z_after_good "$tarvosk $data/after_good.dat"

# The physical floor of each file: read in the tools' blocks and nothing
# more, and that with its LFs counted; each row over a file shows both.
floor_files=(AD_SCHED.DAT due short meetings long_few long_all one_line cut_lines hostile_long past dense meeting_line)
floor_cmds=()
for f in "${floor_files[@]}"; do
  path=$data/$f.dat
  [ "$f" = AD_SCHED.DAT ] && path=$sched
  floor_cmds+=("read_$f" "$floor read $path" "lines_$f" "$floor lines $path")
done
measure floors -N "${z[@]}" "${runs[@]}" -- "${floor_cmds[@]}"

rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
rss_pipe() { /usr/bin/time -f %M sh -c 'cat "$1" | "$0" -' "$@" 2>&1 >/dev/null | tail -n 1; }
rss_endless() {  # the peak of a run on /dev/zero, stopped after a while
  local seconds=10
  [ "$mode" = smoke ] && seconds=1
  { /usr/bin/time -f %M timeout -s INT "$seconds" "$@" /dev/zero 2>&1 >/dev/null || true; } | tail -n 1
}
rss_cut_tarvosk=$(rss "$tarvosk" "$data/cut_lines.dat")
rss_meeting_line=$(rss "$qoriven" "$data/meeting_line.dat")
rss_pipe_qoriven=$(rss_pipe "$qoriven" "$data/one_line.dat")
rss_zero_tarvosk=$(rss_endless "$tarvosk")
rss_one_tarvosk=$(rss "$tarvosk" "$data/one_line.dat")
rss_one_qoriven=$(rss "$qoriven" "$data/one_line.dat")
rss_tarvosk=$(rss "$tarvosk" "$sched")
rss_qoriven=$(rss "$qoriven" "$sched")

lines_qoriven=$("$qoriven" "$sched" 2>/dev/null | wc -l)
lines_grep=$(grep -aF -f "$data/kai.pat" "$sched" | wc -l)
lines_nkf=$(nkf -S -w "$sched" | grep 会 | wc -l)

# --- the table --------------------------------------------------------------
ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
row() {  # row LABEL A B TARGET [FILE]: the ratio of medians A / B against a target, and FILE's floors
  local ratio verdict="" floors=""
  ratio=$(awk -v a="${median[$2]}" -v b="${median[$3]}" 'BEGIN { printf "%.2f", a / b }')
  if [ "$4" != - ]; then
    verdict=$(awk -v r="$ratio" -v t="$4" 'BEGIN { print (r <= t) ? "met" : "MISSED" }')
  fi
  if [ -n "${5:-}" ]; then
    floors=$(awk -v a="${median[$2]}" -v r="${median[read_$5]}" -v l="${median[lines_$5]}" \
      'BEGIN { printf "%8.1f %8.1f %6.2f", r * 1000, l * 1000, a / l }')
  fi
  printf '%-34s %8s ±%-6s %8s ±%-6s %6s  %6s  %-6s %s\n' "$1" "$(ms "${median[$2]}")" "$(ms "${spread[$2]}")" \
    "$(ms "${median[$3]}")" "$(ms "${spread[$3]}")" "$ratio" "$4" "$verdict" "$floors"
}
memrow() {  # memrow LABEL KIB [TARGET-KIB]
  local verdict target=${3:-4096}
  verdict=$(awk -v k="$2" -v t="$target" 'BEGIN { print (k <= t) ? "met" : "MISSED" }')
  printf '%-34s %8s KiB %27s  %6s  %s\n' "$1" "$2" "" "$target" "$verdict"
}

echo
echo "schedule file: $(wc -c <"$sched") bytes, $(wc -l <"$sched") lines; lines of one piece: $line bytes"
echo "machine: $(nproc) cores; $mode run; times are medians in ms (each group run forwards and backwards), ± one standard deviation"
echo "read, +LFs: the row's file only read, in the tools' blocks, and read with its LFs counted (to /dev/zero);"
echo "/+LFs: this against the second, how far the tool is from what any filter of lines costs"
echo
printf '%-34s %16s %16s %6s  %6s  %-6s %8s %8s %6s\n' "" "this" "against" "ratio" "target" "" "read" "+LFs" "/+LFs"
row "qoriven / LC_ALL=C grep -aF" qoriven grep 0.7 AD_SCHED.DAT
row "qoriven / cat, both > /dev/null" qoriven_null cat 2.0 AD_SCHED.DAT
row "qoriven / nkf -w | grep | nkf -s" qoriven nkf - AD_SCHED.DAT
row "tarvosk / wc -l" tarvosk wc 1.5 AD_SCHED.DAT
row "tarvosk / mawk selecting the same" tarvosk awk - AD_SCHED.DAT
row "hostile line / ordinary line" hostile ordinary 3.0
row "start-up tarvosk / cat" tarvosk_start cat_start 1.0
row "start-up qoriven / cat" qoriven_start cat_start 1.0
memrow "peak memory tarvosk" "$rss_tarvosk"
memrow "peak memory qoriven" "$rss_qoriven"
echo
echo "other shapes: half the records marked and due ($small_size bytes); 20-byte records, 15% marked;"
echo "two thirds of the lines with 会 ($small_size bytes); 100 KB lines; one line of $long_line bytes;"
echo "20% marked, most in the past, 10% of the lines with 89 EF across two characters"
row "tarvosk, half marked / cat" due_tarvosk due_cat 3.0 due
row "tarvosk, 20-byte records / wc -l" short_tarvosk short_wc 2.0 short
row "qoriven, 2/3 meetings / cat" meetings_qoriven meetings_cat 3.0 meetings
row "qoriven, 2/3 meetings / grep" meetings_qoriven meetings_grep 0.6 meetings
row "qoriven, 100 KB lines, few / grep" few_qoriven few_grep 0.8 long_few
row "qoriven, 100 KB lines, few / cat" few_qoriven few_cat 1.4 long_few
row "qoriven, 100 KB lines, all / grep" all_qoriven all_grep 0.8 long_all
row "qoriven, 100 KB lines, all / cat" all_qoriven all_cat 1.4 long_all
row "tarvosk, one line / 100 KB lines" one_tarvosk cut_tarvosk 2.0 one_line
row "qoriven, one line / 100 KB lines" one_qoriven cut_qoriven 2.0 one_line
row "qoriven, hostile line / grep" hostile_long hostile_grep 1.0 hostile_long
row "qoriven, mostly past / grep" past_qoriven past_grep 0.7 past
row "tarvosk, mostly past / wc -l" past_tarvosk past_wc 1.5 past
# Half as much again as the line, beside the 2 MiB the program needs anyway.
line_kib=$((long_line * 3 / 2 / 1024 + 2048))
memrow "peak memory tarvosk, one line" "$rss_one_tarvosk" "$line_kib"
memrow "peak memory qoriven, one line" "$rss_one_qoriven" "$line_kib"
echo
echo "lines streamed, every output to /dev/zero: one line of $long_line bytes beside the same bytes"
echo "in 100 KB lines (and through a pipe, against the split file through a pipe); a $size-byte file"
echo "one byte in 50 led by 89; the long line followed by 800 records with a bad month and a good one"
row "tarvosk, one line / 100 KB lines" z_one_tarvosk z_cut_tarvosk 1.3 one_line
row "qoriven, one line / 100 KB lines" z_one_qoriven z_cut_qoriven 1.3 one_line
row "qoriven, one meeting line / 100 KB" z_meeting_line z_cut_qoriven - meeting_line
row "qoriven, one line piped / split" z_pipe_one z_pipe_cut 2.5
row "tarvosk, half marked / cat" z_due_tarvosk z_due_cat 4.0 due
row "qoriven, 2/3 meetings / cat" z_meetings_qoriven z_meetings_cat 3.0 meetings
row "qoriven, dense in 89 / cat" z_dense_qoriven z_dense_cat 1.2 dense
row "qoriven, dense in 89 / grep" z_dense_qoriven z_dense_grep 0.75 dense
row "qoriven, 100 KB lines, few / grep" z_few_qoriven z_few_grep 0.9 long_few
row "qoriven, 100 KB lines, few / cat" z_few_qoriven z_few_cat 1.15 long_few
row "qoriven, 100 KB lines, all / grep" z_all_qoriven z_all_grep 1.0 long_all
row "qoriven, 100 KB lines, all / cat" z_all_qoriven z_all_cat 1.2 long_all
row "tarvosk, 20-byte records / wc -l" z_short_tarvosk z_short_wc 1.6 short
row "tarvosk, mostly past / wc -l" z_past_tarvosk z_past_wc 1.2 past
row "tarvosk, long line, bad months / good" z_after_bad z_after_good 1.5
memrow "peak memory tarvosk, one line" "$rss_one_tarvosk"
memrow "peak memory tarvosk, 100 KB lines" "$rss_cut_tarvosk"
memrow "peak memory tarvosk, /dev/zero" "$rss_zero_tarvosk"
memrow "peak memory qoriven, one line" "$rss_one_qoriven"
memrow "peak memory qoriven, one meeting line" "$rss_meeting_line"
memrow "peak memory qoriven, one line piped" "$rss_pipe_qoriven" "$((long_line * 3 / 2 / 1024))"
echo
echo "lines holding 会: qoriven $lines_qoriven, grep -aF $lines_grep (counts 89 EF across two characters), nkf pipeline $lines_nkf"
# The DOS programs under dosbox at a fixed speed, where it and bcc are installed.
if [ "$mode" = full ] && command -v dosbox >/dev/null && command -v bcc >/dev/null; then echo; bash "$root/bench/dos.sh"; fi

if [ -x "$build/bench/micro_bench" ]; then
  echo
  if [ "$mode" = smoke ]; then
    "$build/bench/micro_bench" --benchmark_min_time=0.01 >/dev/null 2>&1
  else
    "$build/bench/micro_bench"
  fi
fi
