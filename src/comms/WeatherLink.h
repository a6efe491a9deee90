// The weather station link: finds the station on the serial ports and
// reads air temperature, humidity, barometer, dew point and the barometer
// corrected for the site's elevation. Kinds (WeatherKind): 0 the LOOP
// station at 2400 baud, 1 a serial weather box at 9600 baud (the Mini
// weather box or the weather-sensor box, told apart by the first probe),
// 2 the USB weather box.
//
// The callers (the weather readings window and the download) set
// WeatherKind, run LoadWeatherCal for kinds 1 and 2, set WeatherLoopState
// to 0 and call mode 0 (search and read once); while it did not fail they
// call mode 1 (read on the port found).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comms/LiveConversion.h"

namespace zl {

struct ProgramState;
struct Services;
class SerialPort;
class UsbReceiver;

// The ports and labels the link works with.
struct WeatherLinkPorts {
    SerialPort* comm1 = nullptr;        // the station's port (LOOP station and serial boxes)
    SerialPort* loggerPort = nullptr;   // the download window's logger port: closed before a search
    std::function<void(const std::string&)> setTryLabel;   // the download window's "Try #" line
    std::function<void(const std::string&)> setCaption;    // the weather window's caption
    // The USB weather box: the frame receiver of its port and the running
    // average of its barometer, kept from one call to the next.
    std::shared_ptr<UsbReceiver> usbReceiver;
    RunningAverage baroAverage;
};

struct WeatherStationReading {
    double temperature = 0;         // degrees F
    double humidity = 0;            // %
    double barometer = 0;           // in Hg, the station's own
    double correctedBarometer = 0;  // for the elevation
    double dewPoint = 0;            // degrees F
    int port = 0;                   // the port read
    int failed = 0;                 // 1: no station found, or the user gave up
    // 1: the station answers, but its last packets arrived damaged or cut
    // short: nothing was read (the values above are the ones the caller
    // had), and the port stays in use for the next call.
    int damaged = 0;
    int averageFull = 0;            // 1: the USB box's barometer average holds 20 readings
};

// One call (mode 0 search, 1 read on the open port); `elevation` in feet.
void ReadWeatherStation(ProgramState& s, Services& services, WeatherLinkPorts& ports, int mode,
                        WeatherStationReading& r, double elevation);

// The messages of the link.
inline constexpr const char* kWeatherSensorBoxNotResponding =
    "Nimbulus II not responding.  Check your serial cable connections.  Restart your computer and the Nimbulus II "
    "(power both down, then power back up) and try again.";
inline constexpr const char* kWeatherSensorBoxPowerCycle =
    "Power down Nimbulus II to restart it, wait 2 seconds and then power it back up.  Wait 5 seconds after powering "
    "up and then click on 'Yes' to continue.\r\rClick on 'No' to stop.";
// What the LOOP station's damaged packets tell the user.
inline constexpr const char* kWeatherDataDamaged =
    "The weather station's data arrive damaged.  Check its cable and its baud rate (2400).";
// "Weather device not found on Coms 1, 3, 4" with the ports tried.
std::string WeatherNotFoundText(const std::vector<int>& portsTried);

} // namespace zl
