#!/usr/bin/env bash
# Times zelvo-cli profile build on each hostile workbook (wall time and peak memory); the goal is
# a clear error within 1 s and 100 MB each.   bench/profile/hostile.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build/ci}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$build/bench/profile/hostile_workbooks" "$dir"
printf '%-40s %8s %8s %10s  %s\n' workbook bytes seconds peak_MB "first line of the message"
for f in "$dir"/*; do
  stats="$dir/stats"
  msg=$(cd "$dir" && /usr/bin/time -f '%e %U %M' -o "$stats" "$OLDPWD/$build/cli/zelvo-cli" \
    profile build "$f" -o "$dir/p.bin" -l "$dir/l.bin" 2>&1 | sed -n 2p || true)
  read -r secs user kb < <(tail -n 1 "$stats")
  printf '%-40s %8s %8s %10s  %s\n' "$(basename "$f")" "$(stat -c %s "$f")" "$secs" \
    "$((kb / 1024))" "cpu ${user}s: ${msg:0:100}"
done
