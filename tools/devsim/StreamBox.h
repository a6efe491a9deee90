// The weather-sensor box as a logger (its live side) and its USB variant.
//
// The sensor box takes text commands closed by CR, echoes each and closes
// the reply with its prompt "> ": "SS" rate 0 (the stream rate), "CD" and
// the letters of channels 1 and 2, "CP" (RPM scaling), "CA" and the letters
// of channels 3 to 14, "RA" (the weather counts, low byte first), and
// "RCRA", after which it streams records: 255, 255, a 16-bit stamp, then
// one 16-bit value (low byte first) per channel whose letter is "Y". With
// channel 14 in use its value comes every `weatherEvery` records; the
// others carry 254, 255 (the weather tail). Any command stops the stream;
// anything else gets "Unknown".
//
// The variant closes its replies with ":::"; "analog" leaves the stream,
// "stream" enters it, and byte 26 (sent alone) stops it and is answered
// with byte 26. It streams a frame every 196 characters: ":::", 24 groups
// of four characters ('V', low byte, high byte, ','), then blanks and CR LF.
// Group 1 is a counter that grows by the period of channel 1; groups 23 and
// 24 carry channels 4 and 5 (groups 4 and 5 hold 0).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl::devsim {

// The readings, one "raw <channel> <value>" line each (";" starts a
// comment); channels without a line read their default (channel 1 a period
// of 2222 timer ticks, the weather channels 12 to 14 plausible counts).
struct StreamScript {
    std::map<int, long> raw;
};
std::optional<StreamScript> parseStreamScript(std::string_view text, std::string* error);

struct StreamFaults {
    bool silent = false;     // answers nothing, never streams
    int wrongEcho = 0;       // the first N replies echo another command
    int unknown = 0;         // the first N replies are "Unknown"
    int restart = 0;         // the first N "CP" commands are answered "@"
    int weatherEvery = 10;   // channel 14's reading comes every N records (0: every record)
};

class StreamBox {
public:
    enum class Kind { SensorBox, Variant };
    StreamBox(Kind kind, StreamScript script, StreamFaults faults);

    std::string receive(std::string_view in, double now);
    std::string tick(double now);

    // The commands received, without CR ("^Z" for byte 26), in order.
    const std::vector<std::string>& commands() const { return commands_; }
    bool streaming() const { return streaming_; }
    int recordsSent() const { return sent_; }
    void setRaw(int channel, long value) { script_.raw[channel] = value; }
    long raw(int channel) const;

private:
    std::string command(const std::string& line, double now);
    std::string record();
    std::string frame();
    void startStream(double now);

    Kind kind_;
    StreamScript script_;
    StreamFaults faults_;
    std::string line_;
    std::vector<std::string> commands_;
    std::string mask_ = "YNNNNNNNNNNNNN";
    int rate_ = 5;
    bool streaming_ = false;
    double nextAt_ = 0;
    int replies_ = 0, restarts_ = 0, sent_ = 0;
    long counter_ = 0;
};

} // namespace zl::devsim
