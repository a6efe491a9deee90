/*
 * Answers a logger's serial bytes one at a time: receive runs them through a mode machine and
 * joins the replies. In binary mode, live and recording commands are answered from the script, and
 * bytes not handled here go on to the wrapped ClassicBox. In the menu modes bytes collect into
 * lines that are interpreted at CR, while the upload and download modes wait for an ACK or count
 * raw image bytes. The script's state byte and image change as commands arrive.
 */
#include "devsim/LiveBox.h"

#include <sstream>

namespace zl::devsim {

namespace {

constexpr uint8_t kLiveAck = 6;
constexpr uint8_t kLiveCr = 13, kLiveLf = 10;
constexpr int kLiveClock = 222, kLiveSwitchesOn = 235, kLiveWriteSwitches = 236, kLiveWriteRpm = 237, kLiveWriteAnalogs = 238;
constexpr int kLiveReading = 239, kLiveRpmMask = 226;
constexpr int kLiveErase = 149, kLiveToggle = 150, kLiveState = 151, kLiveTextMode = 152, kLiveSetup = 153, kLiveMemoryMode = 155;
constexpr int kLiveDefaultImage = 324;

std::string joinedLines(const std::vector<std::string>& ls)
{
    std::string t;
    for (const std::string& l : ls) t += l + "\r\n";
    return t;
}

} // namespace

// Picks out the live keywords and copies other lines, blank ones and comments included, unchanged
// into kept. On a bad line it returns nullopt and leaves *rest untouched.
std::optional<LiveScript> parseLiveScript(std::string_view text, std::string* rest, std::string* error)
{
    LiveScript s;
    bool memcheckGiven = false;
    std::istringstream in{std::string(text)};
    std::string line, kept;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line.substr(0, line.find(';')));
        std::string key;
        words >> key;
        auto fail = [&](const std::string& why) -> std::optional<LiveScript> {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        if (key == "raw") {
            int ch = 0;
            long long v = 0;
            if (!(words >> ch >> v) || ch < 1 || ch > 31) return fail("raw needs a channel from 1 to 31 and a value");
            s.raw[ch] = static_cast<uint32_t>(v);
        } else if (key == "clock") {
            if (!(words >> s.clockN >> s.clockA >> s.clockB >> s.clockC)) return fail("clock needs four numbers");
        } else if (key == "state") {
            if (!(words >> s.state)) return fail("state needs a byte");
        } else if (key == "image") {
            int b;
            while (words >> b) s.image.push_back(static_cast<uint8_t>(b));
        } else if (key == "memcheck") {
            // The first memcheck line drops the built-in report and later ones append, so a script
            // replaces the default text as a whole.
            if (!memcheckGiven) s.memcheck.clear();
            memcheckGiven = true;
            std::string rest;
            std::getline(words, rest);
            s.memcheck.push_back(rest.empty() ? rest : rest.substr(1));
        } else {
            kept += line + "\n";
        }
    }
    if (rest) *rest = kept;
    return s;
}

// box_ is declared before rec_, so it copies the recording before rec_ takes it by move; segments_
// is initialised later still and reads the filled rec_.
LiveBox::LiveBox(Recording recording, Faults faults, LiveScript script, LiveFaults liveFaults)
    : box_(recording, faults), rec_(std::move(recording)), faults_(faults), script_(std::move(script)), live_(liveFaults),
      segments_(rec_.segments)
{
}

std::string LiveBox::clockPacket() const
{
    return framePacket(std::to_string(script_.clockN) + ", " + std::to_string(script_.clockA) + ", " +
                       std::to_string(script_.clockB) + ", " + std::to_string(script_.clockC));
}

// Builds an ACK, one byte per recorded switch, two per recorded RPM or analog channel, then a
// checksum. Channels without a scripted reading send 0, so the length depends only on the
// recording.
std::string LiveBox::liveReply()
{
    auto enabled = [&](int first, int count, int index) {
        for (const RecordedChannel& c : rec_.channels)
            if (c.code == first + index && index < count) return true;
        return false;
    };
    std::string body;
    for (int j = 0; j < 4; ++j)
        if (enabled(200, 4, j)) body += static_cast<char>(script_.raw.count(26 + j) ? script_.raw.at(26 + j) & 0xFF : 0);
    // Low byte first: 1000 is 0x03E8 and goes out as 0xE8, 0x03; higher bits are dropped.
    auto word = [&](int channel) {
        const uint32_t v = script_.raw.count(channel) ? script_.raw.at(channel) : 0;
        body += static_cast<char>(v & 0xFF);
        body += static_cast<char>((v >> 8) & 0xFF);
    };
    for (int i = 0; i < 5; ++i)
        if (enabled(160, 5, i)) word(i + 1);
    for (int k = 0; k < 20; ++k) {
        if (!enabled(176, 20, k)) continue;
        if (k == 19 && rec_.maxAnalog != 20) continue;   // no battery input on this firmware
        word(k + 6);
    }
    unsigned sum = 0;
    for (char c : body) sum += static_cast<uint8_t>(c);
    // Body and checksum add up to 0 modulo 256, with the ACK left out: a body sum of 300 leaves
    // 44, so 212 is sent. The outer modulo turns 256 into 0 when the sum is already a multiple.
    int check = static_cast<int>((256 - sum % 256) % 256);
    if (liveReplies_++ < live_.badSumReplies) check = (check + 1) % 256;
    return std::string(1, static_cast<char>(kLiveAck)) + body + static_cast<char>(check);
}

std::string LiveBox::version1Reply() const
{
    // Setup channel 3 with input 0 gives 64 + 4 + 0 = 68, the letter D, followed by "?" and LF.
    if (setupChannel_ > 0)
        return {static_cast<char>(64 + (setupChannel_ - 1) * 2 + setupInput_), '?', static_cast<char>(kLiveLf)};
    std::string t;
    for (int ch = 1; ch <= 4; ++ch) {
        if (ch > 1) t += ' ';
        t += std::to_string(script_.raw.count(ch) ? script_.raw.at(ch) : 0);
    }
    return t + "\r\n";
}

// The line is logged before it is interpreted, so unknown and empty lines show up in commands_
// too.
std::string LiveBox::onTextLine(const std::string& line)
{
    commands_.push_back(line);
    if (mode_ == Mode::MemoryMenu) {
        if (line == "S") return joinedLines(script_.memcheck);
        if (line == "Q") {
            mode_ = Mode::Binary;
            return "\r\nLeaving memory test\r\n";
        }
        return {};
    }
    if (line == "U") {
        mode_ = Mode::UploadWait;
        return "\r\nUpload Config BYTES " + std::to_string(script_.image.size()) + "    Send ACK to start\r\n";
    }
    if (line == "D") {
        mode_ = Mode::DownloadAck;
        return "\r\nEdge Config V2.31  Ready to receive configuration\r\n";
    }
    if (line == "C") return "\r\nConfig Menu\r\n>";
    // "S" only stores the number and "X" applies it. atoi yields 0 for text that is no number, and
    // "X" then keeps the old count.
    if (line.rfind("S ", 0) == 0) {
        pendingCommand_ = std::atoi(line.c_str() + 2);
        return "\r\n";
    }
    if (line == "X") {
        // A failed "X" leaves pendingCommand_ and segments_ alone, so a repeated "X" can succeed
        // without a new "S".
        if (segmentCommands_++ < live_.segmentFailures) return "\r\nError\r\n";
        if (pendingCommand_ > 0) segments_ = pendingCommand_;
        return "\r\nErasing memory...\r\nSegments = " + std::to_string(segments_) + "\r\nMain Menu\r\n";
    }
    if (line == "Q") {
        mode_ = Mode::Binary;
        return "\r\nLeaving command mode\r\n";
    }
    return {};
}

std::string LiveBox::onByte(uint8_t b, double now)
{
    switch (mode_) {
    case Mode::UploadWait:
        if (b == kLiveAck) {
            mode_ = Mode::Text;
            return std::string(script_.image.begin(), script_.image.end());
        }
        break;
    case Mode::DownloadAck:
        if (b == kLiveAck) {
            mode_ = Mode::DownloadImage;
            incoming_.clear();
            return std::string(1, static_cast<char>(kLiveAck));
        }
        break;
    case Mode::DownloadImage: {
        incoming_.push_back(b);
        // The download has no end mark: it finishes after as many bytes as the image held, or 324
        // if it was empty. Bytes equal to ACK or CR are plain data here.
        const size_t n = script_.image.empty() ? kLiveDefaultImage : script_.image.size();
        if (incoming_.size() < n) return {};
        script_.image = incoming_;
        ++imageWrites_;
        mode_ = Mode::Text;
        return std::string(1, static_cast<char>(kLiveAck)) + "\r\n";
    }
    case Mode::Text:
    case Mode::MemoryMenu:
        if (b == kLiveCr) {
            const std::string l = line_;
            line_.clear();
            return onTextLine(l);
        }
        if (b >= 32 && b < 127) line_ += static_cast<char>(b);
        return {};
    case Mode::Binary: break;
    }
    // In the two waiting modes a byte other than ACK ends here: it is dropped and the mode stays.
    if (mode_ != Mode::Binary) return {};

    // Argument bytes are swallowed before the command switch, so a value such as 152 cannot open
    // the text menu.
    if (expectBytes_ > 0) {
        --expectBytes_;
        return {};
    }
    // Only a CR directly after the command is swallowed; another byte clears the flag and is
    // handled as usual.
    if (skipCr_) {
        skipCr_ = false;
        if (b == kLiveCr) return {};
    }
    switch (b) {
    case kLiveTextMode:
        mode_ = Mode::Text;
        line_.clear();
        return "\r\nZephlog II Main Menu\r\n U  Upload configuration\r\n D  Download configuration\r\n C  Config\r\n"
               " Q  Quit\r\n>";
    case kLiveMemoryMode:
        mode_ = Mode::MemoryMenu;
        line_.clear();
        return "\r\nMemory Test Menu\r\n M  Mode\r\n S  Start\r\n>";
    case kLiveReading:
        if (live_.silentLive) return {};
        return liveReply();
    case kLiveClock:
        if (live_.silentLive) return {};
        return clockPacket();
    case kLiveSwitchesOn: expectBytes_ = 1; return {};
    case kLiveWriteSwitches: expectBytes_ = 1; return {};
    case kLiveWriteRpm: expectBytes_ = 1; return {};
    case kLiveWriteAnalogs: expectBytes_ = 4; return {};
    case kLiveState: skipCr_ = true; return std::string(1, static_cast<char>(script_.state)) + "\r\n>";
    case kLiveToggle:
        skipCr_ = true;
        // In setup mode this steps through channels 1 to 4 and then leaves the mode, without
        // touching the state byte; otherwise bit 0 flips, so 16 becomes 17.
        if (setupChannel_ > 0) {
            setupInput_ = 0;
            if (++setupChannel_ > 4) setupChannel_ = 0;
            return "\r\n";
        }
        script_.state ^= 1;
        return "OK\r\n>";
    case kLiveErase:
        skipCr_ = true;
        script_.state = 1;
        return "\r\nErasing memory, please wait.  Memory erased; recording started at the beginning of memory.\r\n>";
    case kLiveSetup:
        skipCr_ = true;
        setupChannel_ = 1;
        setupInput_ = 0;
        return "\r\n";
    case ' ':
        skipCr_ = true;
        if (setupChannel_ > 0 || !rec_.v2()) return version1Reply();
        return {};
    case kLiveRpmMask:
        if (live_.silentLive) return {};
        break;
    default: break;
    }
    return box_.receive(std::string(1, static_cast<char>(b)), now);
}

std::string LiveBox::receive(std::string_view in, double now)
{
    // Checked before the loop, so input to a silent or vanished box leaves modes, counters and
    // commands_ unchanged.
    if (faults_.silent || box_.vanished()) return {};
    std::string out;
    for (char c : in) out += onByte(static_cast<uint8_t>(c), now);
    return out;
}

std::string LiveBox::tick(double now) { return box_.tick(now); }

} // namespace zl::devsim
