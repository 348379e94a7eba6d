#!/usr/bin/env bash
# Builds every libFuzzer target and runs each for a short while on the writers' seed corpus.
# Usage: scripts/fuzz-smoke.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_all

corpus="$build/corpus"
rm -rf "$corpus"
"$build/korvalen-fuzz-seeds" "$corpus"

status=0
for target in "$build"/fuzz/*/fuzz_*; do
    name="$(basename "$target")"
    name="${name#fuzz_}"
    work="$build/corpus-work/$name"
    rm -rf "$work"
    mkdir -p "$work"
    echo "fuzz smoke: $name (${seconds}s)"
    if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -artifact_prefix="$build/" -print_final_stats=1 "$work" "$corpus/$name" \
        >"$build/fuzz-$name.log" 2>&1; then
        echo "fuzz smoke: $name FAILED, see $build/fuzz-$name.log"
        tail -30 "$build/fuzz-$name.log"
        status=1
    else
        grep -E "stat::number_of_executed_units" "$build/fuzz-$name.log" || true
    fi
done
exit $status
