#!/usr/bin/env bash
# Time from the device selection page shown to the first gateway listed, against the simulated
# gateway's mDNS responder, inside a private network namespace (needs root).
# Usage: discovery.sh <build folder> [runs]
set -euo pipefail
build=${1:?build folder}
runs=${2:-20}
probe="$build/bench/wizard/zelvo_discovery_probe"
[ -x "$probe" ] || { echo "missing $probe (build the bench first)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../tests/netns/run-in-netns.sh" "$probe" "$runs"
