#!/bin/bash
# vexo sim's shards run as GNU parallel (as a scheduler's array job would) and merged give
# the same results as the run played whole. Exits 77 (skipped) without GNU parallel.
set -euo pipefail
vexo=$1
scratch=$2
if ! command -v parallel >/dev/null; then
    echo "GNU parallel is not installed (scripts/install-deps.sh installs it): skipped"
    exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
run=(sim --players 7 --levels 1 --seed 9 --quiet)
"$vexo" "${run[@]}" --jobs 2 --out "$scratch/whole" >/dev/null
parallel --will-cite --halt now,fail=1 "$vexo" "${run[@]}" --jobs 1 --shard {}/3 \
    --out "$scratch/shard{}" ::: 0 1 2 >/dev/null
"$vexo" sim merge "$scratch"/shard0 "$scratch"/shard1 "$scratch"/shard2 \
    --out "$scratch/merged" >/dev/null
for file in players.csv levels.csv ads.json report.html players.jsonl; do
    cmp "$scratch/whole/$file" "$scratch/merged/$file"
done
echo "3 shards under GNU parallel merge into the whole run's results"
