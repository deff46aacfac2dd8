#!/usr/bin/env bash
# Runs every Google Benchmark binary of a build.
# Usage: scripts/run-benchmarks.sh BUILD_DIR [extra benchmark flags]
set -euo pipefail
build=$1
shift
mapfile -t benches < <(find "$build/bench" -type f -executable -name 'bench_*' 2>/dev/null | sort)
for bench in "${benches[@]}"; do
    echo "== $(basename "$bench")"
    "$bench" "$@"
done
