#pragma once

#include "sim/Replay.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The messages two games exchange during a match over the network. All numbers little-endian.
//
//   type  name   bytes       fields after the type byte
//   1     Hello  23          "OVUN", u16 protocol, u64 simulation build, f64 match minutes
//   2     Input  31 + 3 n    u32 match number, u32 ack, u32 present, i8 lead, u32 hash tick, u64 hash,
//                            u32 first, u8 n, n packed controls (i8 throttle, i8 steer, u8 buttons)
//                            of ticks first .. first + n - 1
//   3     Again  5           u32 match number the sender wants to play next
//   4     Check  17          u32 match number, u32 tick, u64 hash of the state after that tick
//
// A Hello's first fields never change, so a game of another protocol is still told apart,
// however long its Hello is. The controls carry no ball command: online, a player's messages
// can move only their own car.
// Input messages are sent unreliably and unsequenced, each carrying every tick of controls the
// other side has not acknowledged; `ack` is how many of the receiver's ticks the sender holds,
// `present` the ticks the sender has run and `lead` how far that was ahead of the receiver's
// present as the sender last heard of it (the two leads give the clocks' difference).
// A Check goes reliably: the hash of the match's last tick, or of the tick where the sender
// found the two games apart, so that both sides compare the same tick before any result.

constexpr uint16_t kProtocolVersion = 2;
// The buttons a car's controls carry online; anything else is refused on the wire.
constexpr uint8_t kOnlineButtons = kButtonBoost | kButtonJump | kButtonUpright;
constexpr uint16_t kDefaultPort = 7470;
constexpr int kMaxInputsPerMessage = 64; // ticks of controls one Input message carries at most
constexpr size_t kHelloBytes = 23;
constexpr size_t kInputHeaderBytes = 31;
constexpr size_t kAgainBytes = 5;
constexpr size_t kCheckBytes = 17;
constexpr size_t kMaxMessageBytes = kInputHeaderBytes + 3 * kMaxInputsPerMessage;

enum class MessageType : uint8_t { Hello = 1, Input = 2, Again = 3, Check = 4 };

struct HelloMessage {
    uint16_t protocol = kProtocolVersion;
    uint64_t simulationBuild = 0;
    double matchMinutes = 3.0;
};

struct InputMessage {
    uint32_t match = 0; // the match of the connection the ticks belong to (1 the first)
    uint32_t ack = 0;
    uint32_t present = 0;
    int8_t lead = 0;
    uint32_t hashTick = 0; // 0: no hash yet
    uint64_t hash = 0;
    uint32_t first = 0;
    uint8_t count = 0;
    PackedControls controls[kMaxInputsPerMessage];
};

struct AgainMessage {
    uint32_t matchNumber = 0;
};

struct CheckMessage {
    uint32_t match = 0;
    uint32_t tick = 0; // ticks run before the state hashed; > 0
    uint64_t hash = 0;
};

// Why a message was not taken.
enum class MessageProblem : uint8_t {
    None,
    Empty,
    UnknownType,
    TooShort,
    TooLong,
    BadField,     // a value no game sends (unused button bits, a hash tick off the interval, ...)
    OutOfWindow,  // ticks or acknowledgements the exchange cannot have reached
    UnknownPeer,
};

const char* problemText(MessageProblem problem);

struct Message {
    MessageType type = MessageType::Input;
    HelloMessage hello;
    InputMessage input;
    AgainMessage again;
    CheckMessage check;
};

// A message's bytes; `out` holds at least kMaxMessageBytes. Returns the size written.
size_t encodeHello(const HelloMessage& hello, unsigned char* out);
size_t encodeInput(const InputMessage& input, unsigned char* out);
size_t encodeAgain(const AgainMessage& again, unsigned char* out);
size_t encodeCheck(const CheckMessage& check, unsigned char* out);

// Checks every field that can be checked without the state of the exchange and fills
// `message`; reads nothing beyond `size` bytes and allocates nothing. A Hello of another
// protocol, of any length, is returned with only its protocol and build filled (its layout
// may differ).
MessageProblem decodeMessage(const unsigned char* data, size_t size, Message& message);

// What tells two builds of the simulation apart: the state hash of a fresh match after a
// fixed drive, so that two games that would step differently refuse to play each other.
uint64_t simulationBuild();

// One line naming what differs between this game's Hello and the other's, or "" when they can
// play each other.
std::string helloDifference(const HelloMessage& ours, const HelloMessage& theirs);
