# Helpers for the end-to-end tests: each runs the real game binary in a scratch copy of
# the repository's assets, so a test can break a file without touching the real ones.
set -euo pipefail

OVU_BIN=$(realpath "$1")
REPO_ROOT=$(pwd)
WORK=$(mktemp -d)
GAME_PID=
cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill -9 "$GAME_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# The game keeps the player's settings and the files it writes under the XDG folders; the
# tests get their own, so neither a player's settings nor the tests' files cross over. The
# data is the copy in $WORK, wherever the player's OVU_DATA_DIR points.
export XDG_CONFIG_HOME=$WORK/config XDG_STATE_HOME=$WORK/state
unset OVU_DATA_DIR

# ImageMagick's tools (screenshots, crops, comparisons) in one thread: its worker threads spin
# for a core the games need, and on a busy machine a screenshot then took seconds.
export MAGICK_THREAD_LIMIT=1

# Reports the failure, whether the game is still running, and the end of its output.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
    local status=0
    wait "$GAME_PID" 2>/dev/null || status=$?
    echo "--- the game has ended, status $status" >&2
    GAME_PID=
  fi
  if [ -f "$WORK/out.txt" ]; then echo "--- game output:" >&2; tail -n 40 "$WORK/out.txt" >&2; fi
  exit 1
}

# A copy of assets/ to play in.
copy_assets() { cp -r "$REPO_ROOT/assets" "$WORK/assets"; }

# Starts the game in $WORK with standard input closed off, straight into a match (past the
# title menu); output goes to $WORK/out.txt.
start_game() {
  (cd "$WORK" && exec "$OVU_BIN" --match < /dev/null > "$WORK/out.txt" 2>&1) &
  GAME_PID=$!
}

# Waits up to $1 seconds for the game's window and prints its id; fails at once when the
# game ends first. (No "search --sync": it waits for ever for a window that never comes.)
wait_for_window() {
  local deadline=$((SECONDS + $1)) id=
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$GAME_PID" 2>/dev/null || { echo "the game ended before its window appeared" >&2; return 1; }
    sleep 0.1
  done
  echo "no window within $1 s" >&2
  return 1
}

# Waits up to $1 seconds for the game to end; sets GAME_STATUS.
wait_for_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "the game did not end within $1 s"
    sleep 0.1
  done
  set +e; wait "$GAME_PID"; GAME_STATUS=$?; set -e
  GAME_PID=
}

# Screenshot of the game window into $WORK/$2.png.
shoot() { import -window "$1" "$WORK/$2.png" || fail "screenshot $2"; }

# Share (0..1) of the pixels of image $1 (or of its crop "WxH+X+Y" $3) within a few percent
# of colour $2 ("rgb(r,g,b)").
colour_share() {
  local crop=()
  [ -n "${3:-}" ] && crop=(-crop "$3" +repage)
  convert "$WORK/$1.png" "${crop[@]}" -alpha off -fuzz 6% -fill black +opaque "$2" -fill white -opaque "$2" \
    -colorspace Gray -format "%[fx:mean]" info:
}

# The menus' entries at rest are drawn in this colour (the focused one in the blue team's).
MENU_ENTRY_COLOUR="rgb(18,33,82)"

# The kick-off countdown's digits are drawn in this colour, and nothing else is.
COUNTDOWN_COLOUR="rgb(128,102,153)"

# Waits up to $2 seconds for the first kick-off to be over: its countdown (large digits in
# their own colour) was shown and is gone. Takes screenshot $3 on the way; the last one is
# a frame of play.
wait_for_kickoff_end() {
  local win=$1 deadline=$((SECONDS + $2)) shot=$3 seen=0 share
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the kick-off"
    shoot "$win" "$shot"
    share=$(colour_share "$shot" "$COUNTDOWN_COLOUR")
    if awk -v s="$share" 'BEGIN { exit !(s > 0.002) }'; then
      seen=1
    elif [ $seen -eq 1 ]; then
      return 0
    fi
    sleep 0.2
  done
  [ $seen -eq 1 ] || fail "no kick-off countdown within $2 s"
  fail "the kick-off countdown was still shown after $2 s"
}

# Root-mean-square difference (0..1) between two images, or two crops "WxH+X+Y" of them.
difference() {
  local a=$WORK/$1.png b=$WORK/$2.png crop=${3:-}
  if [ -n "$crop" ]; then
    convert "$a" -crop "$crop" +repage "$WORK/crop-a.png"
    convert "$b" -crop "$crop" +repage "$WORK/crop-b.png"
    a=$WORK/crop-a.png b=$WORK/crop-b.png
  fi
  # compare exits with 1 when the images differ, which is what we measure.
  { compare -metric RMSE "$a" "$b" null: 2>&1 || true; } | sed -E 's/.*\((.*)\).*/\1/'
}

# Mean brightness (0..1) of an image or of a crop "WxH+X+Y" of it.
brightness() {
  local image=$WORK/$1.png crop=${2:-}
  if [ -n "$crop" ]; then
    convert "$image" -crop "$crop" +repage -colorspace Gray -format "%[fx:mean]" info:
  else
    convert "$image" -colorspace Gray -format "%[fx:mean]" info:
  fi
}

# Whether image $1 (720 x 680) is the result screen: the light band the result stands on, over
# the dimmed last picture, is white above the message.
is_result() { awk -v a="$(brightness "$1" 720x40+0+185)" 'BEGIN { exit !(a > 0.99) }'; }

# Whether the number $1 compares as $2 ("gt" or "lt") against $3.
holds() { awk -v a="$1" -v b="$3" -v op="$2" 'BEGIN { exit !((op == "gt" && a > b) || (op == "lt" && a < b)) }'; }

# Fails unless the number $1 compares as $2 ("gt" or "lt") against $3.
check() { holds "$1" "$2" "$3" || fail "$4: $1 is not $2 $3"; }

# Shoots window $1 as $2 until the command that follows $3 succeeds, within $3 seconds: waits
# for the picture a check needs, as late as a busy machine shows it, in place of a fixed sleep.
# Only for the state a key leads to; a check that nothing changes still waits its fixed time.
wait_for_picture() {
  local win=$1 name=$2 seconds=$3 deadline=$((SECONDS + $3))
  shift 3
  while :; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $name"
    shoot "$win" "$name"
    "$@" && return 0
    [ $SECONDS -lt $deadline ] || { echo "$name: not shown within $seconds s" >&2; return 0; }
    sleep 0.2
  done
}

# Shoots the window until more than the share $4 of its picture is the colour $3, within $5
# seconds (default 30): a screen the game shows once it is ready, however busy the machine.
# The last picture is $WORK/$2.png.
wait_for_colour() {
  local win=$1 name=$2 colour=$3 least=$4 deadline=$((SECONDS + ${5:-30})) share
  while :; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $name"
    shoot "$win" "$name"
    share=$(colour_share "$name" "$colour")
    awk -v s="$share" -v m="$least" 'BEGIN { exit !(s > m) }' && return 0
    [ $SECONDS -lt $deadline ] || fail "no $name (colour share $share)"
    sleep 0.2
  done
}

# Sends real key events to the focused game window.
press() { xdotool windowfocus --sync "$1"; shift; xdotool key "$@"; }
# The first match waits under its controls help until a key is pressed: Left Shift (boost,
# which does nothing during a kick-off) starts its countdown. Pressed once the game has drawn
# its first picture: from then on it reads every key.
begin_match() {
  local win=$1 deadline=$((SECONDS + 60)) spread
  while :; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its first picture"
    shoot "$win" begin
    spread=$(convert "$WORK/begin.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' && break
    [ $SECONDS -lt $deadline ] || fail "no picture within 60 s"
    sleep 0.2
  done
  press "$win" shift
}
hold() { xdotool windowfocus --sync "$1"; shift; xdotool keydown "$@"; }
release() { xdotool keyup "$@"; }
