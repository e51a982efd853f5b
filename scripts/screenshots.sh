#!/usr/bin/env bash
# Takes the README's screenshots from the real game (under a private Xvfb when no display
# is set): a kick-off with foam, and play after both cars drove off.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export LIBGL_ALWAYS_SOFTWARE=1
exec bash scripts/with-display.sh bash -c '
  set -euo pipefail
  mkdir -p docs
  build/ovu > /dev/null &
  pid=$!
  win=
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { echo "no game window" >&2; kill "$pid"; exit 1; }
  sleep 2.5
  import -window "$win" docs/kickoff.png
  sleep 4.5
  xdotool windowfocus --sync "$win"
  xdotool keydown w Up
  sleep 2.5
  xdotool keyup w Up
  import -window "$win" docs/play.png
  xdotool key Escape
  wait "$pid"
  echo "wrote docs/kickoff.png and docs/play.png"
'
