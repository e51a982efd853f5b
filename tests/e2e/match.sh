#!/usr/bin/env bash
# A whole short match: kick-off, six seconds of play, the clock runs out, the result screen.
source "$(dirname "$0")/lib.sh"
copy_assets
sed -i 's/^gameTime = .*/gameTime = 0.1/' "$WORK/assets/settings.ini"
start_game
win=$(wait_for_window 60) || fail "no game window"
# 5.3 s of kick-off and 6 s of play, counted from the first frame (a slow build may take a
# while to get there): wait for the result screen, white with the text across the middle.
deadline=$((SECONDS + 90))
while :; do
  sleep 0.5
  shoot "$win" result
  top=$(brightness result 720x150+0+0)
  awk -v a="$top" 'BEGIN { exit !(a > 0.99) }' && break
  [ $SECONDS -lt $deadline ] || fail "no result screen: brightness of the top $top"
done
check "$(brightness result 720x160+0+220)" lt 0.97 "brightness of the result text band"
kill -0 "$GAME_PID" || fail "the game ended by itself"
press "$win" Escape
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Escape on the result screen"
echo "match: ok"
