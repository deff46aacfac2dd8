#!/usr/bin/env bash
# Applies the house style (.clang-format) to every C++ file in the repository, or with --check lists the files
# that do not follow it and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--check" ]]; then
    clang-format --dry-run --Werror "${files[@]}"
else
    clang-format -i "${files[@]}"
fi
