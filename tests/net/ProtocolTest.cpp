/*
 * Checks the network message codec: every message type survives encoding and decoding,
 * decodeMessage sorts each kind of bad input into its MessageProblem, and helloDifference names a
 * protocol or build mismatch. Input messages come from sampleInput, which puts distinct values in
 * each field, and from bytesOf, which encodes into a buffer of the largest message size and trims
 * it to the returned length. The malformed cases edit single bytes of a good encoding, so their
 * offsets follow the layout that encodeInput and encodeHello write.
 */
#include "net/NetProtocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<unsigned char> bytesOf(const InputMessage& input)
{
    std::vector<unsigned char> bytes(kMaxMessageBytes);
    bytes.resize(encodeInput(input, bytes.data()));
    return bytes;
}

InputMessage sampleInput(uint8_t count)
{
    InputMessage input;
    input.match = 3;
    input.ack = 130;
    input.present = 128;
    // The lead is negative so the round trip shows that a signed field keeps its sign.
    input.lead = -3;
    input.hashTick = 120;
    input.hash = 0x0123456789abcdefull;
    input.first = 125;
    input.count = count;
    for (int i = 0; i < count; ++i)
        input.controls[i] = {static_cast<int8_t>(127 - i), static_cast<int8_t>(-i), static_cast<uint8_t>(i & 0x7)};
    return input;
}

}

TEST(NetProtocol, MessagesComeBackAsTheyWereSent)
{
    // Zero controls, one control and the largest number of controls are tried; the size check
    // shows each control takes three bytes after a fixed header.
    for (uint8_t count : {uint8_t{0}, uint8_t{1}, uint8_t{kMaxInputsPerMessage}}) {
        const InputMessage sent = sampleInput(count);
        const std::vector<unsigned char> bytes = bytesOf(sent);
        EXPECT_EQ(bytes.size(), kInputHeaderBytes + 3u * count);
        Message got;
        ASSERT_EQ(decodeMessage(bytes.data(), bytes.size(), got), MessageProblem::None) << int(count);
        ASSERT_EQ(got.type, MessageType::Input);
        EXPECT_EQ(got.input.match, sent.match);
        EXPECT_EQ(got.input.ack, sent.ack);
        EXPECT_EQ(got.input.present, sent.present);
        EXPECT_EQ(got.input.lead, sent.lead);
        EXPECT_EQ(got.input.hashTick, sent.hashTick);
        EXPECT_EQ(got.input.hash, sent.hash);
        EXPECT_EQ(got.input.first, sent.first);
        ASSERT_EQ(got.input.count, count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(got.input.controls[i], sent.controls[i]) << i;
    }

    HelloMessage hello;
    hello.simulationBuild = 0xfeedull;
    hello.matchMinutes = 4.5;
    unsigned char bytes[kMaxMessageBytes];
    const size_t size = encodeHello(hello, bytes);
    EXPECT_EQ(size, kHelloBytes);
    Message got;
    ASSERT_EQ(decodeMessage(bytes, size, got), MessageProblem::None);
    EXPECT_EQ(got.type, MessageType::Hello);
    EXPECT_EQ(got.hello.simulationBuild, 0xfeedull);
    EXPECT_EQ(got.hello.matchMinutes, 4.5);
    // An empty difference means the two Hellos agree.
    EXPECT_EQ(helloDifference(hello, got.hello), "");

    // The same buffer is reused: encodeAgain writes into it before decodeMessage reads it, and its
    // return value is the length decoded.
    ASSERT_EQ(decodeMessage(bytes, encodeAgain({7}, bytes), got), MessageProblem::None);
    EXPECT_EQ(got.type, MessageType::Again);
    EXPECT_EQ(got.again.matchNumber, 7u);

    ASSERT_EQ(decodeMessage(bytes, encodeCheck({2, 1234, 0xfeedfacecafebeefull}, bytes), got), MessageProblem::None);
    ASSERT_EQ(got.type, MessageType::Check);
    EXPECT_EQ(got.check.match, 2u);
    EXPECT_EQ(got.check.tick, 1234u);
    EXPECT_EQ(got.check.hash, 0xfeedfacecafebeefull);
}

// Every field a game would never send is refused, and so is every wrong length.
TEST(NetProtocol, MalformedMessagesAreRefused)
{
    // Two controls give the byte edits below a first control to alter and a second control to cut
    // off.
    const std::vector<unsigned char> good = bytesOf(sampleInput(2));
    unsigned char hello[kMaxMessageBytes];
    encodeHello({}, hello);
    struct Case {
        std::vector<unsigned char> bytes;
        MessageProblem problem;
        const char* why;
    };
    auto changed = [](std::vector<unsigned char> bytes, size_t at, unsigned char value) {
        bytes[at] = value;
        return bytes;
    };
    auto resized = [](std::vector<unsigned char> bytes, size_t size) {
        bytes.resize(size, 0);
        return bytes;
    };
    std::vector<unsigned char> helloBytes(hello, hello + kHelloBytes);
    std::vector<unsigned char> nanMinutes = helloBytes;
    const double nan = std::nan("");
    // According to the case label, offset 15 holds the match length as a double, and a NaN there
    // must be refused.
    std::memcpy(nanMinutes.data() + 15, &nan, 8);
    // According to the labels, byte 8 holds the acknowledged tick, byte 14 the hash tick, byte 29
    // the first tick, byte 30 the control count and bytes 31 to 33 the first control. The first
    // byte is the message type, with 3 for Again and 4 for Check.
    const Case cases[] = {
        // bytes                                          problem                         why
        {{},                                              MessageProblem::Empty,          "nothing at all"},
        {{9},                                             MessageProblem::UnknownType,    "a type no game sends"},
        {{0, 1, 2},                                       MessageProblem::UnknownType,    "type 0"},
        {resized(good, good.size() - 1),                  MessageProblem::TooShort,       "last control cut off"},
        {resized(good, 10),                               MessageProblem::TooShort,       "header cut off"},
        {resized(good, good.size() + 1),                  MessageProblem::TooLong,        "a byte after the controls"},
        {resized(good, kMaxMessageBytes + 1),             MessageProblem::TooLong,        "beyond any message"},
        {changed(good, 30, kMaxInputsPerMessage + 1),     MessageProblem::BadField,       "more controls than a message carries"},
        {changed(good, 31, 0x80),                         MessageProblem::BadField,       "throttle -128"},
        {changed(good, 33, 0x20),                         MessageProblem::BadField,       "a button bit no game sets"},
        {changed(good, 33, 1 << kBallCommandShift),       MessageProblem::BadField,       "a ball command"},
        {changed(good, 14, 121),                          MessageProblem::BadField,       "hash tick off the interval"},
        {changed(good, 8, 0xff),                          MessageProblem::OutOfWindow,    "acknowledges beyond any match"},
        {changed(good, 29, 0xff),                         MessageProblem::OutOfWindow,    "first tick beyond any match"},
        {resized(helloBytes, 10),                         MessageProblem::TooShort,       "Hello without its versions"},
        {resized(helloBytes, kHelloBytes - 1),            MessageProblem::TooShort,       "Hello without its length"},
        {changed(helloBytes, 1, 'X'),                     MessageProblem::BadField,       "not our magic"},
        {nanMinutes,                                      MessageProblem::BadField,       "a match length that is no number"},
        {{3, 1, 0, 0},                                    MessageProblem::TooShort,       "Again cut off"},
        {{4, 1, 0, 0, 0, 0, 0, 0, 0},                     MessageProblem::TooShort,       "Check cut off"},
        {resized({4, 1, 0, 0, 0}, kCheckBytes),           MessageProblem::OutOfWindow,    "a Check of tick 0"},
    };
    for (const Case& c : cases) {
        Message message;
        EXPECT_EQ(decodeMessage(c.bytes.data(), c.bytes.size(), message), c.problem) << c.why;
    }
}

// A game of another protocol is still told apart by the first fields of its Hello, whatever
// follows them, and the one line names the difference.
TEST(NetProtocol, AnotherProtocolOrBuildIsNamed)
{
    HelloMessage ours;
    ours.simulationBuild = 0x1111;
    HelloMessage other = ours;
    other.protocol = kProtocolVersion + 1;
    // A later protocol may well carry more, even more than any message of ours.
    for (size_t extra : {size_t{1}, kMaxMessageBytes}) {
        std::vector<unsigned char> bytes(kHelloBytes + extra, 42);
        encodeHello(other, bytes.data());
        Message got;
        ASSERT_EQ(decodeMessage(bytes.data(), bytes.size(), got), MessageProblem::None) << extra;
        EXPECT_EQ(helloDifference(ours, got.hello),
                  "Refused: the other player's game speaks network protocol 3, this one 2");
    }

    // Only the build differs now, so the line must name the builds, both shown as sixteen hex
    // digits.
    other = ours;
    other.simulationBuild = 0x2222;
    EXPECT_EQ(helloDifference(ours, other),
              "Refused: the other player's game has simulation build 0000000000002222, this one 0000000000001111");
    // Two calls must give the same fingerprint, so it rests on nothing that changes between calls.
    EXPECT_EQ(simulationBuild(), simulationBuild()); // the same build, the same fingerprint
}
