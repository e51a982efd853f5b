#pragma once

#include <string>
#include <vector>

// What the game played, as OpenAL Soft's wave back end wrote it to a file.
//
// useWaveRecording() points ALSOFT_CONF at a configuration whose only driver is "wave": every
// device the process opens writes its mix to recordingPath(), in real time (its own thread
// renders each period when the clock reaches it), from the moment its context is made until
// it is closed. OpenAL reads its configuration once per process, so call it before any other
// OpenAL call; every Audio the process makes then records, each overwriting the file. The
// folder holding the file goes when the process ends.
// The mix is written as float stereo at 44.1 kHz with the output limiter off, so a mix that
// goes beyond full scale shows as samples beyond 1.0 instead of being squeezed.
void useWaveRecording();
const std::string& recordingPath();

// A finished recording (its device closed), both channels.
class Recording {
public:
    static Recording read(); // from recordingPath(); empty when it cannot be read

    bool empty() const { return frames() == 0; }
    double seconds() const { return static_cast<double>(frames()) / rate; }
    // Over [from, to) seconds, both channels.
    float peak(double from, double to) const;
    float rms(double from, double to) const;
    // Mean sample-to-sample step over mean magnitude: rises with the pitch of a sound.
    float brightness(double from, double to) const;
    // Time of the first sample (from `from` on) whose magnitude exceeds `level`; -1 if none.
    double firstAbove(float level, double from = 0.0) const;
    // Centre of the loudest `window`-second stretch (by RMS, in 5 ms steps) within [from, to).
    double loudestAt(double from, double to, double window) const;

private:
    size_t frames() const { return samples.size() / 2; }
    size_t frameAt(double seconds) const;

    std::vector<float> samples; // interleaved left, right
    int rate = 44100;
};
