#!/usr/bin/env bash
# Start-up and shutdown of the real binary: the configured window, Escape ends with 0,
# and a missing or unreadable settings file or display is fatal without waiting when no terminal is attached.
source "$(dirname "$0")/lib.sh"

# 1. No settings file: warning, error line, status 1, no window, no wait. (Waiting for the
# window must give up when the game has ended, not hang until the test's time is up.)
mkdir -p "$WORK/assets"
start_game
if win=$(wait_for_window 60); then fail "a window without settings: $win"; fi
wait_for_exit 20
[ "$GAME_STATUS" -eq 1 ] || fail "status $GAME_STATUS without settings, expected 1"
grep -qx "WARNING: assets/settings.ini not found! Using defaults instead." "$WORK/out.txt" || fail "no warning line"
grep -qx "ERROR: Failed to load 'settings.ini'" "$WORK/out.txt" || fail "no error line"

# 1b. The player's settings file is a folder: named with the reason, status 1 (it once
# ended in an uncaught exception, status 134).
mkdir -p "$XDG_CONFIG_HOME/ovu/settings.ini"
start_game
wait_for_exit 20
[ "$GAME_STATUS" -eq 1 ] || fail "status $GAME_STATUS with a folder for settings, expected 1"
grep -qx "WARNING: $XDG_CONFIG_HOME/ovu/settings.ini cannot be read: Is a directory" "$WORK/out.txt" ||
  fail "no line naming the folder"
grep -qx "ERROR: Failed to load 'settings.ini'" "$WORK/out.txt" || fail "no error line for the folder"
rmdir "$XDG_CONFIG_HOME/ovu/settings.ini"

# 2. The configured window: size and title from the settings file, a bad value replaced by its
# default, Escape ends with 0.
rm -rf "$WORK/assets"
copy_assets
sed -i 's/^width = .*/width = 640/; s/^height = .*/height = 480/; s/^title = .*/title = Ovu Test/' "$WORK/assets/settings.ini"
sed -i 's/^brightness = .*/brightness = bright/' "$WORK/assets/settings.ini" # named, and the game goes on
start_game
win=$(wait_for_window 60) || fail "no game window"
grep -qx "WARNING: settings: window.brightness: bright is not a number; using 1.0" "$WORK/out.txt" ||
  fail "no line naming the bad brightness"
geometry=$(xdotool getwindowgeometry "$win")
echo "$geometry" | grep -q "Geometry: 640x480" || fail "window geometry: $geometry"
[ "$(xdotool getwindowname "$win")" = "Ovu Test" ] || fail "window title: $(xdotool getwindowname "$win")"
xdotool windowfocus --sync "$win"; xdotool key Escape q # the pause menu; Q on it quits at once
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Escape, expected 0"
# 3. No display: GLFW's reason, then the error line, status 1.
(cd "$WORK" && exec env -u DISPLAY "$OVU_BIN" < /dev/null > "$WORK/out.txt" 2>&1) &
GAME_PID=$!
wait_for_exit 20
[ "$GAME_STATUS" -eq 1 ] || fail "status $GAME_STATUS without a display, expected 1"
grep -q "^GLFW error [0-9]*: .*DISPLAY" "$WORK/out.txt" || fail "no reason from GLFW"
grep -qx "ERROR: Failed to init GLFW" "$WORK/out.txt" || fail "no error line"
# 4. The command line is answered without a window: --help and --version on standard output
# with 0, an unknown option as the usage on standard error with 2.
(cd "$WORK" && "$OVU_BIN" --help > "$WORK/out.txt" 2> "$WORK/err.txt") || fail "--help: status $?"
grep -q "^usage: ovu" "$WORK/out.txt" || fail "--help printed: $(cat "$WORK/out.txt")"
for option in --help --version --match --replay --host --join; do
  grep -q -- "^  $option" "$WORK/out.txt" || fail "--help does not list $option"
done
[ -s "$WORK/err.txt" ] && fail "--help wrote to standard error: $(cat "$WORK/err.txt")"
version=$(cd "$WORK" && "$OVU_BIN" --version) || fail "--version: status $?"
[[ $version =~ ^ovu\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $version"
status=0
(cd "$WORK" && exec "$OVU_BIN" --bogus > "$WORK/out.txt" 2> "$WORK/err.txt") || status=$?
[ "$status" -eq 2 ] || fail "status $status for an unknown option, expected 2"
[ -s "$WORK/out.txt" ] && fail "an unknown option wrote to standard output: $(cat "$WORK/out.txt")"
head -1 "$WORK/err.txt" | grep -qx "ovu: unknown option '--bogus'" || fail "unknown option said: $(cat "$WORK/err.txt")"
grep -q "^usage: ovu" "$WORK/err.txt" || fail "no usage for an unknown option"
echo "startup: ok"
