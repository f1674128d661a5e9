#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for a while from its seed corpus, all at
# once. Any crash, hang, leak, sanitizer report or failed check fails the run; the input that
# found it is kept in <build>/fuzz-smoke/<target>/. Prints executions per second and in total.
#   FUZZ_SECONDS   seconds per target (30)      FUZZ_BUILD_DIR  build folder (build-fuzz)
#   FUZZ_TARGETS   targets to run (all)         JOBS            build jobs (all cores)
#   FUZZ_PARALLEL  targets run at once (8)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
parallel=${FUZZ_PARALLEL:-8}
read -r -a targets <<<"${FUZZ_TARGETS:-link_test send_command block_reader point_sweep linearity_step setup_file calibration_read scpi_parser}"
cxx=${FUZZ_CXX:-clang++-14}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKAMRE_FUZZ=ON -DKAMRE_SANITIZE=ON -DKAMRE_BUILD_TESTS=OFF -DKAMRE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/kamre_fuzz_}"

work=$(cd "$build" && pwd)/fuzz-smoke
rm -rf "$work"
suppressions=$(pwd)/fuzz/lsan.supp

# Options of single targets. The set-up file's lines run their controls' handlers, which keep
# adding to Qt's caches: libFuzzer would then look for leaks after nearly every input, a scan of
# the whole heap that makes the search seven times slower.
options_of() {
  case $1 in
    setup_file) echo -detect_leaks=0 ;;
  esac
}

run_one() {
  local t=$1 dir=$work/$1
  mkdir -p "$dir/corpus"
  # New inputs go into a copy: the committed corpus stays as it is.
  cp fuzz/corpus/"$t"/* "$dir/corpus/"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     LSAN_OPTIONS="suppressions=$suppressions" \
     "$(dirname "$work")/kamre_fuzz_$t" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$dir/" $(options_of "$t") corpus \
       >"$dir/log" 2>&1) && echo ok >"$dir/status" || echo failed >"$dir/status"
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n || true; running=$((running - 1)); fi
done
wait

failed=0
printf '%-16s %8s %12s %8s\n' target 'exec/s' executions result
for t in "${targets[@]}"; do
  dir=$work/$t
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)
  status=$(cat "$dir/status")
  printf '%-16s %8s %12s %8s\n' "$t" "${rate:-?}" "${runs:-?}" "$status"
  if [ "$status" != ok ]; then
    failed=1
    echo "---- $t: $dir/log"
    grep -E 'ERROR|SUMMARY|fuzz check failed|Test unit written|runtime error' "$dir/log" | head -20
  fi
done
exit "$failed"
