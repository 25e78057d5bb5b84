#!/usr/bin/env bash
# Time from process start to the first page painted, and peak memory, with no gateway on USB
# (the device selection page comes first), in English and in each translated language; a
# language's start-up should stay within 10 % of English's.
# Usage: startup.sh <build folder> [runs] [languages, default "en it de fr es"]
set -euo pipefail
build=${1:?build folder}
runs=${2:-10}
languages=${3:-en it de fr es}
probe="$build/bench/wizard/zelvo_startup_probe"
[ -x "$probe" ] || { echo "missing $probe (build the bench first)" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
goal_ms=300
goal_kb=$((60 * 1024))
goal_language_ratio=1.10

# One start in LANG: prints its time to the first page (ms) and its peak memory (kB).
one_start() {
  local lang=$1 out start shown rss
  out=$(mktemp)
  start=$(date +%s%N)
  /usr/bin/time -v -o "$out.time" timeout 30 "$probe" --lang "$lang" >"$out" 2>/dev/null
  shown=$(sed -n 's/^first-page-ns //p' "$out")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out.time")
  rm -f "$out" "$out.time"
  [ -n "$shown" ] || { echo "no page was shown ($lang)" >&2; exit 1; }
  echo "$(( (shown - start) / 1000000 )) $rss"
}

# The languages take turns, run by run, so that a load on the machine that comes and goes
# weighs on all of them alike.
declare -A times peak
for lang in $languages; do times[$lang]=""; peak[$lang]=0; done
for _ in $(seq "$runs"); do
  for lang in $languages; do
    read -r ms rss < <(one_start "$lang")
    times[$lang]+="$ms "
    [ "$rss" -gt "${peak[$lang]}" ] && peak[$lang]=$rss
  done
done

english_ms=
for lang in $languages; do
  median=$(printf '%s\n' ${times[$lang]} | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  peak_kb=${peak[$lang]}
  echo "[$lang] start-up to first page: median ${median} ms over ${runs} runs (all: ${times[$lang]% })"
  echo "[$lang] peak memory: $((peak_kb / 1024)) MB (${peak_kb} kB)"
  awk -v l="$lang" -v m="$median" -v g="$goal_ms" \
    'BEGIN { printf "[%s] time ratio to the %d ms goal: %.2f\n", l, g, m / g }'
  awk -v l="$lang" -v k="$peak_kb" -v g="$goal_kb" \
    'BEGIN { printf "[%s] memory ratio to the 60 MB goal: %.2f\n", l, k / g }'
  if [ "$lang" = en ]; then
    english_ms=$median
  elif [ -n "$english_ms" ]; then
    awk -v l="$lang" -v m="$median" -v e="$english_ms" -v g="$goal_language_ratio" \
      'BEGIN { r = (e > 0) ? m / e : 0; printf "[%s] time ratio to English: %.2f (goal at most %.2f)\n", l, r, g }'
  fi
done
