#!/usr/bin/env bash
# Time from process start to the first page painted, and peak memory, with no gateway on USB
# (the device selection page comes first). Usage: startup.sh <build folder> [runs]
set -euo pipefail
build=${1:?build folder}
runs=${2:-10}
probe="$build/bench/wizard/zelvo_startup_probe"
[ -x "$probe" ] || { echo "missing $probe (build the bench first)" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
goal_ms=300
goal_kb=$((60 * 1024))

times=()
peak_kb=0
for _ in $(seq "$runs"); do
  out=$(mktemp)
  start=$(date +%s%N)
  /usr/bin/time -v -o "$out.time" timeout 30 "$probe" >"$out" 2>/dev/null
  shown=$(sed -n 's/^first-page-ns //p' "$out")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out.time")
  rm -f "$out" "$out.time"
  [ -n "$shown" ] || { echo "no page was shown" >&2; exit 1; }
  times+=($(( (shown - start) / 1000000 )))
  [ "$rss" -gt "$peak_kb" ] && peak_kb=$rss
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "start-up to first page: median ${median} ms over ${runs} runs (all: ${times[*]})"
echo "peak memory: $((peak_kb / 1024)) MB (${peak_kb} kB)"
awk -v m="$median" -v g="$goal_ms" 'BEGIN { printf "time ratio to the %d ms goal: %.2f\n", g, m / g }'
awk -v k="$peak_kb" -v g="$goal_kb" 'BEGIN { printf "memory ratio to the 60 MB goal: %.2f\n", k / g }'
