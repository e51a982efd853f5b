#pragma once

#include "sim/Replay.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A replay on disk (all numbers little-endian; the README has the table):
//   "OVUR", u32 format version, u64 checksum (FNV-1a 64 of every byte after it),
//   f64 match length in minutes, u64 tick count T,
//   version 3 only: u32 flags (bit 0: the match has goal replays), u32 length S of the start state, S bytes of
//   the match's snapshot the replay starts from (0 bytes: a fresh match),
//   u64 state hashes after ticks 60, 120, ..., 60 * floor(T / 60), then after tick T,
//   control runs until they cover T ticks: the run's length in ticks (LEB128, 1 to 4 bytes),
//   a change mask (bits 0-5: blue throttle, blue steer, blue buttons, red throttle, red
//   steer, red buttons) and, in bit order, one byte for each field that changes against
//   the run before (the first against no controls at all).
// Every replay has exactly one encoding: a file that repeats a value, a run or a length in
// more bytes than it needs is not one the game wrote, so it is rejected.

// Version 2: the contact solver spends its extra iterations only where a box lands, so a
// match recorded by version 1 plays differently now, and its replay is refused.
// Version 3 adds flags (goal replays) and a start state (a match taken over from a replay). A
// replay that needs neither is still written as version 2, byte for byte as before, and both
// are read.
constexpr uint32_t kReplayFormatVersion = 3;
constexpr uint32_t kPlainReplayFormatVersion = 2;
constexpr size_t kReplayHeaderBytes = 32;
constexpr size_t kMaxReplayStartBytes = 65536; // a match's snapshot is far smaller
constexpr uint32_t kReplayFlagGoalReplays = 1;
// The largest file a replay of kMaxReplayTicks can need: a run of one tick with every field
// changed takes 8 bytes.
constexpr size_t kMaxReplayFileBytes =
    kReplayHeaderBytes + 8 + kMaxReplayStartBytes + 8 * static_cast<size_t>(kMaxReplayTicks / kReplayHashInterval + 1) +
    8 * static_cast<size_t>(kMaxReplayTicks);

std::vector<unsigned char> encodeReplay(const Replay& replay);

// The replay in the bytes, or false with `problem` saying what is wrong ("truncated: ...",
// "corrupted: ..."). Reads nothing beyond the bytes and allocates only for what they hold.
bool decodeReplay(const unsigned char* data, size_t size, Replay& replay, std::string& problem);

// False with `error`, one line naming the file and the problem, for a file that is missing,
// unreadable, too large or not a whole, intact replay of this format version.
bool readReplayFile(const std::string& path, Replay& replay, std::string& error);

// Writes a temporary file next to `path` and renames it into place, so that `path` always
// holds either its old contents or the whole new replay. False with `error` (one line naming
// the file) when that cannot be done; nothing is left behind then.
bool writeReplayFile(const std::string& path, const Replay& replay, std::string& error);
