#!/usr/bin/env bash
# A short match played with real keys is recorded; ovu-sim re-simulates the file and finds
# every hash; `ovu --replay` shows it again (pause, a jump ahead, the same result screen as the
# live game), records nothing itself and turns bad files away with one line.
# The picture at one tick is compared with the live game's in tests/app/ReplayViewTest.cpp,
# where both runs have a controlled clock: from outside, no screenshot hits a known tick.
source "$(dirname "$0")/lib.sh"
OVU_SIM=$(dirname "$OVU_BIN")/ovu-sim
[ -x "$OVU_SIM" ] || fail "no ovu-sim next to $OVU_BIN"
copy_assets
# 12 s of play: time enough for the kicked ball to reach the goal however late the wait for the
# kick-off's end notices it on a busy machine.
sed -i 's/^gameTime = .*/gameTime = 0.2/' "$WORK/assets/settings.ini"
replay=$WORK/state/ovu/last-match.ovureplay

# Starts `ovu ARGS...` in $WORK as start_game does.
start_ovu() {
  (cd "$WORK" && exec "$OVU_BIN" --match "$@" < /dev/null > "$WORK/out.txt" 2>&1) &
  GAME_PID=$!
}

# Waits up to $1 seconds for the result screen; shoots it as $2.
wait_for_result() {
  local deadline=$((SECONDS + $1))
  while :; do
    sleep 1
    shoot "$win" "$2"
    is_result "$2" && return 0
    [ $SECONDS -lt $deadline ] || fail "no result screen"
  done
}

# --- Live: red drives out of the way, blue kicks the ball towards the red goal (J). ---
start_ovu
win=$(wait_for_window 60) || fail "no game window"
begin_match "$win"
wait_for_kickoff_end "$win" 60 kickoff
hold "$win" Up Left
sleep 1
release Up Left
sleep 0.5
press "$win" j
wait_for_result 90 live
press "$win" Escape
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after the live match"
[ -f "$replay" ] || fail "no replay at $replay"
size=$(stat -c %s "$replay")
[ "$size" -lt 100000 ] || fail "replay of $size bytes"
ls "$WORK/state/ovu/" | grep -q tmp && fail "temporary file left: $(ls "$WORK/state/ovu/")"
cp "$replay" "$WORK/recorded.ovureplay"
# The library keeps the same match under its date, score and mode (J put one in for blue: 1-0).
kept=("$WORK"/state/ovu/replays/*.ovureplay)
[ ${#kept[@]} -eq 1 ] || fail "library holds: $(ls "$WORK/state/ovu/replays")"
[[ $(basename "${kept[0]}") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}_1-0_players\.ovureplay$ ]] ||
  fail "library file named $(basename "${kept[0]}")"
cmp -s "$replay" "${kept[0]}" || fail "the library's copy differs from the last match"

# --- Verified headless. ---
verified=$("$OVU_SIM" --verify-replay "$replay") || fail "verify-replay: $verified"
[[ $verified =~ ^replay\ ok\ ticks\ [0-9]+\ hash\ [0-9a-f]{16}$ ]] || fail "verify-replay said: $verified"
ticks=$(echo "$verified" | cut -d' ' -f4)
# The opening kick-off (318 ticks) and 6 s of play at least.
[ "$ticks" -ge 678 ] || fail "only $ticks ticks recorded"

# --- Watched, by a path relative to where the game is started. ---
start_ovu --replay state/ovu/last-match.ovureplay
win=$(wait_for_window 60) || fail "no replay window"
# The game reads keys once it draws: the window shows before the first frame.
drawn() { holds "$(convert "$WORK/first.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)" gt 0.05; }
wait_for_picture "$win" first 60 drawn
press "$win" p
# Nothing shows the pause: shots a second apart until two are alike (the P read, however
# slowly the frames come), then the check over the next second.
shoot "$win" paused1
deadline=$((SECONDS + 30))
while :; do
  sleep 1
  cp "$WORK/paused1.png" "$WORK/paused0.png"
  shoot "$win" paused1
  holds "$(difference paused0 paused1 720x600+0+80)" lt 0.01 && break
  [ $SECONDS -lt $deadline ] || break
done
sleep 1
shoot "$win" paused2
# Below the frame-rate text, nothing moves while paused (the foam of the kick-off included).
check "$(difference paused1 paused2 720x600+0+80)" lt 0.01 "change while paused"
press "$win" Right
stepped() { holds "$(difference paused2 stepped1 720x600+0+80)" gt 0.03; }
wait_for_picture "$win" stepped1 30 stepped
check "$(difference paused2 stepped1 720x600+0+80)" gt 0.03 "change after stepping 5 s ahead"
sleep 1
shoot "$win" stepped2
check "$(difference stepped1 stepped2 720x600+0+80)" lt 0.01 "change while paused after the step"
press "$win" p
wait_for_result 90 watched
check "$(difference live watched 720x190+0+250)" lt 0.001 "difference between the live and the replayed results"
press "$win" Escape
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after watching"
[ "$(tail -n 1 "$WORK/out.txt")" = "SnippetHelloWorld done." ] || fail "last line: $(tail -n 1 "$WORK/out.txt")"
grep -q "differs" "$WORK/out.txt" && fail "the replay did not play back exactly"
cmp -s "$replay" "$WORK/recorded.ovureplay" || fail "watching changed the replay file"

# --- Bad files: one line naming the file, status 1, no window. ---
expect_bad() { # expect_bad FILE-ARGUMENT PROBLEM
  start_ovu --replay "$1"
  wait_for_exit 30
  [ "$GAME_STATUS" -eq 1 ] || fail "status $GAME_STATUS for $1"
  [ "$(wc -l < "$WORK/out.txt")" -eq 1 ] || fail "not one line for $1"
  grep -qF "Cannot read the replay '$WORK/$1': $2" "$WORK/out.txt" || fail "for $1: $(cat "$WORK/out.txt")"
}
expect_bad missing.ovureplay "the file does not exist"
head -c 100 "$replay" > "$WORK/short.ovureplay"
expect_bad short.ovureplay "truncated"
printf 'not a replay' > "$WORK/text.ovureplay"
expect_bad text.ovureplay "not a replay file"

set +e
"$OVU_SIM" --verify-replay "$WORK/short.ovureplay" > "$WORK/sim.txt" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || fail "ovu-sim status $status for a truncated file"
[ "$(wc -l < "$WORK/sim.txt")" -eq 1 ] || fail "ovu-sim: $(cat "$WORK/sim.txt")"

mkdir -p "$REPO_ROOT/tests/e2e/out"
for shot in paused2 stepped1 watched; do cp "$WORK/$shot.png" "$REPO_ROOT/tests/e2e/out/replay-$shot.png"; done
echo "replay: ok ($size bytes, $verified)"
