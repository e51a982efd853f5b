#!/usr/bin/env bash
# Runs a command with an X display: the current one if DISPLAY is set, otherwise a
# private Xvfb that is stopped again afterwards.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi

# Xvfb picks a free display number itself and reports it once it accepts clients, so two
# runs started at the same moment cannot collide. -noreset: without it the server resets
# whenever its last client leaves, and a test connecting just then fails.
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX 3> "$ready" > /dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 1 100); do
  [ -s "$ready" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$ready" ] || { echo "Xvfb did not report a display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$ready")"
"$@"
