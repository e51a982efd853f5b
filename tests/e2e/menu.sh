#!/usr/bin/env bash
# The title menus on the real game, with real key events: to Settings, the volume and a key
# changed (the key by pressing it), saved, back out; the player's file holds the new values
# and every other line of the shipped one. Against the computer starts a match; Escape and
# Q quit from its pause menu. Started again, Replays lists the match just played and plays it back;
# Escape returns to the title.
source "$(dirname "$0")/lib.sh"
copy_assets

start_title() {
  (cd "$WORK" && exec "$OVU_BIN" < /dev/null > "$WORK/out.txt" 2>&1) &
  GAME_PID=$!
}
# The menus' entries, over the stadium where the computer plays.
panel=$MENU_ENTRY_COLOUR
# A page takes its focus in its first frame, and a key in that frame would be lost: keys go to
# a new page once it is on the screen, where it differs from picture $1 of the page before by
# far more than a moved highlight does (about 0.07 against 0.18).
page_shown() { holds "$(difference "$1" "$2")" gt 0.12; }
off_the_menus() { holds "$(colour_share "$1" "$panel")" lt 0.05; }

start_title
win=$(wait_for_window 60) || fail "no window"
wait_for_colour "$win" title "$panel" 0.15

# Title: Two players, Against the computer, Watch the computer, Online, Replays, Settings, Quit.
press "$win" Down Down Down Down Down Return
wait_for_picture "$win" settings 30 page_shown title settings
press "$win" Left # volume from 80 % to 75 %, a step of 5
# Mute, minutes, field of view, the levels' two rows, single view, goal replays, window size, full screen,
# the table's header: then blue Forward.
press "$win" Down Down Down Down Down Down Down Down Down Down Down Return
sleep 0.3
press "$win" i
sleep 0.3
# Back up to Save, above the volume; saved, Back asks nothing.
press "$win" Up Up Up Up Up Up Up Up Up Up Up Up Return Escape
player=$WORK/config/ovu/settings.ini
for _ in $(seq 150); do [ -f "$player" ] && break; sleep 0.1; done
[ -f "$player" ] || fail "no settings file written"
grep -qx "volume = 0.75" "$player" || fail "volume not saved: $(grep volume "$player")"
grep -qx "blueForward = I" "$player" || fail "key not saved: $(grep blueForward "$player")"
diff <(grep -v '^volume = \|^blueForward = ' "$WORK/assets/settings.ini") \
     <(grep -v '^volume = \|^blueForward = ' "$player") || fail "other lines of the settings changed"
[ "$(wc -l < "$player")" -eq "$(wc -l < "$WORK/assets/settings.ini")" ] || fail "lines added or lost"
ls "$WORK/config/ovu" | grep -qv '^settings.ini$' && fail "left behind: $(ls "$WORK/config/ovu")"
wait_for_picture "$win" title-saved 30 page_shown settings title-saved

# Back on the title at Settings: up to Against the computer; there the levels' two rows, then
# the car, then Start.
press "$win" Up Up Up Up Return
wait_for_picture "$win" level 30 page_shown title-saved level
press "$win" Down Down Down Return
# The opening help over the match holds the first kick-off until a key; the last picture of
# the wait for the kick-off's end is a frame of play.
wait_for_picture "$win" help 60 off_the_menus help
press "$win" Return
wait_for_kickoff_end "$win" 60 match
share=$(colour_share match "$panel")
awk "BEGIN { exit !($share < 0.05) }" || fail "still on the menus (panel share $share)"
press "$win" Escape q # the pause menu; Q on it quits at once
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after the match, expected 0"
kept=("$WORK"/state/ovu/replays/*.ovureplay)
[ -f "${kept[0]}" ] || fail "the match is not in the replay library"

# Replays: the match just played, its Watch button after Back; watching starts the replay.
start_title
win=$(wait_for_window 60) || fail "no window the second time"
wait_for_colour "$win" title-again "$panel" 0.15
press "$win" Down Down Down Down Return
wait_for_picture "$win" replays 30 page_shown title-again replays
press "$win" Down Return
wait_for_picture "$win" replay 60 off_the_menus replay
share=$(colour_share replay "$panel")
awk "BEGIN { exit !($share < 0.05) }" || fail "the replay did not start (panel share $share)"
# Escape leaves the replay for the library, Escape again for the title (its focus on Replays,
# two above Quit); its Quit ends the game.
press "$win" Escape
wait_for_colour "$win" back-in-library "$panel" 0.15
press "$win" Escape
wait_for_picture "$win" back-on-title 30 page_shown back-in-library back-on-title
press "$win" Down Down Return
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after the replay, expected 0"
echo "menu: ok"
