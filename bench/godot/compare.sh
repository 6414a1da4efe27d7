#!/bin/sh
# Per-behaviour update: the engine against Godot 3, side by side on one core.
#
#   bench/godot/compare.sh [CORE]      (from the repository; default core 0)
#
# Both sides run N objects whose per-frame hook does nothing (our behaviours' update,
# Godot's nodes' _process) for N = 1,000, 10,000 and 100,000, and an empty frame; the
# cost of one call is the frame's time less the empty frame's, divided by N. Needs the
# release build (make bench, or cmake --preset release) and godot3-server, which is not
# part of the project's dependencies: apt-get install godot3-server.
# VEXO_BEHAVIOUR_BENCH names another build's bench_behaviour_update (a before-and-after).
set -eu
core=${1:-0}
here=$(cd "$(dirname "$0")" && pwd)
bench=${VEXO_BEHAVIOUR_BENCH:-$here/../../build/release/bench/bench_behaviour_update}
godot=$(command -v godot3-server || true)
[ -x "$bench" ] || { echo "compare.sh: build the release preset first ($bench)" >&2; exit 1; }
[ -n "$godot" ] || { echo "compare.sh: godot3-server is not installed" >&2; exit 1; }

ours=$(taskset -c "$core" "$bench" --benchmark_format=json --benchmark_repetitions=5 2>/dev/null)
theirs=""
for n in 0 1000 10000 100000; do
    for run in 1 2 3; do
        line=$(taskset -c "$core" "$godot" --path "$here" --nodes=$n 2>/dev/null | grep '^godot nodes=')
        theirs="$theirs$line
"
    done
done

OURS=$ours THEIRS=$theirs python3 - <<'PY'
import json, os, re, statistics
ours = {}
for b in json.loads(os.environ["OURS"])["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours[int(b["run_name"].split("/")[1])] = b["real_time"]  # ns
theirs = {}
for m in re.finditer(r"nodes=(\d+) frame_ns=([\d.]+)", os.environ["THEIRS"]):
    theirs.setdefault(int(m.group(1)), []).append(float(m.group(2)))
theirs = {n: statistics.median(v) for n, v in theirs.items()}
print(f"{'behaviours':>10} {'vexo ns/call':>13} {'godot ns/call':>14} {'godot / vexo':>13}")
for n in (1000, 10000, 100000):
    o = (ours[n] - ours[0]) / n
    t = (theirs[n] - theirs[0]) / n
    print(f"{n:>10} {o:>13.2f} {t:>14.1f} {t / o:>12.0f}x")
PY
