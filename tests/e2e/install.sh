#!/usr/bin/env bash
# The installed game, as a player gets it: `cmake --install` to a scratch prefix, then the
# game started from an unrelated folder with an empty home. It finds its data next to its
# executable, reads the player's settings from the config folder and writes its files to
# the state folder, nowhere else. The other lookups are checked by start-up failures, which
# open no window and cost little: missing data, OVU_DATA_DIR and XDG_CONFIG_HOME.
source "$(dirname "$0")/lib.sh"

BUILD_DIR=$(dirname "$OVU_BIN")
PREFIX=$WORK/prefix
INSTALLED=$PREFIX/bin/ovu
HOME_DIR=$WORK/home
START_DIR=$WORK/elsewhere
mkdir -p "$HOME_DIR" "$START_DIR"

# Starts program $1 in $START_DIR with the player's environment: HOME=$HOME_DIR, no XDG
# variables unless given as further NAME=value arguments.
start_installed() {
  local program=$1
  shift
  (cd "$START_DIR" && exec env -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$HOME_DIR" "$@" "$program" \
    < /dev/null > "$WORK/out.txt" 2>&1) &
  GAME_PID=$!
}

# Expects the start-up to fail with status 1 and the line $1; $2 names the case.
expect_fatal() {
  wait_for_exit 60
  [ "$GAME_STATUS" -eq 1 ] || fail "$2: status $GAME_STATUS, expected 1"
  grep -qxF "$1" "$WORK/out.txt" || fail "$2: no line '$1'"
}

# 1. What gets installed.
cmake --install "$BUILD_DIR" --prefix "$PREFIX" > "$WORK/install.txt" || fail "cmake --install"
for file in bin/ovu share/ovu/assets/settings.ini share/ovu/assets/shader/texture.frag \
            share/ovu/assets/textures/groundmap.dds share/ovu/assets/models/wheels.obj \
            share/ovu/assets/fonts/impact.ttf share/applications/ovu.desktop share/man/man6/ovu.6.gz \
            share/icons/hicolor/48x48/apps/ovu.png share/icons/hicolor/128x128/apps/ovu.png \
            share/icons/hicolor/256x256/apps/ovu.png; do
  [ -s "$PREFIX/$file" ] || fail "not installed: $file"
done
if [ -x "$BUILD_DIR/ovu-sim" ]; then
  [ -x "$PREFIX/bin/ovu-sim" ] && [ -s "$PREFIX/share/man/man6/ovu-sim.6.gz" ] || fail "ovu-sim not installed"
fi
[ ! -e "$PREFIX/share/ovu/assets/icons" ] || fail "the icons belong to the icon theme, not the game data"
desktop-file-validate "$PREFIX/share/applications/ovu.desktop" || fail "desktop entry not valid"
for page in "$PREFIX"/share/man/man6/*.6.gz; do
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "man page $(basename "$page"): $warnings"
done

# 2. No data: an executable without its share/ folder, started where there is no assets/.
mkdir -p "$WORK/bare/bin"
cp "$INSTALLED" "$WORK/bare/bin/ovu"
start_installed "$WORK/bare/bin/ovu"
expect_fatal "ERROR: Failed to find the game data (tried '$WORK/bare/share/ovu/assets', '$START_DIR/assets')" \
  "no data"

# 3. OVU_DATA_DIR overrides the installed data: a wrong one is fatal, a right one is read
#    (its settings file is a folder, which cannot be read and stops the game before any window).
start_installed "$INSTALLED" OVU_DATA_DIR="$WORK/nowhere"
expect_fatal "ERROR: Failed to find the game data (tried '$WORK/nowhere/assets')" "OVU_DATA_DIR without data"
mkdir -p "$WORK/data"
cp -r "$PREFIX/share/ovu/assets" "$WORK/data/assets"
rm "$WORK/data/assets/settings.ini" && mkdir "$WORK/data/assets/settings.ini"
start_installed "$INSTALLED" OVU_DATA_DIR=../data
expect_fatal "ERROR: Failed to load 'settings.ini'" "OVU_DATA_DIR with data"

# 4. XDG_CONFIG_HOME holds the player's settings (the same unreadable folder).
mkdir -p "$WORK/xdg-config/ovu/settings.ini"
start_installed "$INSTALLED" XDG_CONFIG_HOME="$WORK/xdg-config"
expect_fatal "WARNING: $WORK/xdg-config/ovu/settings.ini cannot be read: Is a directory" "XDG_CONFIG_HOME"

# 5. The game itself, with the player's settings in ~/.config/ovu/: their window, Escape
#    ends with 0, and what it wrote is in ~/.local/state/ovu/ and nowhere else.
mkdir -p "$HOME_DIR/.config/ovu"
printf '[window]\nwidth = 640\nheight = 480\ntitle = Ovu Installed\n' > "$HOME_DIR/.config/ovu/settings.ini"
find "$PREFIX" | sort > "$WORK/prefix-before.txt"
start_installed "$INSTALLED"
win=$(wait_for_window 60) || fail "no game window"
geometry=$(xdotool getwindowgeometry "$win")
echo "$geometry" | grep -q "Geometry: 640x480" || fail "window geometry: $geometry"
[ "$(xdotool getwindowname "$win")" = "Ovu Installed" ] || fail "window title: $(xdotool getwindowname "$win")"
press "$win" Escape q # the pause menu; Q on it quits at once
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after Escape, expected 0"
! grep -q "Could not write" "$WORK/out.txt" || fail "a file was not written"

state=$HOME_DIR/.local/state/ovu
[ -s "$state/capture.bullet" ] || fail "no capture file in $state"
[ -z "$(ls -A "$START_DIR")" ] || fail "files written to the start folder: $(ls -A "$START_DIR")"
find "$PREFIX" | sort | diff "$WORK/prefix-before.txt" - > /dev/null || fail "files written to the installed tree"
# (~/.cache is the graphics driver's shader cache, not the game's.)
stray=$(cd "$HOME_DIR" && find . -type f ! -path "./.local/state/ovu/*" ! -path ./.config/ovu/settings.ini \
  ! -path "./.cache/*")
[ -z "$stray" ] || fail "files written outside the state folder: $stray"
echo "install: ok ($(cd "$state" && ls | tr '\n' ' '))"
