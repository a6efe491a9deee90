/*
 * Simulates a data logger box that answers a PC byte by byte from a recording, and reads and
 * writes such recordings as text. Received bytes go one at a time through a state machine, whose
 * state decides whether a byte is menu text, a handshake, a segment number or a command. A channel
 * command queues all packets of an upload, and each ACK then releases the next. The box has no
 * clock of its own: the caller passes the time in and must also call tick, because the lone status
 * reply and the repeated SYN come only from there. Configured faults change or cut off the replies
 * on the way out.
 */
#include "devsim/ClassicBox.h"

#include <sstream>

namespace zl::devsim {

namespace {

constexpr uint8_t kACK = 6, kNAK = 21, kSYN = 22, kResync = 144;
constexpr uint8_t kCR = 13;
// What the box's text menu says when it hears anything but its commands.
constexpr const char* kMenuPrompt = "\r\nZephlog II Main #> ";
constexpr const char* kMenuLeft = "Q\r\nLeaving the menu.\r\n";
constexpr int kIdFirst = 224, kIdSecond = 225, kIdThird = 226;
constexpr int kSelectSegment = 228;
// 226 is also the third identification byte; the bytes held in pending_, or v2() when
// identification goes byte by byte, decide which is meant.
constexpr int kRpmMask = 226, kAnalogMaskLow = 227, kAnalogMaskHigh = 230, kSwitchMask = 229, kTimerMask = 231;
constexpr double kLoneCommandPause = 0.05;
constexpr size_t kPacketBytes = 512;

std::string trim(std::string_view t)
{
    size_t a = t.find_first_not_of(" \t\r");
    size_t b = t.find_last_not_of(" \t\r");
    return a == std::string_view::npos ? std::string() : std::string(t.substr(a, b - a + 1));
}

} // namespace

std::optional<Recording> parseRecording(std::string_view text, std::string* error)
{
    Recording r;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::optional<Recording> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::string body = line;
        const size_t bar = body.find('|');
        std::string valuesText;
        // A semicolon starts a comment only on a line without a bar, so a channel's preamble may
        // hold one.
        if (bar != std::string::npos) {
            valuesText = body.substr(bar + 1);
            body = body.substr(0, bar);
        } else if (size_t semi = body.find(';'); semi != std::string::npos) {
            body = body.substr(0, semi);
        }
        std::istringstream words(body);
        std::string key;
        if (!(words >> key)) continue;
        if (key == "model") words >> r.model;
        else if (key == "firmware") words >> r.fwMajor >> r.fwMinor;
        else if (key == "maxanalog") words >> r.maxAnalog;
        else if (key == "segments") words >> r.segments >> r.lastSegment;
        else if (key == "channel") {
            RecordedChannel c;
            if (!(words >> c.code >> c.width) || (c.width != 1 && c.width != 2 && c.width != 4))
                return fail("a channel needs its code and a width of 1, 2 or 4");
            std::string rest;
            std::getline(words, rest);
            c.preamble = trim(rest);
            std::istringstream vs(valuesText);
            // Values are read signed and narrowed to 32 bits, so -1 is stored as 4294967295;
            // reading ends at the first word that is not a number.
            long long v;
            while (vs >> v) c.values.push_back(static_cast<uint32_t>(v));
            r.channels.push_back(std::move(c));
        } else {
            return fail("unknown entry \"" + key + "\"");
        }
        // A channel without a preamble leaves the stream failed after getline, which is no error;
        // its required numbers were checked above.
        if (words.fail() && key != "channel") return fail("a number is missing");
    }
    return r;
}

std::string writeRecording(const Recording& r)
{
    std::ostringstream o;
    o << "; Zephlog box recording for zephlog-devsim\n";
    o << "model " << r.model << "\nfirmware " << r.fwMajor << ' ' << r.fwMinor << "\nmaxanalog " << r.maxAnalog
      << "\nsegments " << r.segments << ' ' << r.lastSegment << '\n';
    for (const RecordedChannel& c : r.channels) {
        // The bar is written even when there are no values, so a semicolon in the preamble is not
        // read back as the start of a comment.
        o << "channel " << c.code << ' ' << c.width << ' ' << c.preamble << " |";
        for (uint32_t v : c.values) o << ' ' << v;
        o << '\n';
    }
    return o.str();
}

// A packet is byte 2, a length, the data and a checksum that brings the data's sum to a multiple
// of 256: data bytes 200 and 100 add up to 300, which leaves 44, so the checksum is 212. The
// length is two bytes, low byte first, or the single byte 3 in the short form, whose caller must
// pass exactly three data bytes.
std::string framePacket(std::string_view data, bool shortForm, bool badSum)
{
    std::string p(1, '\x02');
    if (shortForm) {
        p += '\x03';
    } else {
        p += static_cast<char>(data.size() & 0xFF);
        p += static_cast<char>((data.size() >> 8) & 0xFF);
    }
    unsigned sum = 0;
    for (char c : data) sum += static_cast<uint8_t>(c);
    p.append(data);
    p += static_cast<char>(((256 - sum % 256) + (badSum ? 1 : 0)) % 256);
    return p;
}

std::string ClassicBox::statusReply() const
{
    // The last segment goes in the high four bits and the segment count in the low four: last
    // segment 2 of 3 gives 35. Numbers above 15 lose their upper bits.
    const int status = (rec_.lastSegment & 0x0F) * 16 + (rec_.segments & 0x0F);
    return {static_cast<char>(faults_.model >= 0 ? faults_.model : rec_.model), '\0', static_cast<char>(rec_.maxAnalog),
            static_cast<char>(status)};
}

std::string ClassicBox::idReply() const
{
    std::string r(7, '\0');
    r[0] = static_cast<char>(faults_.model >= 0 ? faults_.model : rec_.model);
    r[4] = static_cast<char>(rec_.fwMajor);
    r[5] = static_cast<char>(rec_.fwMinor);
    int mask = 0;
    // Bit 0 stands for channel code 160, so a box with codes 160 and 162 reports 5. A v2 box
    // leaves this byte 0 and reports its channels through the mask commands.
    if (!rec_.v2())
        for (const RecordedChannel& c : rec_.channels)
            if (c.code >= 160 && c.code < 168) mask |= 1 << (c.code - 160);
    r[6] = static_cast<char>(mask);
    return r;
}

bool ClassicBox::segmentHoldsData() const
{
    // Until a segment is selected, a v2 box answers as if the recorded one were chosen; after
    // that, only the last segment has data.
    return !rec_.v2() || !segmentSelected_ || segmentChosen_ == rec_.lastSegment;
}

std::string ClassicBox::startChannel(int code, double now)
{
    if (!segmentHoldsData()) return {};   // an empty segment has no channel to send
    // If a code is recorded twice, the later entry is sent.
    const RecordedChannel* ch = nullptr;
    for (const RecordedChannel& c : rec_.channels)
        if (c.code == code) ch = &c;
    if (!ch) return {};
    std::string data;
    for (uint32_t v : ch->values) {
        // Byte order depends on the width: 0x1234 in two bytes goes out as 12 34, but 0x01020304
        // in four bytes goes out as 04 03 02 01.
        if (ch->width == 1) data += static_cast<char>(v & 0xFF);
        else if (ch->width == 2) {
            data += static_cast<char>((v >> 8) & 0xFF);   // high byte first
            data += static_cast<char>(v & 0xFF);
        } else {
            for (int k = 0; k < 4; ++k) data += static_cast<char>((v >> (8 * k)) & 0xFF);
        }
    }
    // The first two packets are the preamble and the byte count of the data. sendCurrent relies on
    // this order when it takes packets from index 2 on as data.
    packets_.clear();
    packets_.push_back(framePacket(ch->preamble));
    std::string total(4, '\0');
    for (int k = 0; k < 4; ++k) total[static_cast<size_t>(k)] = static_cast<char>((data.size() >> (8 * k)) & 0xFF);
    packets_.push_back(framePacket(total));
    // 514 bytes make one packet of 512 and a rest of 2, which goes in the short form with a zero
    // added; the zero leaves the checksum unchanged. A channel without values sends no data
    // packet.
    for (size_t at = 0; at < data.size(); at += kPacketBytes) {
        const std::string part = data.substr(at, kPacketBytes);
        if (part.size() == 2) packets_.push_back(framePacket(part + '\0', true));
        else packets_.push_back(framePacket(part));
    }
    current_ = 0;
    uploading_ = true;
    synEchoed_ = false;
    return sendCurrent(now);
}

std::string ClassicBox::sendCurrent(double now)
{
    if (current_ >= packets_.size()) {
        uploading_ = false;
        return {};
    }
    if (faults_.synBeforePacket && !synEchoed_) {
        // The packet follows the PC's echo of this SYN.
        awaitingSynEcho_ = true;
        synSent_ = now;
        return std::string(1, static_cast<char>(kSYN));
    }
    std::string p = packets_[current_];
    if (current_ >= 2) {   // a data packet
        // The count rises only on an ACK, so a packet sent again keeps its number. It is not reset
        // by startChannel, so numbering runs on across uploads.
        const int n = dataPacketsSent_ + 1;
        if (faults_.vanishPacket == n) {
            vanished_ = true;
            return p.substr(0, p.size() / 2);
        }
        if (faults_.cutPacket == n) {
            silentNow_ = true;
            return p.substr(0, p.size() / 2);
        }
        // The sum is spoiled once only, so the same packet arrives intact when a NAK asks for it
        // again.
        if (faults_.badSumPacket == n && !badSumDone_) {
            badSumDone_ = true;
            p.back() = static_cast<char>(p.back() + 1);
        }
    }
    // The length is given explicitly because the first stray byte is zero and would otherwise end
    // the string.
    if (faults_.garbage) p = std::string("\x00\x55\xAA\x7F", 4) + p;
    return p;
}

// The order of the checks is the protocol's priority: text menu, resynchronisation, SYN echo,
// running upload, segment number, identification, then plain commands. A byte that ends an upload
// is not swallowed but falls through and is handled as a command.
std::string ClassicBox::onByte(uint8_t b, double now)
{
    if (inTextMode_) {
        // The text menu: "Q" and CR leave it; the first byte of the
        // identification gets the prompt; everything else is taken silently.
        if (b == kCR) {
            const bool quit = textLine_ == "Q";
            textLine_.clear();
            if (quit) {
                inTextMode_ = false;
                return kMenuLeft;
            }
            return kMenuPrompt;
        }
        if (b == kIdFirst) return kMenuPrompt;
        if (b < 128) textLine_ += static_cast<char>(b);
        return {};
    }
    // While a segment number is awaited, 144 is taken as that number and not as a
    // resynchronisation.
    if (b == kResync && !awaitingSegment_) {
        // Resynchronisation: whatever was going on ends; the box answers
        // SYN and the resync byte.
        ++resyncs_;
        uploading_ = false;
        awaitingSynEcho_ = false;
        pending_.clear();
        return {static_cast<char>(kSYN), static_cast<char>(kResync)};
    }
    if (awaitingSynEcho_) {
        if (b == kSYN) {
            awaitingSynEcho_ = false;
            synEchoed_ = true;
            return sendCurrent(now);
        }
        if (b == kNAK || b == kACK) return {};   // not an answer to a SYN
        awaitingSynEcho_ = false;
        uploading_ = false;   // any other byte ends the upload
    }
    if (uploading_) {
        if (b == kACK) {
            if (current_ >= 2) ++dataPacketsSent_;
            ++current_;
            // Each new packet needs its own SYN echo. A NAK leaves the flag set, so the repeated
            // packet goes out without another SYN.
            synEchoed_ = false;
            return sendCurrent(now);
        }
        if (b == kNAK) return sendCurrent(now);
        if (b == kSYN) return {};   // a late echo
        uploading_ = false;   // any other byte ends the upload
    }
    if (awaitingSegment_) {
        awaitingSegment_ = false;
        segmentChosen_ = b;
        segmentSelected_ = true;
        return {};
    }
    if (faults_.idByteByByte) {
        // Each byte of the identification is a command of its own.
        if (b == kIdFirst) return synIdsLeft_ > 0 ? (--synIdsLeft_, std::string(7, static_cast<char>(kSYN)))
                                                  : statusReply();
        if (b == kIdSecond) return {static_cast<char>(rec_.fwMajor), static_cast<char>(rec_.fwMinor)};
        if (b == kIdThird && !rec_.v2()) return std::string(1, idReply()[6]);
    } else if (!pending_.empty()) {
        // 224 225 226 is the identification; a lone 224 the status.
        pending_.push_back(b);
        if (pending_.size() == 2 && b == kIdSecond) return {};
        if (pending_.size() == 3 && pending_[1] == kIdSecond && b == kIdThird) {
            pending_.clear();
            // While this count lasts, an identification request gets seven SYN bytes, the same
            // length as the real reply.
            if (synIdsLeft_ > 0) {
                --synIdsLeft_;
                return std::string(7, static_cast<char>(kSYN));
            }
            return idReply();
        }
        std::vector<uint8_t> bytes;
        bytes.swap(pending_);
        std::string out = tick(now + 1e9);
        for (size_t i = 1; i < bytes.size(); ++i) out += onByte(bytes[i], now);
        return out;
    } else if (b == kIdFirst) {
        pending_.push_back(b);
        pendingSince_ = now;
        return {};
    }
    if (!rec_.v2()) return b >= 160 && b < 177 ? startChannel(b, now) : std::string();
    // Bit 0 stands for the first code of the range: analog codes 176 and 185 set bits 0 and 9, so
    // the low mask byte is 1 and the next one 2. An empty segment reports no channels, in line
    // with startChannel.
    auto maskOf = [&](int first, int count) {
        uint32_t m = 0;
        if (!segmentHoldsData()) return m;
        for (const RecordedChannel& c : rec_.channels)
            if (c.code >= first && c.code < first + count) m |= 1u << (c.code - first);
        return m;
    };
    switch (b) {
    case kSelectSegment: awaitingSegment_ = true; return {};
    case kRpmMask: return std::string(1, static_cast<char>(maskOf(160, 5)));
    case kAnalogMaskLow: return std::string(1, static_cast<char>(maskOf(176, 20) & 0xFF));
    case kAnalogMaskHigh: {
        const uint32_t m = maskOf(176, 20);
        return {static_cast<char>((m >> 8) & 0xFF), static_cast<char>((m >> 16) & 0xFF), '\0'};
    }
    case kSwitchMask: return std::string(1, static_cast<char>(maskOf(200, 4)));
    case kTimerMask: return std::string(1, static_cast<char>(maskOf(208, 2)));
    default: break;
    }
    // These ranges must match those given to maskOf, or the box would list a channel it does not
    // send.
    if ((b >= 160 && b < 165) || (b >= 176 && b < 196) || (b >= 200 && b < 204) || (b >= 208 && b < 210))
        return startChannel(b, now);
    return {};
}

std::string ClassicBox::receive(std::string_view in, double now)
{
    if (faults_.silent || silentNow_ || vanished_) return {};
    std::string out;
    for (char c : in) {
        out += onByte(static_cast<uint8_t>(c), now);
        // Once a fault has silenced the box, the rest of the input is dropped.
        if (vanished_ || silentNow_) break;
    }
    return out;
}

std::string ClassicBox::tick(double now)
{
    if (faults_.silent || silentNow_ || vanished_) {
        pending_.clear();
        return {};
    }
    // Only a single held 224 counts as a status request: one received at 10.00 s is answered by
    // the first tick from 10.05 s on, while 224 225 goes on waiting for its third byte.
    if (pending_.size() == 1 && now - pendingSince_ >= kLoneCommandPause) {
        pending_.clear();
        return statusReply();
    }
    // The wait starts afresh with each repeat, so a SYN goes out at most once per kSynRepeat until
    // an echo or another byte ends it.
    if (awaitingSynEcho_ && now - synSent_ >= kSynRepeat) {
        // No echo: the packet waits and the box asks again.
        ++synEchoesMissed_;
        synSent_ = now;
        return std::string(1, static_cast<char>(kSYN));
    }
    return {};
}

} // namespace zl::devsim
