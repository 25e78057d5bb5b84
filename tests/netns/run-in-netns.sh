#!/bin/sh
# Runs a test program inside a private network namespace of its own: only a loopback
# interface, up, with multicast and a route for 224.0.0.0/4, so that no mDNS packet of the
# tests ever reaches a real network. Listing the tests needs no namespace. Without the right
# to make one, the tests are skipped (exit 77) with a message saying why.
set -eu
for arg in "$@"; do
  case "$arg" in
    --gtest_list_tests) exec "$@" ;;
  esac
done
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null 2>&1 || ! command -v ip >/dev/null 2>&1; then
  echo "skipped: these tests send multicast and run only in a private network namespace," \
       "which needs root, unshare and ip (iproute2)" >&2
  exit 77
fi
if ! unshare --net true 2>/dev/null; then
  echo "skipped: this machine does not allow a private network namespace (unshare --net)" >&2
  exit 77
fi
exec unshare --net sh -c '
  ip link set lo up multicast on &&
  ip route add 224.0.0.0/4 dev lo &&
  exec "$@"' netns "$@"
