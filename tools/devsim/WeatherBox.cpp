/*
 * Answers weather requests with scripted readings and sends nothing unasked, so it needs no clock.
 * receive() gathers bytes in line_ until they end in a request that its kind_ knows, takes the
 * next reading through nextOf() and packs it into the reply. The sensor box's CR-ended lines go
 * through sensorBoxReply() instead. Each list of readings has its own position, which moves only
 * when a reading is used.
 */
#include "devsim/WeatherBox.h"

#include <cmath>
#include <istream>

#include "comms/WeatherCodec.h"
#include "devsim/ScriptLines.h"

namespace zl::devsim {

std::optional<WeatherScript> parseWeatherScript(std::string_view text, std::string* error)
{
    WeatherScript s;
    const bool read = forEachScriptLine(text, error, [&](const std::string& kind, std::istream& words) {
        bool ok = true;
        if (kind == "loop") {
            std::array<double, 3> v{};
            ok = static_cast<bool>(words >> v[0] >> v[1] >> v[2]);
            s.loop.push_back(v);
        } else if (kind == "mini") {
            std::array<long, 4> v{};
            ok = static_cast<bool>(words >> v[0] >> v[1] >> v[2] >> v[3]);
            s.mini.push_back(v);
        } else if (kind == "ra") {
            std::array<long, 3> v{};
            ok = static_cast<bool>(words >> v[0] >> v[1] >> v[2]);
            s.ra.push_back(v);
        } else {
            // One bad or unknown line rejects the whole script, including the entries already
            // added.
            ok = false;
        }
        return ok;
    });
    if (!read) return std::nullopt;
    // Each list gets a default entry when the script has none, because nextOf() needs at least
    // one.
    if (s.loop.empty()) s.loop.push_back({72.4, 40, 29.92});
    if (s.mini.empty()) s.mini.push_back({1500, 1200, 0, 2048});
    if (s.ra.empty()) s.ra.push_back({3000, 2000, 1500});
    return s;
}

WeatherBox::WeatherBox(Kind kind, WeatherScript script, WeatherFaults faults)
    : kind_(kind), script_(std::move(script)), faults_(faults)
{
}

// Past the end the last entry repeats: a list of two gives first, second, second. An empty list
// would make size() - 1 wrap around.
template <class T> const T& WeatherBox::nextOf(const std::vector<T>& list, size_t& at)
{
    const T& v = list[at < list.size() ? at : list.size() - 1];
    ++at;
    return v;
}

std::string WeatherBox::receive(std::string_view in)
{
    std::string reply;
    for (char c : in) {
        line_ += c;
        if (kind_ == Kind::Loop) {
            // Only the tail is compared, so noise ahead of the request does no harm and no CR is
            // needed. The 7 must match the length of LoopCommand().
            if (line_.size() >= 7 && line_.compare(line_.size() - 7, 7, LoopCommand()) == 0) {
                line_.clear();
                const auto& v = nextOf(script_.loop, loopAt_);
                std::string p = MakeLoopPacket(v[0], static_cast<int>(std::lround(v[1])), v[2]);
                // packets_ still holds the number of earlier packets here: badCrc = 2 spoils
                // packets 0 and 1, and shortAfter = 0 cuts every one. The XOR with a non-zero
                // value always changes the byte.
                if (packets_ < faults_.badCrc) p[18] = static_cast<char>(p[18] ^ 0x5a);
                if (faults_.shortAfter >= 0 && packets_ >= faults_.shortAfter) p.resize(p.size() / 2);
                ++packets_;
                reply += p;
            }
        } else if (kind_ == Kind::Mini) {
            if (line_.size() >= 5 && line_.compare(line_.size() - 5, 5, "!0RA2") == 0) {
                line_.clear();
                reply += "MN 1.0";
            } else if (line_.size() >= 5 && line_.compare(line_.size() - 5, 5, "!0RA7") == 0) {
                line_.clear();
                const auto& v = nextOf(script_.mini, miniAt_);
                // High byte first, unlike the sensor box: 1500 (0x05DC) goes out as 05 DC.
                for (long count : v) {
                    reply += static_cast<char>((count >> 8) & 0xff);
                    reply += static_cast<char>(count & 0xff);
                }
                reply += std::string(8, '\0');
            }
        } else if (c == '\r') {
            // The CR was already appended to line_ above, so it is taken off here.
            std::string command = line_.substr(0, line_.size() - 1);
            line_.clear();
            commands_.push_back(command);
            // Only CR-ended lines count towards the reply faults; the "!0RA2" answer below
            // bypasses replies_.
            reply += sensorBoxReply(command);
        } else if (line_.size() >= 5 && line_.compare(line_.size() - 5, 5, "!0RA2") == 0) {
            line_.clear();
            commands_.push_back("!0RA2");
            reply += "Unknown\r\n> ";
        }
        // The 16 characters kept are more than the longest request, so one that is still arriving
        // survives the trim.
        if (line_.size() > 256) line_.erase(0, line_.size() - 16);
    }
    return faults_.silent ? std::string() : reply;
}

std::string WeatherBox::sensorBoxReply(const std::string& command)
{
    const int n = replies_++;
    // A faulty reply returns before a reading is taken, so the first good "RA" still gets the
    // first scripted values.
    if (n < faults_.unknown) return command + "\r\nUnknown\r\n> ";
    if (n < faults_.unknown + faults_.wrongEcho) return "XX\r\n> ";
    if (command == "RA") {
        const auto& v = nextOf(script_.ra, raAt_);
        std::string data;
        for (long count : v) {
            data += static_cast<char>(count & 0xff);
            data += static_cast<char>((count >> 8) & 0xff);
        }
        return "RA\r\n" + data + "\r\n> ";
    }
    // Any other command is echoed as accepted and changes nothing.
    return command + "\r\n> ";
}

} // namespace zl::devsim
