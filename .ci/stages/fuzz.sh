#!/usr/bin/env bash
# Each fuzz target for a minute, the two tools' also built with AVX2 and
# AVX-512. Needs: what install.sh installs (clang, libclang-rt-14-dev);
# builds the sanitize preset's targets first if sanitize.sh has not.
set -euo pipefail
cd "$(dirname "$0")/../.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target reader_fuzz tarvosk_fuzz qoriven_fuzz display_fuzz

# The sanitize build leaves AVX2 (and AVX-512 with it) out; the tools'
# targets run once more with both, so that every kind of search step meets
# arbitrary input: the widest that the processor runs, AVX-512 where it has
# it.
cmake --preset sanitize -B build/sanitize-avx2 -DALDOMIX_AVX2=ON -DALDOMIX_AVX512=ON >/dev/null
cmake --build build/sanitize-avx2 --target tarvosk_fuzz qoriven_fuzz
export ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
work="$(mktemp -d)"
# QORIVEN's search takes text dense in pairs a batch of 4 KB at a time, which
# no input of 4096 bytes reaches: its AVX run is made once more with inputs
# of up to 20000 (target:folder:most bytes).
runs=(reader:build/sanitize tarvosk:build/sanitize qoriven:build/sanitize display:build/sanitize
      tarvosk:build/sanitize-avx2 qoriven:build/sanitize-avx2 qoriven:build/sanitize-avx2:20000)
pids=()
for k in "${!runs[@]}"; do
  IFS=: read -r target dir max_len <<<"${runs[$k]}"
  mkdir -p "$work/$k" "$work/$k-crash"
  "$dir/fuzz/${target}_fuzz" -max_total_time=60 -max_len="${max_len:-4096}" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$k-crash/" "$work/$k" "fuzz/corpus/$target" \
    >"$work/$k.log" 2>&1 &
  pids+=($!)
done
failed=0
for k in "${!runs[@]}"; do
  if wait "${pids[$k]}"; then
    echo "${runs[$k]}: $(grep -E '^Done' "$work/$k.log")"
  else
    echo "${runs[$k]}: FOUND A FAULT"; tail -n 40 "$work/$k.log"; ls -l "$work/$k-crash"
    failed=1
  fi
done
exit $failed
