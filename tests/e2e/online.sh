#!/usr/bin/env bash
# Online play between two real game windows on one display. One game hosts on a free port; a
# stranger connects first and says nothing, and the other game still joins 127.0.0.1. Real keys
# on the joining window (the blue car's keys drive whichever car a player has) move the red car
# on the host's screen; J (at practice, the ball kicked towards a goal) moves nothing online; both
# show the same result, record the same match, and the recordings verify. Then a rematch waits
# for both players, and the host hears that the other player left.
source "$(dirname "$0")/lib.sh"
OVU_SIM=$(dirname "$OVU_BIN")/ovu-sim
copy_assets
# The host's match length is played: 2 minutes here, 3 in the joiner's settings. Its checks of
# the running match must all be done before it ends: on a busy machine (the sanitizer build,
# other tests beside) they take well over a minute, and a result screen shot as the driven
# view would pass for a car that moved.
sed -i 's/^gameTime = .*/gameTime = 2.0/' "$WORK/assets/settings.ini"

RED=$WORK/red
mkdir -p "$RED"
cp -r "$REPO_ROOT/assets" "$RED/assets"
# Two windows side by side on the display, none covering the other (screenshots read the screen).
for file in "$WORK/assets/settings.ini" "$RED/assets/settings.ini"; do
  sed -i -e 's/^width = .*/width = 560/' -e 's/^height = .*/height = 480/' "$file"
done
RED_PID=
trap 'if [ -n "$RED_PID" ]; then kill -9 "$RED_PID" 2>/dev/null || true; fi; cleanup' EXIT

PORT=$(/usr/bin/python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Waits up to $3 seconds for the line $2 in the output file $1.
wait_for_line() {
  local deadline=$((SECONDS + $3))
  until grep -qF -- "$2" "$1" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "no '$2' in $(basename "$(dirname "$1")")/$(basename "$1") within $3 s: '$(cat "$1" 2>/dev/null)'"
    sleep 0.2
  done
}

# The first visible window of process $1.
window_of() {
  local deadline=$((SECONDS + 60)) id=
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

(cd "$WORK" && exec "$OVU_BIN" --host "$PORT" < /dev/null > "$WORK/out.txt" 2>&1) &
GAME_PID=$!
BLUE_WIN=$(window_of "$GAME_PID") || fail "no host window"
wait_for_line "$WORK/out.txt" "Waiting for a player on port $PORT" 30
# Reads the text on the host's window shot as $1 into $WORK/$1.txt; true when it holds $2.
reads() {
  tesseract "$WORK/$1.png" "$WORK/$1" --psm 6 > /dev/null 2>&1 || fail "tesseract could not read the screen"
  grep -qi "$2" "$WORK/$1.txt"
}
wait_for_picture "$BLUE_WIN" waiting 30 reads waiting "waiting for a player"

# The picture checks compare the host's view in shots taken while no notice covers its middle:
# "Waiting for the other player" shows whenever a busy machine sends nothing for half a second
# (as under the sanitizers, with another game beside), "No pause in online play" for 2 s after P.
# True when the shot $1 reads neither.
no_notice() {
  tesseract "$WORK/$1.png" "$WORK/$1" --psm 6 > /dev/null 2>&1 || fail "tesseract could not read the screen"
  ! grep -qiE "waiting|no pause" "$WORK/$1.txt"
}
# Shoots the host's window as $1 until no notice covers it, while the match runs.
clear_shot() {
  local deadline=$((SECONDS + 60))
  while :; do
    grep -qF "Match over: " "$WORK/out.txt" && fail "the match ended before the shot $1 (a machine too busy)"
    shoot "$BLUE_WIN" "$1"
    no_notice "$1" && return 0
    [ $SECONDS -lt $deadline ] || fail "a notice covers the host's view for a minute: '$(cat "$WORK/$1.txt")'"
    sleep 0.3
  done
}

# A stranger holds a connection to the host and never says Hello: the real player still gets in.
# A busy machine (the sanitizer build beside other tests) can take many seconds for ENet's
# handshake: the waits are generous, and none of them passes before what it waits for.
"$OVU_SILENT_PEER" "$PORT" 60 > "$WORK/stranger.txt" 2>&1 &
STRANGER_PID=$!
wait_for_line "$WORK/stranger.txt" "connected" 30

(cd "$RED" && XDG_CONFIG_HOME=$RED/config XDG_STATE_HOME=$RED/state exec "$OVU_BIN" --join "127.0.0.1:$PORT" \
   < /dev/null > "$RED/out.txt" 2>&1) &
RED_PID=$!
RED_WIN=$(window_of "$RED_PID") || fail "no joining window"
xdotool windowmove "$BLUE_WIN" 0 0
xdotool windowmove "$RED_WIN" 620 0
wait_for_line "$RED/out.txt" "Connected to 127.0.0.1" 30
wait_for_line "$WORK/out.txt" "A player joined from 127.0.0.1" 30
grep -qF "You drive the red car" "$RED/out.txt" || fail "the joiner does not drive the red car"

# The waiting screen said so; the joiner's window shows its match (the picture differs).
grep -qi "waiting for a player" "$WORK/waiting.txt" || fail "the host's window reads '$(cat "$WORK/waiting.txt")'"

wait_for_line "$WORK/stranger.txt" "turned away" 30
wait "$STRANGER_PID" || fail "the stranger ended with an error"

# Once the kick-off (5.3 s of match time) is over, J on either window moves nothing: at
# practice it kicks the ball at a goal from the centre spot, online no player's keys touch the
# ball. Nobody drives, so the view stays as it was.
wait_for_kickoff_end "$BLUE_WIN" 60 kickoff
clear_shot before-j
press "$BLUE_WIN" j
press "$RED_WIN" j
sleep 2
clear_shot after-j
grep -qF "Goal for " "$WORK/out.txt" "$RED/out.txt" && fail "J scored online"
kicked=$(difference before-j after-j 560x200+0+80)
echo "host's view: change after J $kicked"
check "$kicked" lt 0.02 "the host's view changed after J"

# P does not pause online; it says so, for 2 s. A busy machine can take longer than that over
# a screenshot: the shots follow P at once, and P (which does nothing else online) is pressed
# again while no shot reads the notice.
shots=0
for _ in $(seq 5); do
  press "$BLUE_WIN" p
  shoot "$BLUE_WIN" "no-pause-$((shots + 1))"
  shoot "$BLUE_WIN" "no-pause-$((shots + 2))"
  shots=$((shots + 2))
  reads "no-pause-$((shots - 1))" "no pause" && break
  reads "no-pause-$shots" "no pause" && break
done
grep -qi "no pause" "$WORK/no-pause-$shots.txt" "$WORK/no-pause-$((shots - 1)).txt" ||
  fail "after P the host's window reads '$(cat "$WORK/no-pause-$shots.txt")'"

# The red car drives at the ball, which lies between the two cars. The host's view is still
# while nobody drives, and changes while the joiner holds W on its own window.
clear_shot still-a
sleep 1
clear_shot still-b
# The middle of the host's view, below the scoreboard and above the boost gauge.
CROP=560x200+0+80
idle=$(difference still-a still-b "$CROP")
hold "$RED_WIN" w
driven_far() {
  local change
  change=$(difference still-b driven "$CROP")
  holds "$change" gt 0.02 && holds "$change" gt "$(awk -v a="$idle" 'BEGIN { print 3 * a }')" && no_notice driven
}
wait_for_picture "$BLUE_WIN" driven 30 driven_far
release w
grep -qF "Match over: " "$WORK/out.txt" && fail "the match ended before the red car's drive was seen (a machine too busy)"
no_notice driven || fail "a notice covers the host's view while the red car drove: '$(cat "$WORK/driven.txt")'"
moved=$(difference still-b driven "$CROP")
echo "host's view: idle change $idle, change while red drove $moved"
check "$moved" gt 0.02 "the host's view barely changed while the red car drove"
check "$moved" gt "$(awk -v a="$idle" 'BEGIN { print 3 * a }')" "the host's view changed as much without driving"

# The host's match length on both; the same result on both.
wait_for_line "$WORK/out.txt" "Match over: " 150
wait_for_line "$RED/out.txt" "Match over: " 30
blue_result=$(grep -F "Match over: " "$WORK/out.txt")
red_result=$(grep -F "Match over: " "$RED/out.txt")
[ "$blue_result" = "$red_result" ] || fail "the host saw '$blue_result', the joiner '$red_result'"
BLUE_REPLAY=$WORK/state/ovu/last-match.ovureplay
RED_REPLAY=$RED/state/ovu/last-match.ovureplay
[ -s "$BLUE_REPLAY" ] || fail "the host wrote no replay"
[ -s "$RED_REPLAY" ] || fail "the joiner wrote no replay"
cmp "$BLUE_REPLAY" "$RED_REPLAY" || fail "the two replays differ"
"$OVU_SIM" --verify-replay "$BLUE_REPLAY" > "$WORK/verify.txt" 2>&1 || fail "the replay does not verify: $(cat "$WORK/verify.txt")"

# A rematch waits for both players.
press "$BLUE_WIN" Return
wait_for_line "$WORK/out.txt" "Waiting for the other player" 10
sleep 1
grep -qF "Another match begins" "$WORK/out.txt" && fail "a rematch began with one player asking"
press "$RED_WIN" Return
wait_for_line "$WORK/out.txt" "Another match begins" 10
wait_for_line "$RED/out.txt" "Another match begins" 10

# The joiner leaves with Escape and Q (the menu over the running match, then quit); the host
# hears of it.
press "$RED_WIN" Escape q
wait_for_line "$WORK/out.txt" "The other player left" 15
deadline=$((SECONDS + 30))
while kill -0 "$RED_PID" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the joiner did not end after Escape"
  sleep 0.1
done
set +e; wait "$RED_PID"; red_status=$?; set -e
RED_PID=
[ "$red_status" -eq 0 ] || fail "the joiner ended with status $red_status"
press "$BLUE_WIN" Escape
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "the host ended with status $GAME_STATUS"
echo "online: ok"
