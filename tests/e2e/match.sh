#!/usr/bin/env bash
# A whole short match: kick-off, six seconds of play, the clock runs out, the result screen. It
# must read, whole, the message and the final score (read back by OCR), rest without spinning a
# core, and end with Escape.
source "$(dirname "$0")/lib.sh"
copy_assets
sed -i 's/^gameTime = .*/gameTime = 0.1/' "$WORK/assets/settings.ini"

# Process time (user + system) in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }

# Plays one match with no key pressed but the one that starts it: $1 the message and $2 the score "blue:red" the result
# screen must show.
play_match() {
  local message=$1 score=$2
  start_game
  local win
  win=$(wait_for_window 60) || fail "no game window"
  begin_match "$win"
  # Kick-offs of 5.3 s and 6 s of play, counted from the first frame (a slow build may take a
  # while to get there): wait for the result screen, its white band across the middle.
  local deadline=$((SECONDS + 120))
  while :; do
    sleep 1
    shoot "$win" result
    is_result result && break
    [ $SECONDS -lt $deadline ] || fail "no result screen"
  done
  kill -0 "$GAME_PID" || fail "the game ended by itself"

  # The whole text, line by line; OCR drops the blanks around the colon of the score.
  convert "$WORK/result.png" -crop 720x190+0+250 +repage "$WORK/result-band.png"
  tesseract "$WORK/result-band.png" "$WORK/result" --psm 6 > /dev/null 2>&1 || fail "tesseract could not read the screen"
  local lines
  lines=$(sed -e 's/[[:space:]]*$//' -e '/^$/d' "$WORK/result.txt" | sed -e '2s/[[:space:]]//g')
  [ "$lines" = "$(printf '%s\n%s' "$message" "$score")" ] || fail "result screen reads '$lines', not '$message' / '$score'"

  # Shown until the window closes, but without drawing the same picture as fast as it can.
  local before after
  before=$(cpu_ticks)
  sleep 3
  after=$(cpu_ticks)
  [ $((after - before)) -lt 60 ] || fail "the result screen used $((after - before)) ticks of processor time in 3 s"

  press "$win" Escape
  wait_for_exit 30
  [ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Escape on the result screen"
}

play_match "Unentschieden!" "0:0"
echo "match: ok"
