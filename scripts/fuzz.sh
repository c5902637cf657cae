#!/usr/bin/env bash
# Runs every libFuzzer target of fuzz/ for SECONDS each, over its seed corpus (fuzz/corpus/NAME)
# and a working corpus in BUILD/fuzz-work/NAME that grows across runs. One line per target:
#   fuzz NAME: EXECS executions, NEW corpus entries, ok|FAILED
# A crash, a sanitizer report or a broken property fails the run; the input is kept in
# BUILD/fuzz-work/NAME-crash-*.
#   usage: scripts/fuzz.sh SECONDS BUILD
set -uo pipefail
seconds=${1:?seconds per target}
build=${2:?sanitizer build dir}
cd "$(dirname "$0")/.."
targets=(light_record heavy_record prefs word_page text_table script)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
failed=0
total=0
pids=()
for name in "${targets[@]}"; do
  work="$build/fuzz-work/$name"
  mkdir -p "$work"
  # The targets run side by side: each is one process on one core.
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-work/$name-crash-" "$work" "fuzz/corpus/$name" \
    >"$build/fuzz-work/$name.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  log="$build/fuzz-work/$name.log"
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  added=$(grep -o 'stat::new_units_added: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  total=$((total + ${execs:-0}))
  echo "fuzz $name: ${execs:-0} executions, ${added:-0} new corpus entries, $status"
  if [ "$status" != ok ]; then tail -40 "$log"; fi
done
echo "fuzz: $total executions in all"
exit $failed
