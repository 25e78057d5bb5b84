#!/usr/bin/env bash
# Fleet against one gateway: `fleet status` and `fleet apply` over N simulated gateways (one
# process, 127.0.0.1 ports) timed against the same command over one of them, as a ratio
# (fleet time / one gateway's time; the goal is at most 4 for 50 gateways on two cores).
#
# A real gateway is a small device on a network: every reply takes it some milliseconds, and a
# fleet run is bound by how the waiting overlaps. The simulated gateways answer after ANSWER_MS
# (5 by default) to stand for that; the goal is judged there. The same run with gateways that
# answer at once is printed too: there the 50 simulated gateways and the client share the two
# cores, so it measures the machine's CPU per WebSocket exchange rather than the fleet's
# organisation.
# Usage: fleet.sh <build folder> [gateways] [runs] [answer ms]
set -euo pipefail
build=${1:?build folder}
count=${2:-50}
runs=${3:-5}
answer_ms=${4:-5}
cli="$build/cli/zelvo-cli"
sim="$build/sim/zelvo-gateway-sim"
for f in "$cli" "$sim"; do [ -x "$f" ] || { echo "missing $f (build it first)" >&2; exit 1; }; done

work=$(mktemp -d)
sim_pid=
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

tick_ms=$(( 1000 / $(getconf CLK_TCK) ))
# CPU time (user + system) the simulated gateways have used so far, in ms.
fleet_cpu_ms() { awk -v t="$tick_ms" '{ print ($14 + $15) * t }' "/proc/$sim_pid/stat"; }

# Median wall time in ms of `zelvo-cli fleet ARGS` over $runs runs, then the CPU time in ms of the
# last run: the client's own and the simulated gateways'; every run must succeed.
median_ms() {
  local times=() start end cpu sim_before sim_after
  for _ in $(seq "$runs"); do
    sim_before=$(fleet_cpu_ms)
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S' -o "$work/time" "$cli" fleet "$@" >/dev/null 2>"$work/err" ||
      { cat "$work/err" >&2; exit 1; }
    end=$(date +%s%N)
    sim_after=$(fleet_cpu_ms)
    times+=($(( (end - start) / 1000000 )))
  done
  cpu=$(awk '{ printf "%d", ($1 + $2) * 1000 }' "$work/time")
  echo "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p") $cpu $(( sim_after - sim_before ))"
}

# Starts the fleet (answering after $1 ms, 0: at once), times both commands, stops the fleet.
run_fleet() {
  local slow=() what="gateways answering at once" goal="no goal: bound by CPU"
  if [ "$1" -gt 0 ]; then
    slow=(--scenario "slow:$1") what="gateways answering after $1 ms" goal="goal <= 4"
  fi
  "$sim" --fleet "$count" --restart-ms 1 "${slow[@]}" >"$work/sim.out" 2>"$work/sim.err" </dev/null &
  sim_pid=$!
  for _ in $(seq 200); do
    [ "$(grep -c '^fleet ' "$work/sim.out" || true)" -ge "$count" ] && break
    sleep 0.05
  done
  [ "$(grep -c '^fleet ' "$work/sim.out" || true)" -ge "$count" ] || { echo "the fleet did not start" >&2; exit 1; }
  sed -n 's/^fleet [0-9]*: \([^\t]*\)\t\([^\t]*\)\t.*/\1\t\2/p' "$work/sim.out" >"$work/targets"
  head -n 1 "$work/targets" >"$work/one"
  ( umask 077; sed -n 's/^fleet [0-9]*: [^\t]*\t\(.*\)/\1/p' "$work/sim.out" >"$work/passwords" )
  echo '{}' >"$work/settings.json"

  for action in status apply; do
    extra=()
    [ "$action" = apply ] && extra=("$work/settings.json")
    read -r one one_cpu one_sim < <(median_ms "$action" "${extra[@]}" --targets "$work/one" --passwords "$work/passwords")
    read -r all all_cpu all_sim < <(median_ms "$action" "${extra[@]}" --targets "$work/targets" --passwords "$work/passwords")
    awk -v w="$what" -v g="$goal" -v a="$action" -v n="$count" -v one="$one" -v all="$all" -v oc="$one_cpu" -v ac="$all_cpu" -v as="$all_sim" -v cores="$(nproc)" 'BEGIN {
      printf "%s, fleet %s: one gateway %d ms, %d gateways %d ms, ratio %.2f (%s); client CPU %d ms and %d ms\n",
             w, a, one, n, all, all / (one > 0 ? one : 1), g, oc, ac
      printf "  CPU of the %d-gateway run: client %d ms + simulated gateways %d ms over %d cores: no run can be shorter than %d ms\n",
             n, ac, as, cores, (ac + as) / cores }'
  done
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true; sim_pid=
}

run_fleet "$answer_ms"
run_fleet 0
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (the fleet and the client share them)"
