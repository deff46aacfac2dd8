#!/usr/bin/env bash
# Peak resident memory of opening a theme, as a ratio to the theme's file size:
#
#   (peak RSS opening the theme - peak RSS of the same program opening a theme without pictures) / file size
#
# for `clustertool verify`, `clustertool export-pictures` and the editor opening the theme (offscreen, quitting once
# the open has ended: `clusteredit --quit-after-open`), on sample themes of 300, 3000, 5000 and 20000 pictures
# (`clustertool sample --pictures N`). The peak is the child's maximum resident set size as /usr/bin/time -v
# reports it. Not a test: it reports, it does not judge.
#
# Usage: bench/memory/run.sh BUILD_DIR [PICTURES ...]     (default: 300 3000 5000 20000)
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR [PICTURES ...]}" && pwd)
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(300 3000 5000 20000)

tool=$build/cli/clustertool
editor=$build/editor/clusteredit
for program in "$tool" "$editor" /usr/bin/time; do
    [ -x "$program" ] || { echo "$0: $program is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peak RSS in kB of the command (its output discarded; a failure ends the script).
peak_kb() {
    local report=$work/time.txt
    if ! /usr/bin/time -v -o "$report" "$@" >/dev/null 2>"$work/stderr.txt"; then
        echo "$0: failed: $*" >&2
        cat "$work/stderr.txt" >&2
        exit 1
    fi
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$report"
}

# Peak RSS in kB of one measured step on `file`: verify, export or editor.
measure() {
    local step=$1 file=$2
    case $step in
    verify) peak_kb "$tool" verify "$file" ;;
    export)
        rm -rf "$work/export"
        peak_kb "$tool" export-pictures "$file" "$work/export"
        ;;
    editor) QT_QPA_PLATFORM=offscreen peak_kb "$editor" --quit-after-open "$file" ;;
    esac
}

"$tool" sample "$work/empty.vbf" --pictures 0
for n in "${counts[@]}"; do
    "$tool" sample "$work/sample_$n.vbf" --pictures "$n"
done

printf '%-32s %8s %9s %9s %9s %7s\n' "program" "pictures" "file MB" "peak MB" "base MB" "ratio"
for step in verify export editor; do
    case $step in
    verify) label="clustertool verify" ;;
    export) label="clustertool export-pictures" ;;
    editor) label="clusteredit --quit-after-open" ;;
    esac
    base=$(measure "$step" "$work/empty.vbf")
    for n in "${counts[@]}"; do
        file=$work/sample_$n.vbf
        size=$(stat -c %s "$file")
        peak=$(measure "$step" "$file")
        awk -v l="$label" -v n="$n" -v s="$size" -v p="$peak" -v b="$base" 'BEGIN {
            printf "%-32s %8d %9.1f %9.1f %9.1f %7.2f\n", l, n, s / 1e6, p * 1024 / 1e6, b * 1024 / 1e6, (p - b) * 1024 / s
        }'
    done
done
