#!/usr/bin/env bash
# The real game's sound, through OpenAL Soft configured by ALSOFT_CONF.
# 1. No device: one line says so (and no line of the sound libraries' own), and the game plays
#    and ends as always.
# 2. The wave back end records the mix to a file: with a damaged and a missing sound file
#    (one line each), the match is heard, never at full scale, and M mutes it to exact
#    silence until M is pressed again.
source "$(dirname "$0")/lib.sh"
LEVELS=${OVU_WAV_LEVELS:?the path of ovu_wav_levels}

# 1. ALSA asked for a device that no machine has: a machine without a sound card, where ALSA
#    and OpenAL Soft would each print their own error lines.
copy_assets
printf '[general]\ndrivers = alsa\n[alsa]\ndevice = ovu-no-such-device\n' > "$WORK/no-device.conf"
export ALSOFT_CONF=$WORK/no-device.conf
start_game
win=$(wait_for_window 60) || fail "no device: no game window"
# The window shows before the first frame is drawn.
drawn() { holds "$(convert "$WORK/no-device.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)" gt 0.05; }
wait_for_picture "$win" no-device 60 drawn
spread=$(convert "$WORK/no-device.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)
check "$spread" gt 0.05 "no device: spread of the frame's brightness"
kill -0 "$GAME_PID" 2>/dev/null || fail "no device: the game ended by itself"
press "$win" Escape q # the pause menu; Q on it quits at once
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "no device: status $GAME_STATUS after Escape"
[ "$(grep -c '^Audio:' "$WORK/out.txt")" -eq 1 ] || fail "no device: not exactly one Audio line"
grep -qx "Audio: no device, playing without sound" "$WORK/out.txt" || fail "no device: no 'no device' line"
! grep -E '^(ALSA lib|AL lib)' "$WORK/out.txt" || fail "no device: the sound libraries' own lines were shown"
echo "no device: ok"

# 2. Recorded: float samples and no limiter, so that a mix beyond full scale would show.
rm -rf "$WORK/assets" "$WORK/out.txt"
copy_assets
truncate -s 20 "$WORK/assets/sounds/goal.wav"
rm "$WORK/assets/sounds/jump.wav"
cat > "$WORK/wave.conf" <<CONF
[general]
drivers = wave
sample-type = float32
channels = stereo
output-limiter = false
[wave]
file = $WORK/game.wav
CONF
export ALSOFT_CONF=$WORK/wave.conf
start_game
win=$(wait_for_window 60) || fail "recorded: no game window"
begin_match "$win"
wait_for_kickoff_end "$win" 60 kickoff
hold "$win" w
sleep 1
release w
press "$win" m
sleep 2
press "$win" m
sleep 1
press "$win" Escape q # the pause menu; Q on it quits at once
wait_for_exit 30
[ "$GAME_STATUS" -eq 0 ] || fail "recorded: status $GAME_STATUS after Escape"
for name in goal.wav jump.wav; do
  [ "$(grep -c "^Audio: cannot load 'assets/sounds/$name' (.*), that sound stays silent\$" "$WORK/out.txt")" -eq 1 ] \
    || fail "recorded: not one line for $name"
done
[ "$(grep -c '^Audio:' "$WORK/out.txt")" -eq 2 ] || fail "recorded: Audio lines beyond the two files"

read -r _ seconds _ rms _ peak _ silence < <("$LEVELS" "$WORK/game.wav") || fail "recorded: no readable recording"
check "$seconds" gt 9 "recorded: length of the recording"
check "$rms" gt 0.01 "recorded: level over the whole match"
check "$peak" lt 1.0 "recorded: largest sample"
check "$silence" gt 1.5 "recorded: longest exact silence (muted for 2 s)"
check "$silence" lt 2.6 "recorded: longest exact silence (unmuted after 2 s)"
echo "recorded: ok ($seconds s, rms $rms, peak $peak, muted silence $silence s)"
