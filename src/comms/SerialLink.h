// The routines every user of the classic logger link shares: one command
// byte and its reply, one framed packet with its acknowledgement, getting
// the link back in step, leaving the box's text mode, and the two code
// tables of the logger specs.
//
// A packet on the wire: STX, length low byte, length high byte, the data
// bytes, one checksum byte that brings the sum of the data and itself to 0
// modulo 256. The PC answers ACK to a good packet and NAK to a bad one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "specs/LoggerRates.h"

namespace zl {

struct ProgramState;
class Dialogs;
class Clock;
class SerialPort;

constexpr uint8_t kSTX = 2;
constexpr uint8_t kACK = 6;
constexpr uint8_t kNAK = 21;
constexpr uint8_t kSYN = 22;
constexpr uint8_t kResyncByte = 144;

// Longest packet: 513 data bytes (Count 512).
constexpr int kMaxPacketData = 513;
// Waits of the link, in seconds.
constexpr double kReplyWait = 2.0;        // a command's reply; a byte inside a packet
constexpr double kPacketStartWait = 3.0;  // the first byte of a packet
constexpr double kPacketAbortAsk = 10.0;  // a packet this slow asks whether to abort
// Failed attempts after which a packet is given up.
constexpr int kPacketGiveUpAttempts = 11;

using PacketBuffer = std::array<uint8_t, 2049>;

// The link: the program state (flags and diagnostics), the dialogs, the
// clock and the open port.
struct SerialLink {
    ProgramState& s;
    Dialogs& dialogs;
    Clock& clock;
    SerialPort& port;
    // When the link last let the event loop run (seconds since midnight;
    // below 0: not yet): it does so once a tick while bytes keep coming,
    // not for every byte.
    double lastYield = -1;
};

// RcvPacket results.
constexpr int kRcvGood = 0;
constexpr int kRcvAborted = 1;
constexpr int kRcvGaveUp = 2;     // no good packet after the attempts allowed

// Sends the byte `code` and waits up to 2 seconds for `count` reply bytes,
// which come back in `reply` (shorter or empty after a time-out). `code`
// becomes -99 when the user aborted.
void SendCommandByte(SerialLink& link, int& code, std::string& reply, int count);

// Receives one packet into `buffer` (indices 0 to count). `mode` 2 takes
// the short form (3 data bytes); any other value the normal form. Returns
// kRcvGood (ACK sent), kRcvAborted (the user chose to abort; the link was
// resynchronised) or kRcvGaveUp (the box did not send a good packet).
int RcvPacket(SerialLink& link, PacketBuffer& buffer, int& count, long mode);

// Sends the resynchronisation byte and reads the answer away.
void ResyncLink(SerialLink& link);

// Sends "Q" + CR twice, reading the box's text answer away.
void SendQuitCommand(SerialLink& link);

// The box's number of recording segments for the logger specs'
// segment-count choice (its rate divisor: RateDivisorFromCode).
int SegmentsFromCode(int code);

// Reads and drops what waits on the port, then reads one byte at a time.
void DiscardInput(SerialPort& port);

// Seconds from `start` to `now`; a negative distance (midnight passed) is
// returned as it is so that waits can end on it.
inline double secondsSince(double start, double now) { return now - start; }

} // namespace zl
