#!/usr/bin/env bash
# Keys a player chose: the blue car drives forward on I instead of W, with real key events
# from the X server; an unknown key name falls back to the default with one warning line.
source "$(dirname "$0")/lib.sh"
copy_assets
mkdir -p "$XDG_CONFIG_HOME/ovu"
sed -e 's/^blueForward = .*/blueForward = I/' -e 's/^redJump = .*/redJump = NOPE/' \
  "$WORK/assets/settings.ini" > "$XDG_CONFIG_HOME/ovu/settings.ini"
start_game
win=$(wait_for_window 60) || fail "no game window"

warning='WARNING: settings: controls.redJump: "NOPE" is not a key name; using RIGHT_SHIFT'
[ "$(grep -c '^WARNING: settings: controls' "$WORK/out.txt")" -eq 1 ] || fail "not one controls warning"
grep -qxF "$warning" "$WORK/out.txt" || fail "no warning for redJump"

begin_match "$win"
wait_for_kickoff_end "$win" 60 kickoff
shoot "$win" before
# The upper view below the scoreboard and the frame rate (whose texts change by themselves).
view=720x260+0+70
# W is no longer the blue car's: its view stays as it was.
hold "$win" w
sleep 2
release w
shoot "$win" still
still=$(difference before still $view)
check "$still" lt 0.03 "change of the upper view after holding W"

hold "$win" i
moved() { holds "$(difference still driven $view)" gt 0.05; }
wait_for_picture "$win" driven 30 moved
release i
driven=$(difference still driven $view)
check "$driven" gt 0.05 "change of the upper view after holding I"

press "$win" Escape q # the pause menu; Q on it quits at once
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Escape"
echo "controls: ok (upper view changed by $still with W, $driven with I)"
