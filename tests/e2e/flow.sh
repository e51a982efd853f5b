#!/usr/bin/env bash
# Pause, play again and leaving on purpose, with real keys: P holds the match (clock and
# cars) while driving keys are held and P resumes it; a short match ends and Enter starts a
# new one whose scoreboard reads as at the start; Escape opens the pause menu over the held
# match, Escape again resumes, Q on the menu quits with status 0, and its Leave shows the title.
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
sign_shown() { holds "$(brightness paused1 $band)" lt 0.3; }
wait_for_picture "$win" paused1 30 sign_shown
sleep 3
shoot "$win" paused2
check "$(difference paused1 paused2 $clock)" lt 0.005 "change of the clock while paused"
check "$(difference paused1 paused2 $upper_view)" lt 0.005 "change of the upper view while paused"
check "$(difference paused1 paused2 $lower_view)" lt 0.005 "change of the lower view while paused"
check "$(brightness paused2 $band)" lt 0.3 "brightness of the pause sign's band"
press "$win" p
running_again() {
  holds "$(difference paused2 resumed $clock)" gt 0.02 && holds "$(difference paused2 resumed $upper_view)" gt 0.05 &&
    holds "$(difference paused2 resumed $lower_view)" gt 0.05 && holds "$(brightness resumed $band)" gt 0.3
}
wait_for_picture "$win" resumed 30 running_again
release w Up
check "$(difference paused2 resumed $clock)" gt 0.02 "change of the clock after resuming"
check "$(difference paused2 resumed $upper_view)" gt 0.05 "change of the upper view after resuming"
check "$(difference paused2 resumed $lower_view)" gt 0.05 "change of the lower view after resuming"
check "$(brightness resumed $band)" gt 0.3 "brightness where the pause sign was"

# 2. Escape opens the pause menu (a panel of entries in the middle) over the held match; Escape
# again resumes; Q on the menu quits at once with status 0.
menu_panel=240x160+240+260
entries() { colour_share "$1" "$MENU_ENTRY_COLOUR" "${2:-}"; }
menu_shown() { holds "$(entries "$1" $menu_panel)" gt 0.3; }
press "$win" Escape
wait_for_picture "$win" menu1 30 menu_shown menu1
kill -0 "$GAME_PID" 2>/dev/null || fail "the game quit on the first Escape"
check "$(entries menu1 $menu_panel)" gt 0.3 "share of the pause menu's entries"
sleep 2
shoot "$win" menu2
check "$(difference menu1 menu2 $clock)" lt 0.005 "change of the clock under the pause menu"
press "$win" Escape
menu_gone() {
  holds "$(difference menu2 menu_resumed $clock)" gt 0.02 && holds "$(entries menu_resumed $menu_panel)" lt 0.05
}
wait_for_picture "$win" menu_resumed 30 menu_gone
check "$(difference menu2 menu_resumed $clock)" gt 0.02 "change of the clock after Escape again"
check "$(entries menu_resumed $menu_panel)" lt 0.05 "share of menu entries where the pause menu was"
press "$win" Escape
wait_for_picture "$win" menu3 30 menu_shown menu3
press "$win" q
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Q on the pause menu"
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
new_match() { ! is_result again && holds "$(difference last again $clock)" gt 0.02; }
wait_for_picture "$win" again 30 new_match
is_result again && fail "still the result after Enter"
check "$(difference start again $scoreboard)" lt 0.02 "scoreboard of the new match against the first"
check "$(difference last again $clock)" gt 0.02 "the new match's clock against the last one's end"
# The new match is a match: Escape opens its menu, whose Leave to the title (fourth entry)
# shows the title; the title's last entry quits.
press "$win" Escape
wait_for_picture "$win" menu4 30 menu_shown menu4
kill -0 "$GAME_PID" 2>/dev/null || fail "the new match quit on the first Escape"
for key in Down Down Down Return; do press "$win" $key; sleep 0.3; done
title_shown() { holds "$(entries title $lower_view)" gt 0.2; }
wait_for_picture "$win" title 30 title_shown
check "$(entries title $lower_view)" gt 0.2 "share of the title's entries"
check "$(difference again title $upper_view)" gt 0.1 "the title in place of the match"
kill -0 "$GAME_PID" 2>/dev/null || fail "Leave to the title ended the game"
for key in Down Down Down Down Down Down Return; do press "$win" $key; sleep 0.3; done
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Quit on the title"
mkdir -p "$REPO_ROOT/tests/e2e/out"
cp "$WORK/paused2.png" "$WORK/menu1.png" "$WORK/again.png" "$WORK/title.png" "$REPO_ROOT/tests/e2e/out/"
echo "flow: ok"
