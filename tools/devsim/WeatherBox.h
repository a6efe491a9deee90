// The weather stations on a serial line: the LOOP station (binary packets
// on "LOOP", 2400 baud), the Mini weather box ("!0RA2" gets 6 characters,
// "!0RA7" its four analog counts, high byte first) and the weather-sensor
// box (text commands, each echoed and closed by its prompt "> "; "RA" gets
// the barometer, humidity and temperature counts, low byte first).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl::devsim {

// The values the station reads, from a script; each kind's lines are used
// in order, the last one repeating (";" starts a comment):
//   loop <temperature F> <humidity %> <barometer inHg>
//   mini <c0 humidity> <c1 temperature> <c2> <c3 barometer>
//   ra <barometer count> <humidity count> <temperature count>
struct WeatherScript {
    std::vector<std::array<double, 3>> loop;
    std::vector<std::array<long, 4>> mini;
    std::vector<std::array<long, 3>> ra;
};
std::optional<WeatherScript> parseWeatherScript(std::string_view text, std::string* error);

struct WeatherFaults {
    bool silent = false;     // answers nothing
    int badCrc = 0;          // the first N LOOP packets carry a wrong CRC
    int shortAfter = -1;     // after N LOOP packets every one is cut short (-1: never)
    int wrongEcho = 0;       // the first N replies of the sensor box echo another command
    int unknown = 0;         // the first N replies of the sensor box are "Unknown"
};

class WeatherBox {
public:
    enum class Kind { Loop, Mini, SensorBox };
    WeatherBox(Kind kind, WeatherScript script, WeatherFaults faults);

    std::string receive(std::string_view in);
    // The command lines (without CR) the sensor box received, in order.
    const std::vector<std::string>& commands() const { return commands_; }

private:
    std::string sensorBoxReply(const std::string& command);
    template <class T> const T& nextOf(const std::vector<T>& list, size_t& at);

    Kind kind_;
    WeatherScript script_;
    WeatherFaults faults_;
    std::string line_;
    std::vector<std::string> commands_;
    size_t loopAt_ = 0, miniAt_ = 0, raAt_ = 0;
    int replies_ = 0, packets_ = 0;
};

} // namespace zl::devsim
