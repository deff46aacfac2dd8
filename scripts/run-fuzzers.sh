#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for the given number of seconds, starting from its seed corpus.
# Usage: scripts/run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Targets that guard size limits need inputs large enough to reach them: a table of 65535 rows, sections and folders
# that hold pictures declaring the largest size.
max_len_of() {
    case "$1" in
    fuzz_render_layout) echo 1572872 ;;  # the canvas and 65535 records of 24 bytes
    fuzz_theme_diff | fuzz_folder_import) echo 1048576 ;;
    *) echo "" ;;
    esac
}

mapfile -t targets < <(find "$build/fuzz" -type f -executable -name 'fuzz_*' 2>/dev/null | sort)
if [[ ${#targets[@]} -eq 0 ]]; then
    echo "no fuzz targets built"
    exit 0
fi
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus="$work/$name"
    mkdir -p "$corpus"
    seeds="$root/fuzz/corpus/${name#fuzz_}"
    [[ -d "$seeds" ]] || seeds=""
    max_len=$(max_len_of "$name")
    echo "== $name for ${seconds}s"
    (cd "$work" && "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 ${max_len:+-max_len=$max_len} \
        -print_final_stats=0 "$corpus" $seeds 2>"$work/$name.log") || {
        tail -n 60 "$work/$name.log"
        echo "fuzz target $name failed"
        exit 1
    }
    grep -E '^(#[0-9]+ +DONE|Done [0-9]+ runs)' "$work/$name.log" | tail -n 1 || true
done
echo "fuzz: ${#targets[@]} passed, 0 failed"
