#!/usr/bin/env bash
# Runs every Google Benchmark binary of a build, then the benchmarks whose figures depend on the size of the theme
# once more on a sample of SCALE_PICTURES pictures (default 20000; 0 skips that pass).
# Usage: scripts/run-benchmarks.sh BUILD_DIR [extra benchmark flags]
set -euo pipefail
build=$1
shift
mapfile -t benches < <(find "$build/bench" -type f -executable -name 'bench_*' 2>/dev/null | sort)
for bench in "${benches[@]}"; do
    echo "== $(basename "$bench")"
    "$bench" "$@"
done

scale=${SCALE_PICTURES:-20000}
[ "$scale" -gt 0 ] || exit 0
for name in bench_theme bench_theme_diff bench_export bench_editor_open bench_editor_scroll; do
    bench=$(find "$build/bench" -type f -executable -name "$name" | head -n 1)
    [ -n "$bench" ] || continue
    echo "== $name, $scale pictures"
    case $name in
    bench_editor_*) BENCH_PICTURES=$scale "$bench" 1 ;;  # one round: each opens the whole theme
    *) BENCH_PICTURES=$scale "$bench" "$@" ;;
    esac
done
