/*
 * Runs the serial packet receiver and the command senders against an in-memory port and a
 * simulated clock, then checks the result code, the count, the bytes sent back and the dialogs
 * shown. A test first feeds the port or installs a handler that reacts to what the PC sends, and
 * queues its dialog answers, because each call runs to its end before the test gets control back.
 * The link works on the fixture's own state, dialogs, clock and port, so tests steer it and read
 * its effects through those. The two code-to-number functions at the end need no link and are
 * checked alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "comms/SerialLink.h"
#include "core/ProgramState.h"
#include "support/FakeSerialPort.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::boxPacket;

struct LinkFixture : ::testing::Test {
    ProgramState s;
    test::FakeServices fx;
    test::FakeSerialPort port;
    // Built from the members above, so it must stay declared after them: members are initialised
    // in the order of declaration.
    SerialLink link{s, fx.dialogs, fx.clock, port};
    PacketBuffer buf{};
    // Starts at a value no good packet gives, so a count that was never set shows up; the fault
    // log of the vanished port prints this -1.
    int count = -1;

    // Takes numbers rather than a literal because packets hold zero bytes, at which a string made
    // from a plain literal would end.
    std::string bytes(std::initializer_list<int> b)
    {
        std::string out;
        for (int v : b) out += static_cast<char>(v);
        return out;
    }
    // The box sends `first`, then each following reply after each byte the
    // PC answers with (ACK or NAK).
    void script(std::vector<std::string> replies)
    {
        port.feed(replies.front());
        auto rest = std::make_shared<std::deque<std::string>>(replies.begin() + 1, replies.end());
        // The handler outlives this call, so the remaining replies sit behind a shared pointer
        // that it keeps alive and shortens by one at each ACK or NAK. Once they run out the box
        // stays silent.
        port.box = [rest](test::FakeSerialPort& p, uint8_t b) {
            if ((b == kACK || b == kNAK) && !rest->empty()) {
                p.feed(rest->front());
                rest->pop_front();
            }
        };
    }
};

TEST_F(LinkFixture, PacketTable)
{
    struct Case {
        const char* name;
        std::vector<std::string> wire;
        long mode;
        int result;
        int count;
        std::string sent;
    };
    std::string big(513, '\0');
    // Steps of 7 run through all 256 byte values, so the data also contain the start and control
    // bytes, which must be taken as plain data here.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    // A packet is 2, length low, length high, the data and a check byte that brings the data sum
    // to a multiple of 256: 1 + 2 + 3 + 250 = 256, while 251 gives 257 and a NAK. The count is the
    // index of the last data byte, so three bytes give 2 and 513 give 512.
    const Case cases[] = {
        {"good packet", {bytes({2, 3, 0, 1, 2, 3, 250})}, 0, kRcvGood, 2, bytes({kACK})},
        {"bad sum is asked again", {bytes({2, 3, 0, 1, 2, 3, 251}), bytes({2, 3, 0, 1, 2, 3, 250})}, 0, kRcvGood, 2,
         bytes({kNAK, kACK})},
        {"length high 5 is refused without counting", {bytes({2, 3, 5}), bytes({2, 1, 0, 9, 247})}, 0, kRcvGood, 0,
         bytes({kNAK, kACK})},
        {"513 data bytes", {boxPacket(big)}, 0, kRcvGood, 512, bytes({kACK})},
        {"514 data bytes are refused", {boxPacket(big + "x"), bytes({2, 1, 0, 9, 247})}, 0, kRcvGood, 0,
         bytes({kNAK, kACK})},
        {"length low 2 is skipped", {bytes({2, 2, 3, 0, 1, 2, 3, 250})}, 0, kRcvGood, 2, bytes({kACK})},
        {"short form", {bytes({2, 7, 1, 2, 3, 250})}, 2, kRcvGood, 2, bytes({kACK})},
        {"garbage before the packet", {bytes({0, 99, 255, 2, 3, 0, 1, 2, 3, 250})}, 0, kRcvGood, 2, bytes({kACK})},
    };
    // The cases share one port and link, so what was sent and the count are reset for each;
    // script() replaces the previous case's handler.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.sent.clear();
        count = -1;
        script(c.wire);
        EXPECT_EQ(RcvPacket(link, buf, count, c.mode), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(port.sent, c.sent);
        if (c.count == 512) {
            EXPECT_EQ(buf[512], static_cast<uint8_t>(big[512]));
        }
    }
    EXPECT_TRUE(fx.dialogs.shown.empty());
}

TEST_F(LinkFixture, SynIsEchoedOnTheFirstAndEveryTwentiethAndAfterOtherBytes)
{
    // The run of 25 gives two echoes. The 7 breaks the run, so the SYN after it counts as a first
    // one and is echoed too; the ACK belongs to the packet.
    std::string wire(25, static_cast<char>(kSYN));
    wire += bytes({7, kSYN});
    wire += bytes({2, 3, 0, 1, 2, 3, 250});
    port.feed(wire);
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvGood);
    EXPECT_EQ(port.sent, bytes({kSYN, kSYN, kSYN, kACK}));
}

TEST_F(LinkFixture, SilentBoxIsGivenUpAfterElevenAttemptsNotFilledWithZeros)
{
    const double start = fx.clock.seconds;
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvGaveUp);
    // Eleven attempts give ten NAKs, since the last one gives up without asking again.
    EXPECT_EQ(port.sent, std::string(10, static_cast<char>(kNAK)));
    EXPECT_GE(fx.clock.seconds - start, 11 * kPacketStartWait);
    EXPECT_EQ(buf[0], 0);   // nothing stands in for the data
}

TEST_F(LinkFixture, AckNakNakThenThreeSilentAttemptsGiveUp)
{
    // After these three bytes the receiver gives up much sooner than on a box silent from the
    // start: two NAKs go out instead of ten.
    port.feed(bytes({kACK, kNAK, kNAK}));
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvGaveUp);
    EXPECT_EQ(port.sent, std::string(2, static_cast<char>(kNAK)));
}

TEST_F(LinkFixture, CutOffPacketTimesOutInsteadOfHanging)
{
    // The length arrives, then 3 of 20 data bytes and nothing more.
    port.feed(bytes({2, 20, 0, 1, 2, 3}));
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvGaveUp);
    // A cut-off length is no better.
    port.sent.clear();
    port.feed(bytes({2, 20}));
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvGaveUp);
}

TEST_F(LinkFixture, AbortRequestAsksAndResynchronises)
{
    s.flags.AbortRequest = 1;
    // Answers are queued before the call, as the dialog opens and is answered inside it.
    fx.dialogs.answer(MsgAnswer::Yes);
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvAborted);
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "Stop downloading data ?");
    EXPECT_EQ(fx.dialogs.shown[0].title, "Abort Downloading ?");
    EXPECT_EQ(port.sent, bytes({kResyncByte}));

    // No: the request is cleared and the packet is received.
    s.flags.AbortRequest = 1;
    fx.dialogs.answer(MsgAnswer::No);
    port.feed(bytes({2, 3, 0, 1, 2, 3, 250}));
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvGood);
    EXPECT_EQ(s.flags.AbortRequest, 0);
}

TEST_F(LinkFixture, EventLoopRunsOnceATickNotPerByte)
{
    // A whole packet of 513 bytes within one tick: the event loop runs
    // once, while the abort request is still looked at for every byte.
    std::string big(513, '\1');
    // The simulated clock is not moved while these bytes are read, so they all fall within one
    // tick.
    port.feed(test::boxPacket(big));
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvGood);
    EXPECT_EQ(fx.clock.yields, 1);
    // A tick later it runs again.
    fx.clock.seconds += 0.01;
    port.feed(test::boxPacket(big));
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvGood);
    EXPECT_EQ(fx.clock.yields, 2);
    // The clock has not been moved on since the second packet, so the request must be noticed
    // without waiting for the event loop's next turn.
    s.flags.AbortRequest = 1;
    fx.dialogs.answer(MsgAnswer::Yes);
    port.feed(test::boxPacket(big));
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvAborted);
}

TEST_F(LinkFixture, VanishedPortReportsTheFaultAndAborts)
{
    port.vanished = true;
    // The answers are used in the order the dialogs come: two messages to acknowledge, then the
    // question whether to abort, whose Yes leaves AbortRequest set.
    fx.dialogs.answer(MsgAnswer::OK);
    fx.dialogs.answer(MsgAnswer::OK);
    fx.dialogs.answer(MsgAnswer::Yes);
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvAborted);
    const auto t = fx.dialogs.texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], "RcvPacketEr: Err =  68  Erl =  2");
    EXPECT_EQ(t[2], "An error ( 68) has occurred during downloading data.  Do you want to abort downloading ?");
    EXPECT_EQ(s.comms.ErrCount, 1);
    EXPECT_EQ(s.comms.CommErrorLog, "Err= 68  Erl= 2  ByteCnt%= 0  Cnt%=-1\r");
    EXPECT_EQ(s.flags.AbortRequest, 1);
}

TEST_F(LinkFixture, DemoReadingsReturnAtOnce)
{
    s.comms.ShowDemoReadings = 1;
    // A marker that must survive: the demo path reports a good packet without writing to the
    // buffer.
    buf[0] = 77;
    EXPECT_EQ(RcvPacket(link, buf, count, 0), kRcvGood);
    EXPECT_EQ(buf[0], 77);
    int code = 226;
    // Filled beforehand so that the empty result proves the call cleared it.
    std::string reply = "x";
    SendCommandByte(link, code, reply, 1);
    EXPECT_EQ(reply, "");
}

TEST_F(LinkFixture, CommandByteCollectsItsReplyOrTimesOut)
{
    // Bytes left over from before the command must not end up in its reply.
    port.feed("stale");
    port.box = [](test::FakeSerialPort& p, uint8_t b) {
        // Four bytes come back where three are asked for; the reply must stop at three.
        if (b == 230) p.feed("\x01\x02\x03\x04");
    };
    int code = 230;
    std::string reply;
    SendCommandByte(link, code, reply, 3);
    EXPECT_EQ(reply, "\x01\x02\x03");
    EXPECT_EQ(port.sent, "\xE6");

    code = 231;   // no answer
    const double start = fx.clock.seconds;
    SendCommandByte(link, code, reply, 1);
    // The reply still held the three bytes of the first command, so a time-out has to clear it.
    EXPECT_EQ(reply, "");
    EXPECT_GE(fx.clock.seconds - start, kReplyWait);
}

// A clock whose time of day wraps at midnight, as the real one does; a wait
// that runs on past a full hour has missed the wrap (it would wait a day).
struct MidnightClock : test::FakeClock {
    // Adds up the waits apart from the time of day, which the test sets back before each call.
    double elapsed = 0;
    // The running seconds pass 86400 while the time of day starts again: 86400.05 reads as 0.05.
    double secondsSinceMidnight() override { return std::fmod(seconds, 86400.0); }
    void Delay(double s, const std::function<bool()>& stop) override
    {
        test::FakeClock::Delay(s, stop);
        elapsed += s;
        // Throwing turns a wait that would go on through a simulated day into a failed test.
        if (elapsed > 3600) throw std::runtime_error("the wait ran past midnight");
    }
};

TEST_F(LinkFixture, WaitsThatRunAcrossMidnightEndThere)
{
    MidnightClock clock;
    // The fixture's link is tied to the ordinary clock, so this test needs its own on the same
    // port.
    SerialLink late{s, fx.dialogs, clock, port};
    // A reply wait, a packet wait and the quit command's waits, each started
    // a moment before midnight on a silent box.
    clock.seconds = 86400 - 0.05;
    int code = 231;
    std::string reply;
    SendCommandByte(late, code, reply, 1);
    // Less than one full wait, because the wait is cut short at the wrap instead of carried over
    // it.
    EXPECT_LT(clock.elapsed, kReplyWait);
    clock.seconds = 86400 - 0.05;
    clock.elapsed = 0;
    EXPECT_EQ(RcvPacket(late, buf, count, 0), kRcvGaveUp);
    // Only the attempt that meets midnight is shortened, which is enough to bring the total below
    // eleven full waits.
    EXPECT_LT(clock.elapsed, 11 * kPacketStartWait);
    clock.seconds = 86400 - 0.05;
    clock.elapsed = 0;
    SendQuitCommand(late);
    EXPECT_LT(clock.elapsed, 2 * kReplyWait);
}

TEST_F(LinkFixture, ResyncEndsOnSynThenResyncByte)
{
    port.feed(bytes({5, kSYN, kResyncByte, 9}));
    ResyncLink(link);
    EXPECT_EQ(port.sent, bytes({kResyncByte}));
    // The 5 is skipped and the pair ends the resync, so the 9 behind it stays in the port for the
    // next reader.
    EXPECT_EQ(port.waiting(), 1u);
}

TEST(CodeTables, SegmentsAndRateDivisors)
{
    // Indexed by the code: code 2 gives 2 segments and divisor 4. Codes below zero get the same
    // values as the highest ones, 1 and 20.
    const int segments[] = {8, 4, 2, 1, 1, 1};
    const int divisors[] = {1, 2, 4, 8, 20, 20};
    for (int code = 0; code <= 5; ++code) {
        EXPECT_EQ(SegmentsFromCode(code), segments[code]) << code;
        EXPECT_EQ(RateDivisorFromCode(code), divisors[code]) << code;
    }
    EXPECT_EQ(SegmentsFromCode(-1), 1);
    EXPECT_EQ(RateDivisorFromCode(-1), 20);
}

} // namespace
} // namespace zl
