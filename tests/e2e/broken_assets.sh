#!/usr/bin/env bash
# The real binary with one broken asset at a time. A broken texture, model, font, sky
# face, particle image or settings file is reported as its loader reports it (DDS files
# silently), and the game still draws its frames and ends with 0 on Escape. A broken
# scene shader, a window size the game cannot have and a driver without OpenGL 4.3 are
# fatal: message, status 1, no wait.
# (A missing settings file, the third fatal case, is covered by startup.sh.)
source "$(dirname "$0")/lib.sh"

# Writes $2 bytes from bash's generator seeded with $3 into file $1: the same bytes on every run.
random_bytes() {
  local file=$1 count=$2 i escape escapes=
  RANDOM=$3
  for ((i = 0; i < count; i++)); do
    printf -v escape '\\%03o' $((RANDOM % 256)) # no subshell: it would draw from a new seed
    escapes+=$escape
  done
  printf "$escapes" > "$file"
}

# Overwrites 4 bytes of file $1 at offset $2 with the little-endian value $3.
patch_le32() {
  printf "\\x$(printf %02x $(($3 & 255)))\\x$(printf %02x $((($3 >> 8) & 255)))\\x$(printf %02x $((($3 >> 16) & 255)))\\x$(printf %02x $((($3 >> 24) & 255)))" |
    dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# Fails unless every line of the game's output matches one of the patterns given (or is
# the physics release line), and each pattern matches at least one line.
expect_output() {
  local pattern line matched
  for pattern in "$@"; do
    grep -qE "^($pattern)\$" "$WORK/out.txt" || fail "$case_name: no line matching '$pattern'"
  done
  while IFS= read -r line; do
    matched=0
    for pattern in "$@" "SnippetHelloWorld done\\."; do
      [[ $line =~ ^($pattern)$ ]] && { matched=1; break; }
    done
    [ $matched -eq 1 ] || fail "$case_name: unexpected line '$line'"
  done < "$WORK/out.txt"
}

# Plays one case with the assets as broken by now: the window comes, a frame that is not
# blank is drawn, the game is still running, and Escape ends it with status 0.
play_case() {
  local shot="$case_name" spread=0
  start_game
  win=$(wait_for_window 60) || fail "$case_name: no game window"
  for _ in $(seq 1 20); do
    sleep 0.2
    shoot "$win" "$shot"
    spread=$(convert "$WORK/$shot.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' && break
  done
  check "$spread" gt 0.05 "$case_name: spread of the frame's brightness"
  kill -0 "$GAME_PID" 2>/dev/null || fail "$case_name: the game ended by itself"
  press "$win" Escape q # the pause menu; Q on it quits at once
  wait_for_exit 30
  [ "$GAME_STATUS" -eq 0 ] || fail "$case_name: status $GAME_STATUS after Escape"
  echo "$case_name: ok (frame spread $spread)"
}

# Starts a case from an intact copy of the assets.
begin_case() {
  case_name=$1
  rm -rf "$WORK/assets" "$WORK/out.txt"
  copy_assets
}

textures=$WORK/assets/textures

begin_case truncated-dds
head -c 1000 "$REPO_ROOT/assets/textures/groundmap.dds" > "$textures/groundmap.dds"
play_case
expect_output

begin_case huge-dds
patch_le32 "$textures/groundmap.dds" 12 65536
patch_le32 "$textures/groundmap.dds" 16 65536
play_case
expect_output

begin_case wrong-fourcc-dds
printf 'DXT2' | dd of="$textures/groundmap.dds" bs=1 seek=84 conv=notrunc status=none
play_case
expect_output

begin_case empty-obj
: > "$WORK/assets/models/bierkisteGOAL.obj"
play_case
expect_output "ERROR::ASSIMP:: .+"

# Random bytes read as an OBJ file are a scene without meshes to the importer, not an
# error: the bottles are empty models and nothing is printed.
begin_case garbage-obj
random_bytes "$WORK/assets/models/jarracerbezaLow.obj" 3000 11
play_case
expect_output

# A damaged one (300 random bytes amid the vertices) is refused with the importer's reason.
begin_case corrupt-obj
random_bytes "$WORK/garbage" 300 11
dd if="$WORK/garbage" of="$WORK/assets/models/jarracerbezaLow.obj" bs=1 seek=2000 conv=notrunc status=none
play_case
expect_output "ERROR::ASSIMP:: .+"

begin_case garbage-font
random_bytes "$WORK/assets/fonts/impact.ttf" 3000 12
play_case
expect_output "ERROR::FREETYPE: Failed to load font" "ERROR::FREETYTPE: Failed to load Glyph"

begin_case missing-sky-face
rm "$textures/skybox/top.jpg"
play_case
expect_output "Cubemap texture failed to load at path: assets/textures/skybox/top\\.jpg"

begin_case corrupt-sky-face
head -c 700 "$REPO_ROOT/assets/textures/skybox/front.jpg" > "$textures/skybox/front.jpg"
random_bytes "$WORK/garbage" 2000 13
cat "$WORK/garbage" >> "$textures/skybox/front.jpg"
play_case
expect_output "Cubemap texture failed to load at path: assets/textures/skybox/front\\.jpg"

begin_case garbage-particle-png
random_bytes "$textures/schaumkugel.png" 2000 14
play_case
expect_output "Texture failed to load"

begin_case random-settings
random_bytes "$WORK/assets/settings.ini" 4000 15
play_case
expect_output

begin_case long-settings-lines
{
  printf '[window]\ntitle = %s\n' "$(head -c 10000 /dev/zero | tr '\0' 'x')"
  printf '; %s\n' "$(head -c 10000 /dev/zero | tr '\0' ';')"
  printf '%s = 1\n' "$(head -c 10000 /dev/zero | tr '\0' 'k')"
  printf '[%s]\nwidth = 640\n' "$(head -c 10000 /dev/zero | tr '\0' 's')"
} > "$WORK/assets/settings.ini"
play_case
expect_output

# Values no player means but a settings file can hold: the views may show nothing
# sensible, but the game runs (a match of 1e308 minutes once overflowed the clock text).
begin_case absurd-settings-values
sed -i 's/^fov = .*/fov = nan/; s/^near = .*/near = 0/; s/^far = .*/far = -1/; s/^brightness = .*/brightness = inf/;
        s/^gameTime = .*/gameTime = 1e308/; s/^refresh rate = .*/refresh rate = -1/' "$WORK/assets/settings.ini"
play_case
expect_output "WARNING: settings: [a-zA-Z]+\.[a-zA-Z ]+: .* is not .*; using .*"

# Fatal cases: the messages, status 1, and an end without waiting for a key.
begin_case broken-scene-shader
printf '\nthis is not GLSL\n' >> "$WORK/assets/shader/texture.frag"
start_game
wait_for_exit 30
[ "$GAME_STATUS" -eq 1 ] || fail "$case_name: status $GAME_STATUS, expected 1"
line=$(grep -n -x "Failed to compile shader: texture.frag" "$WORK/out.txt" | head -n 1 | cut -d: -f1)
[ -n "$line" ] || fail "$case_name: no compile failure line"
log=$(sed -n "$((line + 1))p" "$WORK/out.txt")
[ -n "$log" ] || fail "$case_name: no driver log after the failure line"
echo "$case_name: ok ($log)"

begin_case negative-window-width
sed -i 's/^width = .*/width = -720/' "$WORK/assets/settings.ini"
play_case
expect_output "WARNING: settings: window\.width: -720 is not from 160 to 16384; using [0-9]+"
echo "$case_name: ok"

begin_case no-gl-4.3
export MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330
start_game
wait_for_exit 30
unset MESA_GL_VERSION_OVERRIDE MESA_GLSL_VERSION_OVERRIDE
[ "$GAME_STATUS" -eq 1 ] || fail "$case_name: status $GAME_STATUS, expected 1"
# GLFW's reason first, then the game's own line.
expect_output "GLFW error [0-9]+: .+" "ERROR: Failed to create window"
echo "$case_name: ok"
