#!/usr/bin/env bash
# Runs every fuzzer of the fuzz build for SECONDS each, JOBS at a time, starting from its
# checked-in seeds in fuzz/corpus/<target>/. New inputs gather in build/fuzz/corpus/
# (not in the source tree); a crash leaves its input in build/fuzz/crashes/ and fails the
# run, naming the file. Usage: fuzz/run_fuzzers.sh SECONDS [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run_fuzzers.sh SECONDS [JOBS]}
jobs=${2:-2}
bin=build/fuzz/fuzz
work=build/fuzz/corpus
crashes=build/fuzz/crashes
logs=build/fuzz/logs
mkdir -p "$work" "$crashes" "$logs"

targets=()
for seeds in fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
done

run_one() {
    local target=$1
    mkdir -p "$work/$target"
    # The largest seed (a whole level) is near 280 KB; the deep-nesting fault needed 200 KB.
    if "$bin/$target" -max_len=300000 -max_total_time="$seconds" -timeout=60 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$crashes/$target-" \
        "$work/$target" "fuzz/corpus/$target" >"$logs/$target.log" 2>&1; then
        echo "fuzz: $target: no crash in ${seconds} s ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$logs/$target.log" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz: $target: FAILED; input and report:"
        ls "$crashes/$target-"* 2>/dev/null || true
        grep -E "ERROR|SUMMARY|runtime error" "$logs/$target.log" | head -20 || true
        echo "fuzz: full log in $logs/$target.log"
        return 1
    fi
}

passed=0
failed=0
running=0
for target in "${targets[@]}"; do
    run_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n && passed=$((passed + 1)) || failed=$((failed + 1))
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n && passed=$((passed + 1)) || failed=$((failed + 1))
    running=$((running - 1))
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
