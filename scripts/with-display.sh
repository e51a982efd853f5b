#!/usr/bin/env bash
# Runs a command with an X display: the current one if DISPLAY is set, otherwise a
# private Xvfb on a free display number that is stopped again afterwards.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
# -noreset: by default the server resets whenever its last client leaves, and a test
# process that connects during the reset fails to open the display.
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX > /dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=":$display"
"$@"
