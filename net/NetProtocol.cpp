/*
 * Turns the four message types into little-endian bytes and back. The encoders write through
 * Writer into a caller's buffer of kMaxMessageBytes and check no bounds themselves. decodeMessage
 * picks the decoder from the type byte and checks lengths before any Reader touches the bytes. It
 * then checks each field that can be judged without the exchange's state. simulationBuild and
 * helloDifference together let two games refuse each other before a match when their protocols or
 * simulations differ.
 */
#include "net/NetProtocol.h"

#include "sim/Match.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned char kMagic[4] = {'O', 'V', 'U', 'N'};
// Worked out as 1 type byte + 4 magic + 2 protocol + 8 build = 15. A protocol-2 Hello adds the
// 8-byte match minutes, which makes kHelloBytes 23.
constexpr size_t kHelloFixedBytes = 15; // type, magic, protocol, build: the same in every protocol
// A Hello asking for a longer match than this is refused as a bad field.
constexpr double kLongestMatchMinutes = 1000.0;

// Appends fields at `size`, least significant byte first; the caller's buffer must hold every byte
// written, since nothing here checks.
class Writer {
public:
    explicit Writer(unsigned char* out) : out(out) {}
    void u8(uint8_t value) { out[size++] = value; }
    void u16(uint16_t value) { little(value, 2); }
    void u32(uint32_t value) { little(value, 4); }
    void u64(uint64_t value) { little(value, 8); }
    // Sends the double's bit pattern unchanged, so the other game reads back exactly the same
    // value, NaN or infinity included; decodeHello is what refuses those.
    void f64(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u64(bits);
    }
    size_t size = 0;

private:
    // Writes the low `bytes` bytes of value in order, e.g. u16(0x1234) puts 0x34 then 0x12.
    void little(uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out[size++] = static_cast<unsigned char>(value >> (8 * i));
    }
    unsigned char* out;
};

// Reads fields from bytes whose length the caller has checked beforehand.
class Reader {
public:
    explicit Reader(const unsigned char* data) : data(data) {}
    uint8_t u8() { return data[offset++]; }
    uint16_t u16() { return static_cast<uint16_t>(little(2)); }
    uint32_t u32() { return static_cast<uint32_t>(little(4)); }
    uint64_t u64() { return little(8); }
    double f64()
    {
        const uint64_t bits = u64();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Moves past `count` bytes even when they differ, so later reads stay at their fixed offsets.
    bool bytes(const unsigned char* expected, size_t count)
    {
        const bool same = std::memcmp(data + offset, expected, count) == 0;
        offset += count;
        return same;
    }

private:
    uint64_t little(int bytes)
    {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<uint64_t>(data[offset++]) << (8 * i);
        return value;
    }
    const unsigned char* data;
    size_t offset = 0;
};

// The exact-length rule shared by the fixed-size messages: a 22-byte Hello of this protocol is
// TooShort, a 24-byte one TooLong.
MessageProblem exactSize(size_t size, size_t expected)
{
    if (size < expected)
        return MessageProblem::TooShort;
    return size > expected ? MessageProblem::TooLong : MessageProblem::None;
}

MessageProblem decodeHello(const unsigned char* data, size_t size, HelloMessage& hello)
{
    if (size < kHelloFixedBytes)
        return MessageProblem::TooShort;
    // Starts after the type byte, which decodeMessage has already matched.
    Reader in(data + 1);
    if (!in.bytes(kMagic, sizeof kMagic))
        return MessageProblem::BadField;
    hello.protocol = in.u16();
    hello.simulationBuild = in.u64();
    // Past the build, another protocol's layout is unknown, so only the first 15 bytes are read
    // and the rest, of any length, is left alone; matchMinutes keeps whatever it held.
    if (hello.protocol != kProtocolVersion)
        return MessageProblem::None; // the caller names the difference
    if (MessageProblem problem = exactSize(size, kHelloBytes); problem != MessageProblem::None)
        return problem;
    hello.matchMinutes = in.f64();
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(hello.matchMinutes > 0.0 && hello.matchMinutes <= kLongestMatchMinutes))
        return MessageProblem::BadField;
    return MessageProblem::None;
}

// The 31-byte header is known to be there before it is read; the controls are read only after
// count and the exact length have been checked, so no read goes past `size`.
MessageProblem decodeInput(const unsigned char* data, size_t size, InputMessage& input)
{
    if (size < kInputHeaderBytes)
        return MessageProblem::TooShort;
    Reader in(data + 1);
    input.match = in.u32();
    input.ack = in.u32();
    input.present = in.u32();
    input.lead = static_cast<int8_t>(in.u8());
    input.hashTick = in.u32();
    input.hash = in.u64();
    input.first = in.u32();
    input.count = in.u8();
    // Count is checked before the length so that the expected size cannot exceed kMaxMessageBytes:
    // with count 2 the message must be exactly 31 + 6 = 37 bytes.
    if (input.count > kMaxInputsPerMessage)
        return MessageProblem::BadField;
    if (MessageProblem problem = exactSize(size, kInputHeaderBytes + 3u * input.count);
        problem != MessageProblem::None)
        return problem;
    // A hash tick of 0, meaning no hash yet, passes because 0 is a multiple of any interval.
    if (input.hashTick % kReplayHashInterval != 0)
        return MessageProblem::BadField;
    // Every tick a message names fits the longest recording, so no sum below can wrap.
    if (input.ack > kMaxReplayTicks || input.present > kMaxReplayTicks || input.hashTick > kMaxReplayTicks ||
        input.first > kMaxReplayTicks)
        return MessageProblem::OutOfWindow;
    for (int i = 0; i < input.count; ++i) {
        PackedControls& controls = input.controls[i];
        controls.throttle = static_cast<int8_t>(in.u8());
        controls.steer = static_cast<int8_t>(in.u8());
        controls.buttons = in.u8();
        // -128 is no quantised value, bits the game never sets make a different controls' bytes,
        // and a ball command would let one player move the ball in both games.
        if (controls.throttle == -128 || controls.steer == -128 || (controls.buttons & ~kOnlineButtons) != 0)
            return MessageProblem::BadField;
    }
    return MessageProblem::None;
}

}

const char* problemText(MessageProblem problem)
{
    switch (problem) {
    case MessageProblem::None: return "none";
    case MessageProblem::Empty: return "empty";
    case MessageProblem::UnknownType: return "unknown type";
    case MessageProblem::TooShort: return "too short";
    case MessageProblem::TooLong: return "too long";
    case MessageProblem::BadField: return "bad field";
    case MessageProblem::OutOfWindow: return "out of the window of ticks";
    case MessageProblem::UnknownPeer: return "unknown peer";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

size_t encodeHello(const HelloMessage& hello, unsigned char* out)
{
    Writer w(out);
    w.u8(static_cast<uint8_t>(MessageType::Hello));
    for (unsigned char c : kMagic)
        w.u8(c);
    w.u16(hello.protocol);
    w.u64(hello.simulationBuild);
    w.f64(hello.matchMinutes);
    return w.size;
}

size_t encodeInput(const InputMessage& input, unsigned char* out)
{
    Writer w(out);
    w.u8(static_cast<uint8_t>(MessageType::Input));
    w.u32(input.match);
    w.u32(input.ack);
    w.u32(input.present);
    w.u8(static_cast<uint8_t>(input.lead));
    w.u32(input.hashTick);
    w.u64(input.hash);
    w.u32(input.first);
    w.u8(input.count);
    // The loop stops at kMaxInputsPerMessage so it never reads past the controls array.
    for (int i = 0; i < input.count && i < kMaxInputsPerMessage; ++i) {
        w.u8(static_cast<uint8_t>(input.controls[i].throttle));
        w.u8(static_cast<uint8_t>(input.controls[i].steer));
        w.u8(input.controls[i].buttons);
    }
    return w.size;
}

size_t encodeAgain(const AgainMessage& again, unsigned char* out)
{
    Writer w(out);
    w.u8(static_cast<uint8_t>(MessageType::Again));
    w.u32(again.matchNumber);
    return w.size;
}

size_t encodeCheck(const CheckMessage& check, unsigned char* out)
{
    Writer w(out);
    w.u8(static_cast<uint8_t>(MessageType::Check));
    w.u32(check.match);
    w.u32(check.tick);
    w.u64(check.hash);
    return w.size;
}

// message.type is set before any length check, so a caller can tell which kind of message was
// refused.
MessageProblem decodeMessage(const unsigned char* data, size_t size, Message& message)
{
    if (size == 0)
        return MessageProblem::Empty;
    // A Hello is looked at before its length: a later protocol's may be longer than any of ours.
    if (data[0] == static_cast<uint8_t>(MessageType::Hello)) {
        message.type = MessageType::Hello;
        return decodeHello(data, size, message.hello);
    }
    // Every other type fits in kMaxMessageBytes, 31 + 3 × 64 = 223, so anything longer is refused
    // before its fields are read.
    if (size > kMaxMessageBytes)
        return MessageProblem::TooLong;
    switch (data[0]) {
    case static_cast<uint8_t>(MessageType::Input):
        message.type = MessageType::Input;
        return decodeInput(data, size, message.input);
    case static_cast<uint8_t>(MessageType::Again): {
        message.type = MessageType::Again;
        if (MessageProblem problem = exactSize(size, kAgainBytes); problem != MessageProblem::None)
            return problem;
        message.again.matchNumber = Reader(data + 1).u32();
        return MessageProblem::None;
    }
    case static_cast<uint8_t>(MessageType::Check): {
        message.type = MessageType::Check;
        if (MessageProblem problem = exactSize(size, kCheckBytes); problem != MessageProblem::None)
            return problem;
        Reader in(data + 1);
        message.check.match = in.u32();
        message.check.tick = in.u32();
        message.check.hash = in.u64();
        // The hashed state follows the named tick, so tick 0 is not a tick any game sends.
        if (message.check.tick == 0 || message.check.tick > kMaxReplayTicks)
            return MessageProblem::OutOfWindow;
        return MessageProblem::None;
    }
    default: return MessageProblem::UnknownType;
    }
}

// The value comes from running the simulation itself, so any change in its results changes the
// value.
uint64_t simulationBuild()
{
    // The kick-off, then a few seconds of driving, turning, jumping and boosting: enough for
    // the forces, contacts and rules of two builds to part if they differ at all.
    Match match;
    for (int t = 0; t < 8 * kTicksPerSecond; ++t) {
        CarControls blue, red;
        blue.throttle = 1.0f;
        // Blue's steering switches between 0.5 and -0.25 every 40 ticks and it boosts on 3 of
        // every 7 ticks; red drives forward for 60 ticks and backward for 30 in each 90 and jumps
        // on every 50th tick, tick 0 included.
        blue.steer = (t / 40) % 2 ? 0.5f : -0.25f;
        blue.boost = t % 7 < 3;
        red.throttle = t % 90 < 60 ? 1.0f : -1.0f;
        red.jump = t % 50 == 0;
        match.tick(blue, red);
    }
    return match.stateHash();
}

std::string helloDifference(const HelloMessage& ours, const HelloMessage& theirs)
{
    // Protocol is compared first, since with another protocol the build field's meaning is not
    // known; match minutes are not compared here.
    if (theirs.protocol != ours.protocol)
        return "Refused: the other player's game speaks network protocol " + std::to_string(theirs.protocol) +
               ", this one " + std::to_string(ours.protocol);
    if (theirs.simulationBuild != ours.simulationBuild)
        return "Refused: the other player's game has simulation build " + hashText(theirs.simulationBuild) +
               ", this one " + hashText(ours.simulationBuild);
    return "";
}
