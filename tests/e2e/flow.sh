#!/usr/bin/env bash
# Pause, play again and leaving on purpose, with real keys: P holds the match (clock and
# cars) while driving keys are held and P resumes it; a short match ends and Enter starts a
# new one whose scoreboard reads as at the start; Escape asks first and quits the second time.
source "$(dirname "$0")/lib.sh"
copy_assets

# Window regions (default 720 x 680): the match clock between the scores, the two views
# above and below the pause sign's band, and that band.
clock=80x34+336+10
scoreboard=170x50+280+4
upper_view=720x190+0+70
lower_view=720x250+0+425
band=720x100+0+290

# 1. Pause holds the match, resume lets it run on.
start_game
win=$(wait_for_window 60) || fail "no game window"
begin_match "$win"
wait_for_kickoff_end "$win" 60 kickoff
hold "$win" w Up
sleep 1
press "$win" p
sleep 1
shoot "$win" paused1
sleep 3
shoot "$win" paused2
check "$(difference paused1 paused2 $clock)" lt 0.005 "change of the clock while paused"
check "$(difference paused1 paused2 $upper_view)" lt 0.005 "change of the upper view while paused"
check "$(difference paused1 paused2 $lower_view)" lt 0.005 "change of the lower view while paused"
check "$(brightness paused2 $band)" lt 0.3 "brightness of the pause sign's band"
press "$win" p
sleep 3
shoot "$win" resumed
release w Up
check "$(difference paused2 resumed $clock)" gt 0.02 "change of the clock after resuming"
check "$(difference paused2 resumed $upper_view)" gt 0.05 "change of the upper view after resuming"
check "$(difference paused2 resumed $lower_view)" gt 0.05 "change of the lower view after resuming"
check "$(brightness resumed $band)" gt 0.3 "brightness where the pause sign was"

# 2. The first Escape pauses and asks, the second quits with status 0.
press "$win" Escape
sleep 1.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the game quit on the first Escape"
shoot "$win" asked
check "$(brightness asked $band)" lt 0.3 "brightness of the question's band"
check "$(difference paused2 asked $band)" gt 0.02 "the question in place of the pause keys"
press "$win" Escape
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Escape twice"
[ "$(tail -n 1 "$WORK/out.txt")" = "SnippetHelloWorld done." ] || fail "last line: $(tail -n 1 "$WORK/out.txt")"

# 3. A short match ends; Enter on its result starts a new one.
# Six seconds of play: screenshots on a loaded machine still catch the clock running.
sed -i 's/^gameTime = .*/gameTime = 0.1/' "$WORK/assets/settings.ini"
start_game
win=$(wait_for_window 60) || fail "no game window"
# The first kick-off, once drawn (the window shows before the scene is built): 0 : 0, 0:06.
deadline=$((SECONDS + 60))
while :; do
  sleep 0.5
  shoot "$win" start
  spread=$(convert "$WORK/start.png" -crop $scoreboard +repage -colorspace Gray -format "%[fx:standard_deviation]" info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.1) }' && break
  [ $SECONDS -lt $deadline ] || fail "no scoreboard drawn"
done
check "$(brightness start 500x300+110+200)" lt 0.3 "brightness of the controls help at the first kick-off"
begin_match "$win"
# Screenshots until the result screen (its white band); the one before it shows the
# match's last seconds.
deadline=$((SECONDS + 90))
shoot "$win" last
while :; do
  sleep 0.5
  shoot "$win" result
  is_result result && break
  cp "$WORK/result.png" "$WORK/last.png"
  [ $SECONDS -lt $deadline ] || fail "no result screen"
done
check "$(difference start last $clock)" gt 0.02 "the clock near the end against the start"
check "$(brightness result 720x160+0+220)" lt 0.97 "brightness of the result text band"
check "$(brightness result 720x45+0+500)" lt 0.98 "brightness of the line with the keys to play again"
press "$win" Return
sleep 1.5
shoot "$win" again
is_result again && fail "still the result after Enter"
check "$(difference start again $scoreboard)" lt 0.02 "scoreboard of the new match against the first"
check "$(difference last again $clock)" gt 0.02 "the new match's clock against the last one's end"
# The new match is a match: one Escape asks, the second quits.
press "$win" Escape
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the new match quit on the first Escape"
press "$win" Escape
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Escape twice in the new match"
mkdir -p "$REPO_ROOT/tests/e2e/out"
cp "$WORK/paused2.png" "$WORK/again.png" "$REPO_ROOT/tests/e2e/out/"
echo "flow: ok"
