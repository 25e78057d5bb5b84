#!/bin/sh
# Runs a test program under a Wayland compositor of its own: weston with its headless back end
# and software rendering, on a socket in a private runtime folder, stopped when the program
# ends however it ends. Listing the tests needs no compositor. Where weston or Qt's Wayland
# platform is missing, or weston does not start, the tests are skipped (exit 77) with a message
# saying why; with CI=true they fail instead, so a CI machine cannot silently leave them out.
set -eu

for arg in "$@"; do
  case "$arg" in
    --gtest_list_tests) QT_QPA_PLATFORM=offscreen exec "$@" ;;
  esac
done

cannot() {
  if [ "${CI:-}" = true ]; then
    echo "failed: $1 (CI=true: these tests must run)" >&2
    exit 1
  fi
  echo "skipped: $1" >&2
  exit 77
}

command -v weston >/dev/null 2>&1 || cannot "weston is not installed (apt-get install weston)"
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)
if [ -n "$plugins" ] && [ ! -e "$plugins/platforms/libqwayland-generic.so" ]; then
  cannot "Qt's Wayland platform is not installed (apt-get install qt6-wayland)"
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-weston.XXXXXX")
chmod 0700 "$runtime"
socket=zelvo-test-$$
weston_pid=
stop() {
  if [ -n "$weston_pid" ]; then
    # weston and the helper programs it started share its process group.
    kill -TERM "-$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap stop EXIT
trap 'exit 130' INT TERM HUP

# timeout makes a process group of its own and ends weston, within ctest's time limit, even if
# this script is killed before its trap can run.
XDG_RUNTIME_DIR=$runtime timeout --kill-after=3 110 \
  weston --backend=headless-backend.so --use-pixman --no-config --socket="$socket" \
  --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!

# Up to 10 s for the socket: only an upper bound, on a busy machine it is there much sooner.
tries=0
while [ ! -S "$runtime/$socket" ]; do
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    tail -n 5 "$runtime/weston.log" >&2 || true
    cannot "weston did not start"
  fi
  tries=$((tries + 1))
  [ "$tries" -le 200 ] || cannot "weston opened no socket within 10 s"
  sleep 0.05
done

status=0
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland \
  timeout --kill-after=3 90 "$@" || status=$?
exit "$status"
