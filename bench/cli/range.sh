#!/usr/bin/env bash
# Address search through a /24 where nothing answers, timed against the connect time-out, as a
# ratio (wall time / time-out; the goal is at most 5 with 64 jobs: 254 addresses in four rounds
# of at most 64 probes, each waiting out the whole time-out).
#
# It runs in a private network namespace (needs root) in which 10.99.0.0/24 is routed into the
# loopback interface, where no address takes it: every connection attempt goes unanswered, and
# not a single packet leaves the machine.
# Usage: range.sh <build folder> [time-out ms] [jobs] [runs]
set -euo pipefail
build=${1:?build folder}
timeout_ms=${2:-1000}
jobs=${3:-64}
runs=${4:-3}
cli="$build/cli/zelvo-cli"
[ -x "$cli" ] || { echo "missing $cli (build it first)" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ] || ! unshare --net true 2>/dev/null; then
  echo "needs root and a private network namespace (unshare --net)" >&2
  exit 1
fi

exec unshare --net bash -s "$cli" "$timeout_ms" "$jobs" "$runs" <<'INNER'
set -euo pipefail
cli=$1 timeout_ms=$2 jobs=$3 runs=$4
ip link set lo up
ip route add 10.99.0.0/24 dev lo
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  lines=$("$cli" discover --range 10.99.0.0/24 --all --jobs "$jobs" --timeout "$timeout_ms" \
    2>/dev/null | grep -c 'no answer' || true)
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  [ "$lines" -eq 254 ] || { echo "run $run: $lines of 254 addresses reported" >&2; exit 1; }
  awk -v ms="$ms" -v t="$timeout_ms" -v j="$jobs" -v r="$run" 'BEGIN {
    printf "run %d: 254 silent addresses, %d jobs, time-out %d ms: %d ms, ratio %.2f (goal <= 5)\n",
      r, j, t, ms, ms / t }'
done
INNER
