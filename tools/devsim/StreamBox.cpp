/*
 * Plays the box's end of a serial conversation without doing any I/O: the caller hands in received
 * bytes and the current time and gets back the bytes to send. receive() gathers characters into
 * line_ and passes each line ended by CR to command(), which sets the rate, the channel mask and
 * the streaming flag. tick() works from that state and builds whatever records or frames have come
 * due, so both calls must use the same clock.
 */
#include "devsim/StreamBox.h"

#include <istream>

#include "devsim/ScriptLines.h"

namespace zl::devsim {

namespace {

constexpr int kBoxChannels = 14;
constexpr int kFrameGroups = 24;
constexpr size_t kFrameLength = 196;
constexpr double kVariantFramesPerSecond = 20;
constexpr int kMaxBurst = 50;        // records sent at once after a long pause
constexpr char kBreak = '\x1a';

// Low byte first: 2222 (0x08AE) becomes AE 08. Bits above the sixteenth are dropped.
std::string word(long v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }

} // namespace

// Channels up to 24 are accepted although records stop at 14, because frame() looks up readings
// beyond that. A second line for a channel replaces the first.
std::optional<StreamScript> parseStreamScript(std::string_view text, std::string* error)
{
    StreamScript s;
    const bool read = forEachScriptLine(text, error, [&](const std::string& kind, std::istream& words) {
        int channel = 0;
        long value = 0;
        if (kind != "raw" || !(words >> channel >> value) || channel < 1 || channel > kFrameGroups || value < 0 ||
            value > 65535)
            return false;
        s.raw[channel] = value;
        return true;
    });
    if (!read) return std::nullopt;
    return s;
}

StreamBox::StreamBox(Kind kind, StreamScript script, StreamFaults faults)
    : kind_(kind), script_(std::move(script)), faults_(faults)
{
}

long StreamBox::raw(int channel) const
{
    if (const auto it = script_.raw.find(channel); it != script_.raw.end()) return it->second;
    switch (channel) {
    case 1: return 2222;
    case 2: return 3000;
    case 12: return 3380;
    case 13: return 2000;
    case 14: return 500;
    default: return 100L * channel;
    }
}

// The first record is due at once, so the next tick() sends it without waiting a period.
void StreamBox::startStream(double now)
{
    streaming_ = true;
    nextAt_ = now;
}

std::string StreamBox::receive(std::string_view in, double now)
{
    std::string reply;
    for (char ch : in) {
        // Byte 26 acts without a CR and throws away a half-typed line.
        if (kind_ == Kind::Variant && ch == kBreak) {
            commands_.push_back("^Z");
            line_.clear();
            streaming_ = false;
            reply += kBreak;
            continue;
        }
        if (ch == '\r') {
            const std::string cmd = line_;
            line_.clear();
            commands_.push_back(cmd);
            reply += command(cmd, now);
            continue;
        }
        // Bytes of the classic link's resync and other noise do not reach
        // the command line.
        if (static_cast<unsigned char>(ch) < 0x80) line_ += ch;
        if (line_.size() > 256) line_.erase(0, line_.size() - 16);
    }
    // A silent box still runs and logs its commands; only the answer is withheld.
    return faults_.silent ? std::string() : reply;
}

std::string StreamBox::command(const std::string& cmd, double now)
{
    streaming_ = false;
    const int n = replies_++;
    const std::string end = kind_ == Kind::Variant ? ":::" : "> ";
    // Faulty replies return before the command takes effect. With unknown = 2 and wrongEcho = 1,
    // replies 0 and 1 are "Unknown", reply 2 is "XX" and reply 3 is the first real one.
    if (n < faults_.unknown) return cmd + "\r\nUnknown\r\n" + end;
    if (n < faults_.unknown + faults_.wrongEcho) return "XX\r\n" + end;
    if (kind_ == Kind::Variant) {
        if (cmd == "stream") {
            startStream(now);
            return "stream\r\n";
        }
        if (cmd == "analog") return "analog\r\n" + end;
        return "Unknown\r\n" + end;
    }
    const std::string head = cmd.substr(0, 2);
    if (cmd == "RCRA") {
        startStream(now);
        return "RCRA\r\n";
    }
    if (cmd == "RA") return "RA\r\n" + word(raw(12)) + word(raw(13)) + word(raw(14)) + "\r\n> ";
    // The rate is the byte's value, not a digit. "CA" pads its letters with "N" to twelve, so
    // mask_ stays 14 long, as record() needs: "CAYY" turns on channels 3 and 4 and turns off 5 to
    // 14.
    if (head == "SS" && cmd.size() >= 3) rate_ = static_cast<unsigned char>(cmd[2]);
    else if (head == "CD" && cmd.size() >= 4) mask_.replace(0, 2, cmd.substr(2, 2));
    else if (head == "CA") mask_.replace(2, std::string::npos, (cmd.substr(2) + std::string(12, 'N')).substr(0, 12));
    else if (head == "CP" && restarts_ < faults_.restart) {
        ++restarts_;
        return cmd + "\r\n@\r\n> ";
    } else if (head != "CP") return cmd + "\r\nUnknown\r\n> ";
    return cmd + "\r\n> ";
}

std::string StreamBox::record()
{
    std::string r = "\xff\xff" + word(sent_);
    for (int ch = 1; ch <= kBoxChannels; ++ch) {
        if (mask_[static_cast<size_t>(ch - 1)] != 'Y') continue;
        // Testing for more than 1 first keeps a zero out of the modulo. sent_ runs on across
        // streams, so with 10 the records 0, 10, 20 carry the reading.
        const bool tail = ch == kBoxChannels && faults_.weatherEvery > 1 && sent_ % faults_.weatherEvery != 0;
        r += tail ? std::string("\xfe\xff") : word(raw(ch));
    }
    return r;
}

std::string StreamBox::frame()
{
    // Wraps at 16 bits: 65000 + 2222 gives 1686.
    counter_ = (counter_ + raw(1)) & 0xffff;
    std::string f = ":::";
    for (int n = 1; n <= kFrameGroups; ++n) {
        long v = n == 1 ? counter_ : n == 4 || n == 5 ? 0 : n == 23 ? raw(4) : n == 24 ? raw(5) : raw(n);
        f += 'V' + word(v) + ',';
    }
    // Prefix and groups take 3 + 24 x 4 = 99 characters, so 95 blanks and CR LF make up 196.
    f.append(kFrameLength - 2 - f.size(), ' ');
    return f + "\r\n";
}

std::string StreamBox::tick(double now)
{
    if (!streaming_ || faults_.silent) return {};
    const double period = kind_ == Kind::Variant ? 1.0 / kVariantFramesPerSecond : 1.0 / (rate_ > 0 ? rate_ : 5);
    std::string out;
    for (int i = 0; i < kMaxBurst && now >= nextAt_; ++i) {
        out += kind_ == Kind::Variant ? frame() : record();
        ++sent_;
        nextAt_ += period;
    }
    // Still behind after a full burst: the remaining backlog is dropped instead of being sent on
    // later ticks.
    if (now >= nextAt_) nextAt_ = now + period;
    return out;
}

} // namespace zl::devsim
