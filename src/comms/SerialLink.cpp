/*
 * Moves bytes between the program and a logger box: single commands with a counted reply,
 * checksummed packets, resynchronising and the quit command. RcvPacket hands its work to a
 * PacketReader, which repeats attempts and answers ACK or NAK until a packet is good, the user
 * aborts or it gives up. The waits for commands and packets look for an abort request between
 * polls, and a confirmed abort resynchronises the link before returning. The port's input length
 * is shared state: 0 is set to empty the buffer, 1 to read byte by byte, so each routine sets what
 * it needs.
 */
#include "comms/SerialLink.h"

#include <vector>

#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

// A pause between polls of the port: lets the event loop run without
// spinning the processor.
constexpr double kPollPause = 0.002;

// How often the event loop runs while bytes keep coming (a click on the
// download window's Abort is seen within it).
constexpr double kYieldTick = 0.01;

// Asks about a pending abort request, after letting the event loop run
// once a tick. True when the user chose to abort (the link is then
// resynchronised).
bool abortChosen(SerialLink& link)
{
    const double now = link.clock.secondsSinceMidnight();
    // A negative lastYield means no yield has happened yet; a clock reading below it means
    // midnight passed. Both force a yield, since otherwise the loop could go without one for long.
    if (link.lastYield < 0 || now - link.lastYield >= kYieldTick || now < link.lastYield) {
        link.clock.yield();
        link.lastYield = now;
    }
    if (link.s.flags.AbortRequest <= 0) return false;
    if (link.dialogs.message("Stop downloading data ?", MsgButtons::YesNo, MsgIcon::Question,
                             "Abort Downloading ?") == MsgAnswer::Yes) {
        ResyncLink(link);
        return true;
    }
    // A declined abort must clear the request, or the question would return at the next poll.
    link.s.flags.AbortRequest = 0;
    return false;
}

// True while less than `limit` seconds passed since `start` and midnight
// did not pass.
bool within(SerialLink& link, double start, double limit)
{
    const double d = secondsSince(start, link.clock.secondsSinceMidnight());
    return d >= 0 && d <= limit;
}

// The cast to unsigned keeps a byte of 255 apart from -1, which means that nothing was waiting.
int readOneByte(SerialPort& port)
{
    const std::string b = port.input();
    return b.empty() ? -1 : static_cast<uint8_t>(b[0]);
}

// The packet receiver of one call.
class PacketReader {
public:
    PacketReader(SerialLink& link, PacketBuffer& buffer, int& count, long mode)
        : link_(link), port_(link.port), buffer_(buffer), count_(count), mode_(mode)
    {
    }

    // Failures add up over the whole call. A failure before the length is known leaves
    // packetLength_ at 0 and so counts as a small packet; from length 10 up, the number of
    // failures alone never ends the loop.
    int run()
    {
        port_.setInputLen(1);
        for (;;) {
            const Step r = attempt();
            if (r == Step::Good) return kRcvGood;
            if (r == Step::Aborted) return kRcvAborted;
            if (r == Step::Retry) continue;
            // A failed attempt.
            ++failed_;
            DiscardInput(port_);
            const bool smallPacket = packetLength_ < 10;
            // True only if these three are all the bytes gathered in the call so far, since
            // leading_ is not cleared between attempts.
            const bool ackNakNak = leading_ == std::vector<uint8_t>{kACK, kNAK, kNAK};
            if (smallPacket && (failed_ >= kPacketGiveUpAttempts || (failed_ == 3 && ackNakNak)))
                return kRcvGaveUp;
            send(kNAK);
        }
    }

private:
    enum class Step { Good, Aborted, Failed, Retry };

    void send(uint8_t b) { port_.output(std::string(1, static_cast<char>(b))); }

    // A port fault: counted and logged; the user decides whether to abort.
    // Returns true for abort.
    bool fault(int step)
    {
        const int f = port_.fault();
        port_.clearFault();
        ++link_.s.comms.ErrCount;
        // Only the first five faults of a call reach the log, which keeps a failing port from
        // filling it; ErrCount still counts them all.
        if (++faultsThisCall_ <= 5)
            link_.s.comms.CommErrorLog += "Err=" + Str(static_cast<long long>(f)) + "  Erl=" +
                                          Str(static_cast<long long>(step)) + "  ByteCnt%=" +
                                          Str(static_cast<long long>(byteCount_)) + "  Cnt%=" +
                                          Str(static_cast<long long>(count_)) + "\r";
        link_.dialogs.message("RcvPacketEr: Err = " + Str(static_cast<long long>(f)) + "  Erl = " +
                                  Str(static_cast<long long>(step)),
                              MsgButtons::OK, MsgIcon::Exclamation);
        link_.dialogs.message("ByteCnt = " + Str(static_cast<long long>(byteCount_)) + "  L0 = " +
                                  Str(static_cast<long long>(l0_)) + "  L1 = " + Str(static_cast<long long>(l1_)) +
                                  "  Mode = " + Str(static_cast<long long>(mode_)) + "  Last = " +
                                  Str(static_cast<long long>(lastChar_)),
                              MsgButtons::OK, MsgIcon::Exclamation);
        return askAbort(Str(static_cast<long long>(f)));
    }

    bool askAbort(const std::string& what)
    {
        if (link_.dialogs.message("An error (" + what + ") has occurred during downloading data.  Do you want to abort downloading ?",
                                  MsgButtons::YesNo, MsgIcon::Question, "Abort Downloading ?") == MsgAnswer::Yes) {
            // Set here because a fault can lead to an abort without any earlier request, and code
            // that looks at the flag must see one.
            link_.s.flags.AbortRequest = 1;
            ResyncLink(link_);
            return true;
        }
        link_.s.flags.AbortRequest = 0;
        return false;
    }

    // One byte within `limit` seconds of now: the byte, -1 on time-out,
    // -2 on abort, -3 on a fault the user did not abort on.
    int byteWithin(double limit, int step)
    {
        const double start = link_.clock.secondsSinceMidnight();
        for (;;) {
            if (abortChosen(link_)) return -2;
            const int b = readOneByte(port_);
            if (port_.fault()) return fault(step) ? -2 : -3;
            if (b >= 0) {
                lastChar_ = b;
                return b;
            }
            if (!within(link_, start, limit)) return -1;
            link_.clock.Delay(kPollPause);
        }
    }

    // Runs one try: leading bytes up to STX, the length, then data with checksum. Retry is used
    // for an oversized length alone and is not counted as a failure.
    Step attempt()
    {
        packetLength_ = 0;
        double t0 = link_.clock.secondsSinceMidnight();
        // The first byte.
        for (;;) {
            if (abortChosen(link_)) return Step::Aborted;
            // In demo mode this reports Good without touching the buffer or the count.
            if (link_.s.comms.ShowDemoReadings == 1) return Step::Good;
            const int b = readOneByte(port_);
            if (port_.fault()) return fault(2) ? Step::Aborted : Step::Failed;
            if (b < 0) {
                if (!within(link_, t0, kPacketStartWait)) return Step::Failed;
                link_.clock.Delay(kPollPause);
                continue;
            }
            lastChar_ = b;
            leading_.push_back(static_cast<uint8_t>(b));
            if (b == kSTX) break;
            if (b == kSYN) {
                // Answers the 1st, 21st and 41st SYN of a run and so on, rather than each one.
                if (synRun_ % 20 == 0) send(kSYN);
                ++synRun_;
            } else {
                synRun_ = 0;
            }
            // Restarted by each leading byte, so kPacketStartWait limits the silence between bytes
            // and not the whole lead-in.
            t0 = link_.clock.secondsSinceMidnight();
        }

        // The length (normal form) or the byte after STX (short form); a 2
        // is never taken as a length byte.
        int b;
        do {
            b = byteWithin(kReplyWait, 3);
        } while (b == kSTX);
        if (b == -2) return Step::Aborted;
        if (b < 0) return Step::Failed;
        l0_ = b;
        int n = 3;
        if (mode_ != 2) {
            b = byteWithin(kReplyWait, 4);
            if (b == -2) return Step::Aborted;
            if (b < 0) return Step::Failed;
            l1_ = b;
            if (!within(link_, t0, kPacketAbortAsk))
                return askAbort("timeout error") ? Step::Aborted : Step::Failed;
            // The low byte comes first: l0_ 4 and l1_ 1 give 260. A high byte of 5 or more is
            // taken as no real length and replaced by 10000 for the size test below.
            n = l1_ < 5 ? l0_ + 256 * l1_ : 10000;
            if (n - 1 > kMaxPacketData - 1) {
                DiscardInput(port_);
                send(kNAK);
                return Step::Retry;
            }
        }
        packetLength_ = n;

        // The data and the checksum.
        unsigned sum = 0;
        // Reads n + 1 bytes, the checksum last: with n = 3 they fill indexes 0 to 3, and count_
        // becomes 2.
        for (byteCount_ = 0; byteCount_ <= n; ++byteCount_) {
            b = byteWithin(kReplyWait, 6);
            if (b == -2) return Step::Aborted;
            if (b < 0) return Step::Failed;
            buffer_[static_cast<size_t>(byteCount_)] = static_cast<uint8_t>(b);
            link_.s.comms.ByteKeep = byteCount_;
            sum += static_cast<unsigned>(b);
        }
        // The checksum byte must bring the sum to a multiple of 256: data of 1, 2 and 3 needs 250.
        if (sum % 256 != 0) return Step::Failed;
        send(kACK);
        count_ = n - 1;
        return Step::Good;
    }

    SerialLink& link_;
    SerialPort& port_;
    PacketBuffer& buffer_;
    int& count_;
    long mode_;
    int failed_ = 0;
    int synRun_ = 0;
    int faultsThisCall_ = 0;
    int packetLength_ = 0;
    int byteCount_ = 0;
    int l0_ = 0, l1_ = 0, lastChar_ = 0;
    std::vector<uint8_t> leading_;
};

} // namespace

void DiscardInput(SerialPort& port)
{
    port.setInputLen(0);
    port.input();
    port.setInputLen(1);
}

// `code` is also an output: -99 reports an abort, and `reply` is then left as it was. A time-out
// is not reported, so the caller has to check the reply's length.
void SendCommandByte(SerialLink& link, int& code, std::string& reply, int count)
{
    SerialPort& port = link.port;
    port.setInputLen(0);
    port.input();
    link.clock.yield();
    port.setInputLen(1);
    port.output(std::string(1, static_cast<char>(code & 0xFF)));
    const double start = link.clock.secondsSinceMidnight();
    // Limits the final read to `count` bytes, so anything beyond the expected reply stays in the
    // port.
    port.setInputLen(count);
    for (;;) {
        if (abortChosen(link)) {
            code = -99;
            return;
        }
        if (port.inBufferCount() >= count || !within(link, start, kReplyWait) ||
            link.s.comms.ShowDemoReadings == 1 || !port.portOpen())
            break;
        link.clock.Delay(kPollPause);
    }
    reply = port.input();
}

int RcvPacket(SerialLink& link, PacketBuffer& buffer, int& count, long mode)
{
    return PacketReader(link, buffer, count, mode).run();
}

// Sends the resync byte and then eats waiting input until the port is empty, a SYN is followed by
// the resync byte, or ten zero bytes have been seen. The zeros need not be adjacent. It does not
// wait for bytes still on their way.
void ResyncLink(SerialLink& link)
{
    SerialPort& port = link.port;
    port.output(std::string(1, static_cast<char>(kResyncByte)));
    port.setInputLen(1);
    int nuls = 0;
    bool afterSyn = false;
    for (;;) {
        const int b = readOneByte(port);
        if (b < 0) break;
        if (afterSyn && b == kResyncByte) break;
        afterSyn = b == kSYN;
        if (b == 0 && ++nuls >= 10) break;
    }
    port.clearFault();
}

// Sends the command twice, waiting for up to 20 and then 3 bytes. The answers are thrown away and
// a missing one is no error; a closed port ends the wait at once.
void SendQuitCommand(SerialLink& link)
{
    SerialPort& port = link.port;
    auto waitFor = [&](int bytes) {
        const double start = link.clock.secondsSinceMidnight();
        while (port.portOpen() && port.inBufferCount() < bytes && within(link, start, kReplyWait))
            link.clock.Delay(kPollPause);
        port.setInputLen(0);
        port.input();
    };
    port.setInputLen(0);
    port.input();
    link.clock.yield();
    port.output("Q\r");
    link.clock.yield();
    waitFor(20);
    link.clock.yield();
    port.output("Q\r");
    waitFor(3);
    port.clearFault();
}

// Codes 0 to 3 halve the count each time, 8, 4, 2, 1; any other code, negative ones included, also
// gives 1.
int SegmentsFromCode(int code)
{
    switch (code) {
    case 0: return 8;
    case 1: return 4;
    case 2: return 2;
    default: return 1;
    }
}

} // namespace zl
