// The box side of the classic serial logger link, as the simulator plays
// it: identification, segment and channel masks, channel uploads in framed
// packets with ACK/NAK, and the faults a real box or cable shows. Plain
// C++: the simulator feeds it the bytes from its pseudo-terminal, the
// benchmark feeds it from memory.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl::devsim {

// One recorded channel: its upload code, value width in bytes (1 switch,
// 2 RPM / analog, 4 timer / lap), its preamble text and raw values.
struct RecordedChannel {
    int code = 0;
    int width = 2;
    std::string preamble;
    std::vector<uint32_t> values;
};

// A recording file: text lines
//   model <code>                  box model (33, 34, 1, 2, 64 to 67, 41, 42)
//   firmware <major> <minor>      version major + minor / 100
//   maxanalog <n>                 analog inputs of a logger II (19 or 20)
//   segments <count> <last>       recording segments, last recorded; the
//                                 recording is in the last recorded one and
//                                 every other segment is empty
//   channel <code> <width> <preamble> | <value> <value> ...
// ";" starts a comment. The masks the box reports follow from the channels.
struct Recording {
    int model = 65;
    int fwMajor = 2, fwMinor = 10;
    int maxAnalog = 20;
    int segments = 4, lastSegment = 1;
    std::vector<RecordedChannel> channels;
    bool v2() const { return fwMajor >= 2; }
};
std::optional<Recording> parseRecording(std::string_view text, std::string* error);
std::string writeRecording(const Recording& r);

// What goes wrong, and on which data packet (counted from 1 over the whole
// download).
struct Faults {
    bool silent = false;            // answers nothing at all
    int cutPacket = 0;              // sends half of this packet, then nothing more
    int badSumPacket = 0;           // sends this packet once with a wrong checksum
    int vanishPacket = 0;           // the device goes away while sending this packet
    bool garbage = false;           // noise bytes before every packet
    int model = -1;                 // answers as this model instead
    // Ways of real boxes (off by default):
    bool synBeforePacket = false;   // sends SYN before each packet and sends the packet only
                                    // once the PC echoed it (SYN again every kSynRepeat s)
    bool idByteByByte = false;      // answers each identification byte on its own at once: 224 the
                                    // status (model first), 225 the firmware, 226 the channel mask
    bool textMode = false;          // starts in its text menu: answers with the menu prompt
                                    // ("Main #") until it hears "Q" and CR
    int synOnId = 0;                // answers this many identifications with SYN bytes
};

// The pause after which a box waiting for the SYN echo sends SYN again.
constexpr double kSynRepeat = 0.25;

class ClassicBox {
public:
    ClassicBox(Recording recording, Faults faults)
        : rec_(std::move(recording)), faults_(faults), inTextMode_(faults.textMode), synIdsLeft_(faults.synOnId)
    {
    }

    // The bytes the box sends back for `in`, received at `now` seconds.
    std::string receive(std::string_view in, double now);
    // The bytes the box sends when nothing arrived until `now` (a lone
    // status command is answered after a short pause).
    std::string tick(double now);
    // True once the box has gone away (the simulator then ends).
    bool vanished() const { return vanished_; }
    int segmentChosen() const { return segmentChosen_; }
    // Packets held back because the PC did not echo the box's SYN.
    int synEchoesMissed() const { return synEchoesMissed_; }
    // Resynchronisations heard (byte 144).
    int resyncs() const { return resyncs_; }

private:
    std::string onByte(uint8_t b, double now);
    std::string startChannel(int code, double now);
    std::string sendCurrent(double now);
    std::string idReply() const;
    std::string statusReply() const;
    // The recording of the chosen segment holds data (an empty segment
    // reports no channel).
    bool segmentHoldsData() const;

    Recording rec_;
    Faults faults_;
    std::vector<uint8_t> pending_;   // command bytes waiting to be understood
    double pendingSince_ = 0;
    bool awaitingSegment_ = false;
    int segmentChosen_ = 0;
    bool segmentSelected_ = false;
    // The upload in progress: its packets and the one on the wire.
    std::vector<std::string> packets_;
    size_t current_ = 0;
    bool uploading_ = false;
    int dataPacketsSent_ = 0;        // data packets of the whole download
    bool silentNow_ = false;
    bool vanished_ = false;
    bool badSumDone_ = false;
    // SYN before a packet: waiting for the echo since synSent_.
    bool awaitingSynEcho_ = false;
    bool synEchoed_ = false;
    double synSent_ = 0;
    int synEchoesMissed_ = 0;
    int resyncs_ = 0;
    bool inTextMode_ = false;
    std::string textLine_;
    int synIdsLeft_ = 0;
};

// A framed packet (STX, length, data, checksum); `shortForm` sends a 2-byte
// remainder as the short packet (STX, any byte, 3 data bytes, checksum).
std::string framePacket(std::string_view data, bool shortForm = false, bool badSum = false);

} // namespace zl::devsim
