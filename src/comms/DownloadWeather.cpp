/*
 * Reads a weather station during a download and puts the accepted values into the test conditions.
 * readings keeps the last three readings of temperature, dew point and barometer and reads on
 * until they agree or the tries run out, asking the user where needed. Its outcome decides what
 * run does next: use the values, or explain that none were read. last_ carries the port and the
 * averaging state from one good reading to the next.
 */
#include "comms/DownloadWeather.h"

#include <array>
#include <memory>

#include "calc/WeatherCorrection.h"
#include "comms/DownloadNewTest.h"
#include "comms/WeatherCodec.h"
#include "comms/WeatherLink.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/WeatherCal.h"

namespace zl {

namespace {

constexpr int kStationChoiceSlot = 1;
constexpr int kLoggerPortSlot2 = 2;
constexpr int kStationPortSlot = 3;
constexpr int kFromStation = 6;
constexpr int kMaxTries = 10;

class DownloadWeatherRun {
public:
    DownloadWeatherRun(ProgramState& s, Services& sv, SerialPort* loggerPort, DownloadWindowPort& w)
        : s_(s), sv_(sv), w_(w)
    {
        // Without a port service comm1_ stays empty, and run then reports the station as not read
        // without trying.
        if (sv.serialPorts) comm1_ = sv.serialPorts->create();
        ports_.comm1 = comm1_.get();
        ports_.loggerPort = loggerPort;
        ports_.setTryLabel = [this](const std::string& t) { label(1, t); };
    }
    ~DownloadWeatherRun()
    {
        // Only the port created here is closed; the logger's port belongs to the caller.
        if (comm1_) comm1_->setPortOpen(false);
    }
    void run();

private:
    std::string& logger(int n) { return s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, n)]; }
    std::string& conditions(int n) { return s_.specs.SpecStrings[s_.layout.slot(kSpecConditions, n)]; }
    void label(int i, const std::string& t)
    {
        if (w_.driver.setLabel) w_.driver.setLabel(i, t);
    }
    // Compared as numbers, so blanks around the digits make no difference.
    bool sharedPort() { return Val(logger(kStationPortSlot)) == Val(logger(kLoggerPortSlot2)); }
    // One mode-1 reading into slot m; false when the station was not read.
    bool readInto(int m);
    bool readAgainAfterShift();
    enum class Outcome { Used, NotRead, NotFound };
    Outcome readings();
    void use();

    ProgramState& s_;
    Services& sv_;
    DownloadWindowPort& w_;
    std::unique_ptr<SerialPort> comm1_;
    WeatherLinkPorts ports_;
    WeatherStationReading last_;
    std::array<double, 3> t_{}, d_{}, b_{};
    int tries_ = 1;
    bool extraTaken_ = false;
    bool damaged_ = false;   // the station's packets arrived damaged
};

bool DownloadWeatherRun::readInto(int m)
{
    WeatherStationReading r;
    // The new reading continues with the port and averaging state of the last good one.
    r.port = last_.port;
    r.averageFull = last_.averageFull;
    ReadWeatherStation(s_, sv_, ports_, 1, r, 0);
    // Never cleared during the run, so the final message can still mention damaged packets. A
    // failed or damaged reading leaves last_ and the three slots unchanged.
    if (r.damaged == 1) damaged_ = true;
    if (r.failed == 1 || r.damaged == 1) return false;
    last_ = r;
    t_[static_cast<size_t>(m)] = r.temperature;
    d_[static_cast<size_t>(m)] = r.dewPoint;
    b_[static_cast<size_t>(m)] = r.barometer;
    return true;
}

// Drops the oldest reading and reads one more into slot 2.
bool DownloadWeatherRun::readAgainAfterShift()
{
    // Temperatures 20, 21, 22 become 21, 22, 22, and the new reading then replaces the last one.
    for (auto* a : {&t_, &d_, &b_}) {
        (*a)[0] = (*a)[1];
        (*a)[1] = (*a)[2];
    }
    ++tries_;
    label(1, "Try #" + Str(static_cast<long long>(tries_)));
    return readInto(2);
}

DownloadWeatherRun::Outcome DownloadWeatherRun::readings()
{
    for (;;) {
        // Step 4: search and the first reading.
        label(0, "Reading Weather Station");
        label(1, "Try # 1");
        label(2, "");
        label(3, "");
        s_.weather.WeatherLoopState = 0;
        tries_ = 1;
        extraTaken_ = false;
        // Each new search starts the barometer average afresh.
        ports_.baroAverage = RunningAverage{};
        WeatherStationReading first;
        ReadWeatherStation(s_, sv_, ports_, 0, first, 0);
        // A failed search returns NotFound, for which run adds no message of its own; damaged data
        // counts as NotRead, which it does explain.
        if (first.failed == 1) return Outcome::NotFound;
        if (first.damaged == 1) {
            damaged_ = true;
            return Outcome::NotRead;
        }
        last_ = first;
        t_[0] = first.temperature;
        d_[0] = first.dewPoint;
        b_[0] = first.barometer;
        // Step 5: the other two (the USB box reads until its barometer
        // average is full, then three more).
        for (int m = s_.weather.WeatherKind == 2 ? 0 : 1; m < 3;) {
            if (!readInto(m)) return Outcome::NotRead;
            // Skipping the increment reads the same slot again, so the first reading kept is the
            // one that reports a full average. Slot 0 then replaces the value from the search.
            if (s_.weather.WeatherKind == 2 && last_.averageFull != 1) continue;
            ++m;
        }
        for (;;) {
            // Step 6: until they agree (or ten tries).
            while ((ReadingsDisagree(t_, 1) || ReadingsDisagree(d_, 1) || ReadingsDisagree(b_, 0.03)) &&
                   tries_ < kMaxTries)
                if (!readAgainAfterShift()) return Outcome::NotRead;
            // Step 7: one more reading the first time past.
            if (!extraTaken_) {
                // The extra reading shifts the three slots, so they may disagree again; the loop
                // therefore goes back to the agreement test instead of straight to the result. A
                // first set that agrees ends at try 2.
                sv_.clock.Delay(0.5);
                extraTaken_ = true;
                if (!readAgainAfterShift()) return Outcome::NotRead;
                continue;
            }
            // Step 8.
            std::string prompt;
            if (tries_ > 9) {
                prompt = "Not getting a consistent reading from the Weather Station.  ";
            } else if (s_.prefs.Pref[kPrefRunSummary] != 0) {
                // use takes slot 1 in both cases: here the middle reading, after the question
                // below the average.
                return Outcome::Used;   // the middle reading as read
            }
            // Step 9.
            t_[1] = (t_[0] + t_[1] + t_[2]) / 3;
            d_[1] = (d_[0] + d_[1] + d_[2]) / 3;
            b_[1] = (b_[0] + b_[1] + b_[2]) / 3;
            const MsgAnswer a = sv_.dialogs.message(
                prompt + "Weather Station reads:\r\r   Temperature = " + Format(t_[1], "####.0") +
                    "\r   Dew Point = " + Format(d_[1], "####.0") + "\r   Barometer = " + Format(b_[1], "####.00") +
                    "\r\rDo you want to use these readings?\r\r(Select 'No' to read again, select 'Cancel' to not use "
                    "readings but continue.)",
                MsgButtons::YesNoCancel, MsgIcon::Question, "Use These Readings ?");
            if (a == MsgAnswer::Yes) return Outcome::Used;
            if (a != MsgAnswer::No) return Outcome::NotRead;
            // Leaves the inner loop only; the outer one resets the tries and the average.
            if (s_.weather.WeatherKind == 2) break;   // the USB box starts again with its search
            // The average sits in slot 1 and moves on with the shift. Readings 20, 20.3, 20.9
            // average 20.4, so after No the slots hold 20.4, 20.9 and the new reading.
            if (!readAgainAfterShift()) return Outcome::NotRead;
        }
    }
}

void DownloadWeatherRun::use()
{
    conditions(kWeatherInputItem) = " 6";
    conditions(2) = Format(t_[1], "####.0");
    conditions(3) = Format(d_[1], "####.0");
    conditions(1) = Format(b_[1], "####.00");
    // The correction takes its input from the conditions, so the three readings must be stored
    // first. Its results then fill items 5 and 6.
    RunWeatherCorrection(s_, sv_.dialogs, WeatherInputFromTestConditions(s_));
    conditions(5) = Format(s_.calc.DensityAltitude, "######0");
    conditions(6) = Format(s_.calc.DryDensityAltitude, "######0");
    // Stored minus 1 like the logger's port: a station on Com4 is kept as 3.
    logger(kStationPortSlot) = Str(static_cast<long long>(last_.port - 1));
}

void DownloadWeatherRun::run()
{
    if (w_.setCommand1Caption) w_.setCommand1Caption("Abort Reading Weather Station");
    s_.flags.StopReadings = 0;
    if (sharedPort())
        sv_.dialogs.message("Since the Zephlog and Weather Station are using the same Com Port, switch to the Weather "
                            "Station now.");
    const int choice = WholeNumber(logger(kStationChoiceSlot), 0);
    // Only choice 2 gives a kind above 0: 2 with the USB preference set, otherwise 1. Other
    // choices give 0 and load no calibration.
    s_.weather.WeatherKind = choice == 2 ? (s_.prefs.Pref[kPrefUsbWeatherStation] == 1 ? 2 : 1) : 0;
    if (s_.weather.WeatherKind > 0) LoadWeatherCal(s_, sv_.dialogs);
    const Outcome o = comm1_ ? readings() : Outcome::NotRead;
    if (o == Outcome::Used) {
        use();
    } else if (o == Outcome::NotRead) {
        if (damaged_) sv_.dialogs.message(kWeatherDataDamaged, MsgButtons::OK, MsgIcon::Exclamation);
        sv_.dialogs.message(kWeatherNotReadMessage);
        std::string& source = conditions(kWeatherInputItem);
        // Changed only when the source still says the station; another source stays as the user
        // set it.
        if (Val(source) == kFromStation) source = " 3";
    }
    if (sharedPort())
        sv_.dialogs.message("Since the Zephlog and Weather Station are using the same Com Port, switch back to the "
                            "Zephlog now.");
}

} // namespace

void ReadWeatherAtDownload(ProgramState& s, Services& services, SerialPort* loggerPort, DownloadWindowPort& window)
{
    // The port opened for the station is closed when this object goes out of scope.
    DownloadWeatherRun run(s, services, loggerPort, window);
    run.run();
}

} // namespace zl
