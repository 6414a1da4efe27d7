#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the sources with the debug build's
# compile commands, and prints the findings of the files that have some.
#   scripts/tidy.sh           every source file
#   scripts/tidy.sh BASE      the source files changed since the merge base with BASE
# A changed header is checked through the sources that include it in the full run only.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/debug
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: $build/compile_commands.json is missing: run 'cmake --preset debug' first" >&2
    exit 2
fi

# TIDY_DIRS narrows the folders checked (CI checks the program's own sources, src).
read -r -a dirs <<< "${TIDY_DIRS:-src tests bench}"
sources=()
for dir in "${dirs[@]}"; do
    sources+=("$dir/*.cpp")
done
if [ $# -gt 0 ]; then
    base=$(git merge-base HEAD "$1")
    mapfile -t files < <({
        git diff --name-only --diff-filter=d "$base" -- "${sources[@]}"
        git ls-files --others --exclude-standard -- "${sources[@]}"
    } | sort -u)
else
    mapfile -t files < <(find "${dirs[@]}" -name '*.cpp' | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "tidy: no source files to check"
    exit 0
fi

# Each file's findings are printed in one piece, so parallel runs do not interleave.
check_one='out=$(clang-tidy -p "$0" --quiet "$1" 2>&1) && exit 0
printf "%s\n" "$out" | grep -v "warnings generated\.$"
exit 1'
if printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" bash -c "$check_one" "$build"; then
    echo "tidy: ${#files[@]} files checked, no findings"
else
    echo "tidy: findings above (fix them, or NOLINT with the reason)" >&2
    exit 1
fi
