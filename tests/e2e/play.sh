#!/usr/bin/env bash
# Two players drive: the real binary under the test display, real key events, screenshots.
source "$(dirname "$0")/lib.sh"
copy_assets
start_game
win=$(wait_for_window 60) || fail "no game window"
begin_match "$win"

# The cars cannot move before the opening kick-off is over.
wait_for_kickoff_end "$win" 60 before
# The two views follow different cars, so the halves of the window differ.
convert "$WORK/before.png" -crop 720x340+0+0 +repage "$WORK/top.png"
convert "$WORK/before.png" -crop 720x340+0+340 +repage "$WORK/bottom.png"
views=$(difference top bottom)
check "$views" gt 0.05 "difference between the two views"

# Both drive forwards until both views have changed.
hold "$win" w Up
deadline=$((SECONDS + 30))
while :; do
  sleep 0.2
  shoot "$win" after
  upper=$(difference before after 720x340+0+0)
  lower=$(difference before after 720x340+0+340)
  awk -v a="$upper" -v b="$lower" 'BEGIN { exit !(a > 0.05 && b > 0.05) }' && break
  [ $SECONDS -lt $deadline ] || break
done
release w Up
check "$upper" gt 0.05 "change of the upper view after driving"
check "$lower" gt 0.05 "change of the lower view after driving"

# F2 hides the frame-rate text (upper left), F4 the overlay's score panel (top centre). The
# match is paused first, so that nothing but the toggles changes the picture (the clock stands
# still); the frame-rate number itself may still change, so its text is found by its colour.
# The lower view's middle has nothing of the overlay's.
fps_text="rgb(204,102,153)" fps_place=140x30+20+20 panel=200x40+260+0 lower_view=720x200+0+420
press "$win" p
# The pause sign's dark band across the middle.
sign_shown() { holds "$(brightness still 720x100+0+290)" lt 0.3; }
wait_for_picture "$win" still 30 sign_shown
press "$win" F2
fps_hidden() { holds "$(colour_share nofps "$fps_text" $fps_place)" lt 0.001; }
wait_for_picture "$win" nofps 30 fps_hidden
check "$(colour_share still "$fps_text" $fps_place)" gt 0.01 "frame-rate text before F2"
check "$(colour_share nofps "$fps_text" $fps_place)" lt 0.001 "frame-rate text after F2"
check "$(difference still nofps $panel)" lt 0.001 "score panel after F2"
press "$win" F4
panel_hidden() { holds "$(difference nofps nooverlay $panel)" gt 0.02; }
wait_for_picture "$win" nooverlay 30 panel_hidden
check "$(difference nofps nooverlay $panel)" gt 0.02 "score panel after F4"
check "$(difference nofps nooverlay $lower_view)" lt 0.001 "lower view after F4"
press "$win" p

press "$win" Escape q # the pause menu; Q on it quits at once
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Escape"
[ "$(tail -n 1 "$WORK/out.txt")" = "SnippetHelloWorld done." ] || fail "last line: $(tail -n 1 "$WORK/out.txt")"
mkdir -p "$REPO_ROOT/tests/e2e/out"
cp "$WORK/before.png" "$WORK/after.png" "$REPO_ROOT/tests/e2e/out/"
echo "play: ok (views differ by $views)"
