#!/bin/bash
# vexo sim as a Slurm array job: 8 tasks, each one shard of the players on a node of its
# own, writing its part file to a shared folder; then one job that merges them.
#
#   sbatch docs/sim/slurm-array.sh            # submits the shards and the merge
#
#SBATCH --job-name=vexo-sim
#SBATCH --array=0-7
#SBATCH --cpus-per-task=16
#SBATCH --time=00:30:00
#SBATCH --output=vexo-sim-%A-%a.log
set -euo pipefail

SHARDS=8
RUN=(--players 100000 --levels 5 --seed 2026 --skill mixed --ad-attitude mixed)
SHARED=${SHARED:-$HOME/vexo-sim/run-2026}   # a folder every node sees

if [[ -z "${SLURM_ARRAY_TASK_ID:-}" ]]; then
    echo "submit with sbatch" >&2
    exit 2
fi
mkdir -p "$SHARED"
vexo sim "${RUN[@]}" --jobs "$SLURM_CPUS_PER_TASK" --quiet \
    --shard "$SLURM_ARRAY_TASK_ID/$SHARDS" --out "$SHARED/shard-$SLURM_ARRAY_TASK_ID"

# The last task to start queues the merge after the whole array has ended well.
if [[ "$SLURM_ARRAY_TASK_ID" == "$((SHARDS - 1))" ]]; then
    sbatch --dependency="afterok:$SLURM_ARRAY_JOB_ID" --job-name=vexo-sim-merge \
        --wrap="vexo sim merge $SHARED/shard-* --out $SHARED/results"
fi
