// A classic box with what the live readings and the configuration commands
// speak to it, on top of the download link of ClassicBox: the logger II's
// live commands (222 clock packet, 235 to 239), the recording commands
// (149 to 153, each followed by CR) with the setup mode, the version-1
// box's text reply to a blank, and the logger II's text command mode (152
// and 155 menus, "U" upload, "D" download with its ACKs, the segment
// command, the memory check, "Q").
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devsim/ClassicBox.h"

namespace zl::devsim {

// What the box reads and holds. Script lines (";" starts a comment):
//   raw <channel> <value>       the live reading of a channel (1 to 31)
//   clock <N> <a> <b> <c>       the clock packet "N, a, b, c"
//   state <byte>                the recording state byte (0, 1, 16, 17, 32, ...)
//   image <byte> <byte> ...     the configuration image (may repeat to continue it)
//   memcheck <text>             one line of the memory check's report
struct LiveScript {
    std::map<int, uint32_t> raw;
    long clockN = 16000000;
    int clockA = 8, clockB = 25, clockC = 1;
    int state = 0;
    std::vector<uint8_t> image;
    std::vector<std::string> memcheck{"Checking memory bank 1 ... OK", "Checking memory bank 2 ... OK",
                                      "Memory test complete: 0 errors"};
};
// The lines of a recording file that belong to the live script; the other
// lines are left in `rest` for parseRecording.
std::optional<LiveScript> parseLiveScript(std::string_view text, std::string* rest, std::string* error);

struct LiveFaults {
    int badSumReplies = 0;      // the first N live replies (239) carry a wrong checksum
    bool silentLive = false;    // the box does not answer 239 (nor its start commands 222, 226)
    int segmentFailures = 0;    // the first N segment commands end without the main menu
};

class LiveBox {
public:
    LiveBox(Recording recording, Faults faults, LiveScript script, LiveFaults liveFaults);

    std::string receive(std::string_view in, double now);
    std::string tick(double now);
    bool vanished() const { return box_.vanished(); }

    const std::vector<uint8_t>& image() const { return script_.image; }
    int segments() const { return segments_; }
    int stateByte() const { return script_.state; }
    bool inSetupMode() const { return setupChannel_ > 0; }
    // Every text command line the box received, in order.
    const std::vector<std::string>& textCommands() const { return commands_; }
    // How often the image was replaced by a download.
    int imageWrites() const { return imageWrites_; }
    // Changes while running: the next `n` live replies carry a wrong
    // checksum; a channel's reading.
    void setBadSums(int n) { live_.badSumReplies = liveReplies_ + n; }
    void setRaw(int channel, uint32_t value) { script_.raw[channel] = value; }

private:
    enum class Mode { Binary, Text, MemoryMenu, UploadWait, DownloadAck, DownloadImage };
    std::string onByte(uint8_t b, double now);
    std::string onTextLine(const std::string& line);
    std::string liveReply();
    std::string version1Reply() const;
    std::string clockPacket() const;

    ClassicBox box_;
    Recording rec_;
    Faults faults_;
    LiveScript script_;
    LiveFaults live_;
    Mode mode_ = Mode::Binary;
    std::string line_;
    std::vector<std::string> commands_;
    std::vector<uint8_t> incoming_;
    int expectBytes_ = 0;       // bytes still to come after 235 to 238
    int pendingCommand_ = 0;
    bool skipCr_ = false;
    int liveReplies_ = 0;
    int segments_ = 0;
    int segmentCommands_ = 0;
    int setupChannel_ = 0;      // 0 not in setup mode, else 1 to 4
    int setupInput_ = 0;
    int imageWrites_ = 0;
};

} // namespace zl::devsim
