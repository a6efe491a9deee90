/*
 * Turns one output request into finished series of numbers in the program's results. MakeOutput
 * settles the X axis and prepares the request, and on the first series loads the recorded data,
 * the lap stretch, the point step and the specs; each series is then converted and finished, and
 * at the end the series are aligned on RPM, reported by time increment, resampled or left as they
 * are. An OutputWork record carries the settings from stage to stage, while raw columns and
 * results live in ProgramState. While a request computes, the specs from the test's spec file
 * stand in ProgramState in place of the current test's, so whatever reads or changes specs depends
 * on whether that exchange is in force.
 */
#include "calc/MakeOutput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "calc/AnalogCalibration.h"
#include "core/NumberRange.h"
#include "core/PrefFiles.h"
#include "core/ShownPath.h"
#include "calc/CertifiedDyno.h"
#include "calc/DatChannel.h"
#include "calc/LapFile.h"
#include "calc/OutputIncrements.h"
#include "calc/OutputWork.h"
#include "calc/RpmAxis.h"
#include "calc/SeriesCodes.h"
#include "calc/SeriesPrep.h"
#include "calc/SeriesSmoothing.h"
#include "calc/SpeedChannels.h"
#include "calc/WeatherCorrection.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/HeldDataFile.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr const char* kNoLoggerType =
    "No Zephlog 'Type' has been set, so calculations are probably not accurate.  To fix this problem, try one of the "
    "following:\r\n\r\nClick on 'Zephlog' at the top of the Main Screen and select the correct 'Type' for your "
    "Zephlog and fill in the needed Zephlog specs.\r\n\r\nClick on 'Zephlog' at the top of the Main Screen , then "
    "'File', then 'Open Master Zephlog Specs' to retrieve the Master Zephlog specs.\r\n\r\nClick on 'File' at the top "
    "of the Main Screen , then one of the 'Open' options to open a past, known good test to retrieve some valid "
    "Zephlog specs.";
constexpr const char* kNoDynoChannel =
    "No Zephlog channel set to 'Dyno Wheel RPM' or 'DynoTq', therefore measuring Tq and HP is NOT possible.\r\n\r\n"
    "Click on 'Zephlog' at the top of the Main Screen and select the RPM channel which is reading the Inertia Wheel "
    "RPM.";
constexpr const char* kThermocoupleNote =
    "Note:  Your air temperature for weather corrections looks unusual.  You are using a thermocouple as 'Eng Intake "
    "Air', which means that thermocouple is being used for the weather correction.  Check this thermocouple input, "
    "turn this channel Off, or change the 'Type' of thermocouple to something other than 'Eng Intake Air' in the "
    "Zephlog Specs screen.\r\n\r\nYour corrected torque and HP, density altitude, and correction factors will have "
    "LARGE errors until this is corrected.";
constexpr const char* kWeatherQuestion =
    "Your weather readings are VERY unusual, as if you do not have the weather sensors installed correctly or "
    "installed at all.  Using these readings will produce VERY inaccurate results.\r\n\r\nShould the program turn "
    "off the Internal Weather Station now (strongly recommend answering 'Yes')?";
constexpr const char* kTypicalWeather =
    "The weather readings in the Test Conditions screen have been filled in with typical readings.  You should go "
    "into this screen and enter true readings for best accuracy.";
constexpr const char* kStationOffAdvice =
    "If this is a recent test from your Nimbulus II or Zephlog, YOU should go into Zephlog screen and manually set "
    "Weather Station to 'None', set all the weather channels as Not being used, then save these changes as the "
    "Master Zephlog Specs.";

double outputSpec(const ProgramState& s, int section, int item) { return Val(s.specs.SpecStrings[s.layout.slot(section, item)]); }

// The dialogs of the request's own reading of the spec file. The notice
// that an English file is converted to metric units (or the other way) was
// given when the test was opened; the request reads the unchanged file
// again every time and does not repeat it. Everything else passes through.
class SpecReadDialogs : public Dialogs {
public:
    explicit SpecReadDialogs(Dialogs& d) : d_(d) {}
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                      int defaultButton) override
    {
        // The notice is recognised by its wording and its single OK button, so a change to that
        // text where it is raised would make it appear on every request. OK is the one answer such
        // a box can give, so the caller goes on as if the user had closed it.
        if (buttons == MsgButtons::OK && text.find(" units in the Preferences menu.  All the numbers in this file will be "
                                                   "converted to ") != std::string::npos)
            return MsgAnswer::OK;
        return d_.message(text, buttons, icon, title, defaultButton);
    }
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override
    {
        return d_.input(prompt, title, defaultText);
    }
    std::optional<std::string> openFile(const FileDialogRequest& r) override { return d_.openFile(r); }
    std::optional<std::string> saveFile(const FileDialogRequest& r) override { return d_.saveFile(r); }
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& start) override
    {
        return d_.chooseFolder(title, start);
    }
    void inform(const InfoScreen& screen) override { d_.inform(screen); }

private:
    // Held by reference: the wrapper must not outlive the dialogs it forwards to. In
    // RequestSpecs::load both last for the whole call.
    Dialogs& d_;
};

// The test's specs as its spec file holds them, for the time of one
// request: the file is read into a state of its own, and its specs and
// channel setup stand in for the current test's until the request ends
// (the current test's own, with any unsaved edits, are put back then).
class RequestSpecs {
public:
    explicit RequestSpecs(ProgramState& s) : s_(s) {}
    // A copy would carry the same in-place flag, and both destructors would then exchange the
    // specs.
    RequestSpecs(const RequestSpecs&) = delete;
    RequestSpecs& operator=(const RequestSpecs&) = delete;
    // Covers early returns and exceptions: the current test gets its own specs back however the
    // request ends. After an explicit restore() this does nothing.
    ~RequestSpecs() { restore(); }

    // Reads the spec file at `nativePath` and puts its specs in place;
    // false (nothing changes) when it could not be read, which has been
    // reported.
    bool load(Dialogs& d, const std::string& nativePath)
    {
        std::string bytes;
        // Anything but a whole file ends the load here, before the current state has been touched.
        // The size limit keeps an oversized file from being taken for a spec file.
        if (const FileLook look = ReadHeldFile(s_, nativePath, bytes, static_cast<int64_t>(kMaxSpecFileBytes)); !look.whole()) {
            d.message(look.missing() ? "This file was not found:\r\n\r\n    " + ShownPath(nativePath)
                                     : FileProblemText(nativePath, look, "Results not available."),
                      MsgButtons::OK, MsgIcon::None, "");
            return false;
        }
        // The file is parsed into a separate state that borrows the folder, edition, layout,
        // preferences and test from the current one. A failed parse therefore throws away file_
        // and leaves the current specs as they were.
        file_ = std::make_unique<ProgramState>();
        ProgramState& f = *file_;
        f.programFolder = s_.programFolder;
        f.edition = s_.edition;
        f.layout = s_.layout;
        f.prefs = s_.prefs;
        f.test = s_.test;
        f.files.SpecFileKind = 0;
        // Cleared first so that the test after the open sees the outcome of this open and not of
        // an earlier file operation.
        f.files.FileOpFailed = 0;
        SpecReadDialogs quiet(d);
        OpenSpecFileBytes(f, quiet, kOpenWorkFile, std::move(bytes), nativePath);
        if (f.files.FileOpFailed != 0) {
            file_.reset();
            return false;
        }
        // held_ first receives the file's specs; the swap then puts them in ProgramState and
        // leaves the current test's specs in held_.
        held_ = f.specs.SpecStrings;
        copyChannels(f.channels, heldChannels_);
        swap();
        return true;
    }

    // The state the spec file was read into, with the specs as the request
    // now has them, for saving the test.
    ProgramState* fileState()
    {
        // Null before a load and after restore(): ProgramState then holds the current test's own
        // specs, and copying those would save the wrong set into the spec file. The returned state
        // remains owned by this object.
        if (!file_ || !inPlace_) return nullptr;
        file_->specs.SpecStrings = s_.specs.SpecStrings;
        copyChannels(s_.channels, file_->channels);
        return file_.get();
    }

    // Puts the current test's specs back / the request's specs in place again.
    void restore()
    {
        // The flag makes repeated calls harmless; a second unconditional swap would bring the
        // file's specs back.
        if (inPlace_) swap();
    }
    void reenter()
    {
        // Without a loaded file held_ contains nothing but blank specs, so file_ is tested before
        // they could be exchanged into the current state.
        if (file_ && !inPlace_) swap();
    }

private:
    // Copies the same seven fields that swap() exchanges. The two lists must stay alike: a field
    // missing from one would keep the current test's value in the calculation or drop out of the
    // saved file.
    static void copyChannels(const ChannelSetup& from, ChannelSetup& to)
    {
        to.ChannelKind = from.ChannelKind;
        to.ChannelInUse = from.ChannelInUse;
        to.ChannelName = from.ChannelName;
        to.ChannelType = from.ChannelType;
        to.ChannelFilter = from.ChannelFilter;
        to.ChannelMaxExpected = from.ChannelMaxExpected;
        to.ChannelSpare = from.ChannelSpare;
    }
    // Its own inverse: one call brings the file's specs in, the next takes them out, with edits
    // made in between kept on either side.
    void swap()
    {
        std::swap(s_.specs.SpecStrings, held_);
        auto& a = s_.channels;
        auto& b = heldChannels_;
        std::swap(a.ChannelKind, b.ChannelKind);
        std::swap(a.ChannelInUse, b.ChannelInUse);
        std::swap(a.ChannelName, b.ChannelName);
        std::swap(a.ChannelType, b.ChannelType);
        std::swap(a.ChannelFilter, b.ChannelFilter);
        std::swap(a.ChannelMaxExpected, b.ChannelMaxExpected);
        std::swap(a.ChannelSpare, b.ChannelSpare);
        inPlace_ = !inPlace_;
    }

    ProgramState& s_;
    std::unique_ptr<ProgramState> file_;
    // Whichever set is not in ProgramState at the moment: the current test's while inPlace_ is
    // true, the file's while it is false.
    std::array<std::string, kSpecSlots> held_{};
    ChannelSetup heldChannels_;
    bool inPlace_ = false;
};

// The weather filled in by the check of a box with built-in sensors:
// applied to the request's specs (and saved with the test) and to the
// current test, so that the check is not asked again.
struct WeatherFill {
    // Store positions already mapped by the layout, with the text to put there. The changes are
    // recorded as data because they are applied twice, to two different sets of specs.
    std::vector<std::pair<int, std::string>> slots;
    std::vector<int> channelsOff;
    void apply(ProgramState& s) const
    {
        for (const auto& [slot, value] : slots) s.specs.SpecStrings[static_cast<size_t>(slot)] = value;
        for (int c : channelsOff) s.channels.ChannelInUse[static_cast<size_t>(c)] = 0;
    }
};

// The fields stay zero when there is no lap stretch to average. Zero lies below the barometer and
// temperature limits in checkWeather, so that case is treated as unusual weather. thermocouple is
// a channel number, 0 for none.
struct WeatherAverages {
    double barometer = 0, humidity = 0, temperature = 0, dewPoint = 0;
    int thermocouple = 0;
};

// The average of every n-th point of row 0 (0 .. last), n = 1 + 0.002 x
// the points rounded; -99 and, for the station's air temperature, 22 are
// passed over.
double averageRow(const std::vector<float>& row, int last, bool skip22)
{
    // An empty row makes last -1, so the loop does not run and the result is 0.
    last = std::min(last, static_cast<int>(row.size()) - 1);
    // 1500 points give 1 + 3 = 4, so 375 of them are read; 200 points give 1.4, rounded to 1, so
    // none is stepped over.
    const int n = std::max<int>(static_cast<int>(RoundHalfEven(1 + 0.002 * (last + 1))), 1);
    double sum = 0;
    int count = 0;
    for (int k = 0; k <= last; k += n) {
        const float v = row[static_cast<size_t>(k)];
        if (v == -99.0f || (skip22 && v == 22.0f)) continue;
        sum += v;
        ++count;
    }
    // A row whose sampled points were all passed over gives 0 rather than a division by zero.
    return count > 0 ? sum / count : 0;
}

WeatherAverages averageWeather(ProgramState& s, Dialogs& d, OutputWork& w)
{
    WeatherAverages a;
    auto& runs = s.runs;
    if (runs.LapSegmentsA.size() < 2 || runs.LapSegmentsB.size() < 2) return a;
    const int64_t first = runs.LapSegmentsA[1][0];
    const int64_t points = runs.LapSegmentsB[1][0] - first;
    if (points <= 0) return a;
    // A copy, so that the single-sample step and the start of the first lap do not disturb the
    // point step and stretch that loadData works out afterwards for the request itself.
    OutputWork lap = w;
    lap.firstSample = first;
    lap.PointStep = 1;
    // With a step of 1 this averages the first PointsOut samples of a longer stretch, not the
    // stretch as a whole.
    lap.SeriesPointCount = static_cast<int>(std::min<int64_t>(points, w.PointsOut));
    auto& pps = s.results.PointsPerSeries;
    auto average = [&](int channel, bool skip22) {
        ReadAnalogColumn(s, d, lap, channel);
        // Result row 0 serves as scratch space here. That works because the averages are taken
        // before the first series is converted.
        pps[0] = lap.SeriesPointCount - 1;
        std::string caption;
        int pick = 0;
        // Analog channels are passed on as 1 - channel, so channel 12 becomes -11.
        GetAnalogSpecs(s, d, 1 - channel, 0, caption, 1, lap.channelCount, lap.beaconFlag, pick, false);
        return averageRow(s.results.CalcSeries[0], pps[0], skip22);
    };
    // The station's channels differ by logger family. checkWeather turns off the same numbers, so
    // the two places have to change together.
    const bool usb = s.dat.LoggerFamily == 3;
    a.barometer = average(usb ? 15 : 12, false);
    a.humidity = average(usb ? 16 : 13, false);
    a.temperature = average(usb ? 13 : 14, true);
    // The dew point from the humidity held to 0 .. 100 %; the check of the
    // readings sees the average as it was recorded.
    const bool metric = s.prefs.Pref[kPrefMetric] == 1;
    a.dewPoint = DewPointFromHumidity(a.temperature, std::clamp(a.humidity, 0.0, 100.0), metric);
    // The thermocouple replaces the temperature only after the dew point is worked out, because
    // the humidity belongs with the station's own air temperature.
    a.thermocouple = FindIntakeAirThermocouple(s);
    if (a.thermocouple > 0) a.temperature = average(a.thermocouple, false);
    return a;
}

// The check of the averaged weather of a box with built-in sensors.
WeatherFill checkWeather(ProgramState& s, Dialogs& d, const WeatherAverages& a)
{
    const bool metric = s.prefs.Pref[kPrefMetric] == 1;
    // Works as two flags: 1 for humidity or barometer out of range, 2 for temperature, 3 for both.
    // In metric units, 700 for the barometer with 70 for the temperature gives 3.
    int problem = 0;
    if (a.humidity < 0 || a.humidity > 130) problem = 1;
    if (metric ? (a.barometer < 800 || a.barometer > 1120) : (a.barometer < 24 || a.barometer > 33)) problem = 1;
    if (metric ? (a.temperature < 0.5 || a.temperature > 60) : (a.temperature < 33 || a.temperature > 150)) problem += 2;

    bool stationOff = false;
    // When the odd temperature comes from a thermocouple, the user is told about that channel and
    // the station stays on, even if the barometer or humidity is out of range too.
    if ((problem == 2 || problem == 3) && a.thermocouple > 0) {
        d.message(kThermocoupleNote, MsgButtons::OK, MsgIcon::Exclamation, "");
    } else if (problem >= 1) {
        // Any answer other than Yes keeps the measured readings.
        stationOff = d.message(kWeatherQuestion, MsgButtons::YesNo, MsgIcon::Exclamation,
                               "Weather Readings Look Incorrect") == MsgAnswer::Yes;
    }
    WeatherFill fill;
    const auto& L = s.layout;
    if (stationOff) {
        if (s.dat.LoggerFamily == 3) fill.channelsOff = {15, 16, 13};
        else fill.channelsOff = {12, 13, 14};
        // Typical weather, 29 inHg, 70 deg F and 45 % humidity, in the
        // units the test is kept in.
        const std::string barometer = metric ? Format(29 * 33.86388, "###0.#") : "29";
        // In metric units 70 deg F becomes 38 * 5 / 9 = 21.1, and the barometer above becomes
        // 982.1.
        const std::string temperature = metric ? Format((70 - 32) * 5.0 / 9, "###0.#") : "70";
        fill.slots = {{L.slot(3, 0), "0"}, {L.slot(3, 1), barometer}, {L.slot(3, 2), temperature},
                      {L.slot(3, 3), "45"}, {L.slot(1, 1), "0"}};
    } else {
        // Item 3 of this section changes meaning with item 0: it takes the dew point here, but the
        // humidity, 45, when the station is turned off.
        fill.slots = {{L.slot(3, 0), " 6"},
                      {L.slot(3, 1), Format(a.barometer, "##0.##")},
                      {L.slot(3, 2), Format(a.temperature, "##0.#")},
                      {L.slot(3, 3), Format(a.dewPoint, "##0.#")}};
    }
    // Must run while the spec file's specs are in place, so that the correction factor of this
    // request and the save that follows both see the new weather.
    fill.apply(s);
    if (stationOff) {
        d.message(kTypicalWeather, MsgButtons::OK, MsgIcon::None, "");
        d.message(kStationOffAdvice, MsgButtons::OK, MsgIcon::None, "");
    }
    return fill;
}

// The calculation constants: the speed channels, the weather correction
// and the dyno ratio.
void calculationConstants(ProgramState& s, Dialogs& d, OutputWork& w)
{
    // A negative type means that none is set. The message about a missing dyno channel is then
    // held back, so the user gets the more basic complaint alone.
    const double loggerType = outputSpec(s, kSpecLogger, kLoggerTypeItem);
    if (loggerType < 0) d.message(kNoLoggerType, MsgButtons::OK, MsgIcon::None, "");
    const SpeedChannels found = FindSpeedChannels(s, w.secondWheelChannel, w.dynoWheelChannel);
    w.rpmConversion = found.rpmConversion;
    if (w.dynoWheelChannel == 0 && w.rpmConversion == 0 && loggerType >= 0)
        d.message(kNoDynoChannel, MsgButtons::OK, MsgIcon::None, "");
    w.gearCount = 1;
    w.chassisFlag = 0;
    const WeatherResult weather = RunWeatherCorrection(s, d, WeatherInputFromTestConditions(s));
    // A factor of 0 marks weather from which no correction could be computed.
    s.results.CorrFactor = weather.usable ? static_cast<float>(weather.factor) : 0.0f;
    w.airDensity = weather.airDensity;
    w.pressure = weather.pressure;
    w.vaporPressure = weather.vaporPressure;

    const int type = WholeNumber(outputSpec(s, kSpecDyno, kDynoTypeItem), 0);
    w.dynoRatio = 1;
    // For these two types the stored ratio is inverted: 2.5 gives 0.4. Zero or a negative entry
    // leaves the ratio at 1.
    if (type == 1 || type == 2) {
        const double ratio = outputSpec(s, kSpecDyno, kDynoRatioItem);
        w.dynoRatio = ratio > 0 ? 1 / ratio : 1;
    } else if (type > 2) {
        w.chassisFlag = 1;
        const double d10 = outputSpec(s, 6, 10), t15 = outputSpec(s, 3, 15), t16 = outputSpec(s, 3, 16), t17 = outputSpec(s, 3, 17);
        // All four entries must be positive, otherwise the ratio stays 1, which also avoids
        // dividing by a zero t15. With t17 = 5, t16 = 2, d10 = 4 and t15 = 10, r is 40 / 20 = 2
        // and the dyno ratio 0.5.
        const double r = (d10 > 0 && t15 > 0 && t16 > 0 && t17 > 0) ? t17 * t16 * d10 / (t15 * 2) : 1;
        w.dynoRatio = r > 0 ? 1 / r : 1;
    }
}

void readColumn(ProgramState& s, Dialogs& d, int64_t start, int count, int step, int column)
{
    // A local variable, so the caller's point count stays as it was whatever the read does with n.
    int64_t n = count;
    std::vector<float> unused;
    ReadDatChannel(s, d, start, n, step, column, unused);
}

// The data of a request, read before its first series: the header, the
// stretch of the run or lap, the point step, the RPM channels, the specs
// of the spec file (with the weather check) and the calculation constants.
// False when the test's spec file could not be read (that was said): the
// request ends without results rather than compute with other specs.
bool loadData(ProgramState& s, Dialogs& d, OutputWork& w, RequestSpecs& specs)
{
    auto& dat = s.dat;
    auto& rate = s.calc.OutputChannelIndex;
    const std::string datPath = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
    ReadDatHeader(s, d, datPath);
    // Cleared first so that channels this file does not have show a rate of 0 and not that of the
    // file read before.
    rate.fill(0);
    const bool v2 = dat.DatIsV2 == 1;
    const DatHeader2& h2 = dat.DatHeader2;
    const DatHeader1& h1 = dat.DatHeader1;
    if (v2) {
        w.rpmChannelCount = dat.LoggerFamily == 1 ? 1 : (dat.LoggerFamily == 3 ? 2 : 4);
        // When RPM channel 1 recorded nothing, the largest point count in the header sets the
        // length instead.
        w.availablePoints = h2.Rpm.Pts[1] != 0 ? h2.Rpm.Pts[1] : LargestPointCount(h2);
        for (int i = 1; i <= w.rpmChannelCount && i <= 5; ++i) {
            const int32_t freq = h2.Rpm.Freq[static_cast<size_t>(i)], clock = h2.Rpm.Clock[static_cast<size_t>(i)];
            // Clock over frequency, rounded by adding 0.5 and cutting: 1000 / 400 = 2.5 becomes 3.
            // A value below 1 in either gives rate 0 and avoids the division.
            rate[static_cast<size_t>(i)] = (freq < 1 || clock < 1) ? 0 : static_cast<int>(Int(static_cast<double>(clock) / freq + 0.5));
        }
    } else {
        w.availablePoints = h1.EngPts;
        rate[1] = h1.FreqHz1;
        rate[2] = h1.FreqHz2;
        rate[3] = h1.FreqHz3;
        // In version-1 files a third frequency of -99 is not a rate but the sign of a beacon
        // column.
        w.beaconFlag = rate[3] == -99 ? 1 : 0;
    }

    w.channelCount = v2 ? h2.NumRPMChannels : h1.Channels;
    WeatherAverages weather;
    // Taken before the spec file is loaded, so the channels are read with the current test's
    // setup. The judgement waits until the file's specs are in place.
    if (w.WeatherCheckPending) weather = averageWeather(s, d, w);

    // The run or lap and its stretch.
    w.LapChoiceText = CheckLapNumber(s, w.OutputKind, w.LapChoiceText);
    ReadLapFile(s, d, w.LapCount);
    auto& runs = s.runs;
    // The shorter of the two mark lists limits the lap numbers that may be looked up below.
    const int rows = static_cast<int>(std::min(runs.LapSegmentsA.size(), runs.LapSegmentsB.size()));
    int64_t start = 1;
    if (w.LapChoiceText != "All") {
        w.lap = std::max(WholeNumber(w.LapChoiceText, 0), 1);
        w.lastLap = w.lap;
        // For 3-5 the text after the dash makes lastLap 5. An end before the first lap is raised
        // to that lap.
        if (const size_t dash = w.LapChoiceText.find('-'); dash != std::string::npos)
            w.lastLap = std::max(WholeNumber(w.LapChoiceText.substr(dash + 1), 0), w.lap);
        w.startTime = w.lap < static_cast<int>(runs.LapStartTime.size()) ? runs.LapStartTime[static_cast<size_t>(w.lap)] : 0;
        // Samples count from 1, and the next test reads 0 as a missing mark, so a lap that starts
        // at 0 is moved to 1 to be accepted.
        if (w.lap < rows && runs.LapSegmentsA[static_cast<size_t>(w.lap)][0] == 0) runs.LapSegmentsA[static_cast<size_t>(w.lap)][0] = 1;
        // If either mark is missing, the stretch stays the whole channel from sample 1, and
        // version-1 channels start where they do for a complete run.
        if (w.lap < rows && w.lastLap < rows && runs.LapSegmentsB[static_cast<size_t>(w.lastLap)][0] != 0 &&
            runs.LapSegmentsA[static_cast<size_t>(w.lap)][0] != 0) {
            const auto& a = runs.LapSegmentsA[static_cast<size_t>(w.lap)];
            // Marks are bounded to the channel when the lap file is read;
            // the arithmetic is wide all the same.
            w.availablePoints = int64_t{runs.LapSegmentsB[static_cast<size_t>(w.lastLap)][0]} - a[0];
            start = a[0];
            if (!v2) {
                w.channelStart[2] = a[1];
                w.channelStart[3] = a[2];
                // The fourth channel has no mark of its own; its start follows from the spacing of
                // the others. Marks 100, 1100 and 2100 give 2100 + 1100 - 100 = 3100.
                w.channelStart[4] = int64_t{a[2]} + a[1] - a[0];
            }
        } else if (!v2) {
            // Version-1 channels lie one behind the other. With 1000, 800 and 500 points the
            // second starts at 1001, the third at 1801 and the fourth at 2301.
            w.channelStart[2] = int64_t{h1.EngPts} + 1;
            w.channelStart[3] = int64_t{h1.EngPts} + h1.AxlePts + 1;
            w.channelStart[4] = int64_t{h1.EngPts} + h1.AxlePts + h1.WheelPts + 1;
        }
        w.firstSample = start;
        // Version-2 positions advance by 2 per sample: sample 1 is at the channel start itself,
        // sample 11 at the start plus 20. Version-1 positions are plain sample numbers.
        w.startPosition = v2 ? h2.Rpm.Strt[1] + 2 * start - 2 : start;
    } else {
        w.startTime = 0;
        w.firstSample = 1;
        w.startPosition = v2 ? h2.Rpm.Strt[1] : 1;
        if (!v2) {
            w.channelStart[2] = int64_t{h1.EngPts} + 1;
            w.channelStart[3] = int64_t{h1.EngPts} + h1.AxlePts + 1;
            w.channelStart[4] = int64_t{h1.EngPts} + h1.AxlePts + h1.WheelPts + 1;
        }
    }
    // An end mark before the start mark would give a negative length; it becomes an empty stretch.
    w.availablePoints = std::max<int64_t>(w.availablePoints, 0);

    // The point step.
    const PointStepChoice step = ChoosePointStep(v2, rate[1], w.availablePoints, w.PointsOut);
    w.PointStep = step.step;
    w.pointStepFound = step.found;
    // Set by the first request that finds it 0 and then left alone, so later requests with another
    // step do not change it.
    if (s.output.MapPointStep == 0) s.output.MapPointStep = w.PointStep;
    // 1000 samples at a step of 3 give 333 points. The cap matters where rounding, or a step of 1,
    // would exceed PointsOut.
    w.SeriesPointCount = static_cast<int>(std::min<double>(RoundHalfEven(static_cast<double>(w.availablePoints) / w.PointStep), w.PointsOut));

    // RPM channel 1.
    readColumn(s, d, w.startPosition, w.SeriesPointCount, w.PointStep, 1);
    auto& rpm = s.calc.RawData.columns[1];
    if (rpm.size() > 1) {
        // Keeps the column from opening with 0 RPM, also when the first sample is a gap of -99 and
        // the zero comes right after it.
        if (rpm[0] == 0) rpm[0] = 1;
        else if (rpm[0] == -99 && rpm[1] == 0) rpm[1] = 1;
    }
    w.MaxSeriesPoints = std::max(w.MaxSeriesPoints, w.SeriesPointCount);

    // The specs of the test's spec file, and the weather check.
    if (!specs.load(d, NativeTestFile(s, s.test.CurrentTestPath, ".CFG")))
        return false;
    if (w.WeatherCheckPending) {
        const WeatherFill fill = checkWeather(s, d, weather);
        bool saved = true;
        // The file's own state is saved, not the current test, so unsaved edits of the current
        // test stay out of the spec file.
        if (ProgramState* f = specs.fileState()) {
            f->files.SpecFileKind = 0;
            f->files.SaveMode = 2;
            f->files.FileOpFailed = 0;
            SaveFile(*f, d);
            saved = f->files.FileOpFailed == 0;
        }
        // The current test's specs have to be back before the fill is applied to them. Applied
        // without this, the fill would reach the request's set a second time and the current test
        // would ask again. reenter() below then resumes with the request's specs, which already
        // hold the fill.
        specs.restore();
        fill.apply(s);     // the current test, so that the check is not asked again
        // Not saved (the save said why): the readings live in the current
        // test only, which the exit then offers to save.
        if (!saved && !fill.slots.empty())
            s.test.TestChanged = 1;
        specs.reenter();
        w.WeatherCheckPending = false;
    }
    // No torque or power is computed from specs outside the certificate,
    // whatever the spec file holds (the file keeps its own values).
    if (s.edition.CertifiedDyno == 1) {
        int changed = 0;
        CheckCertifiedDynoLimits(s, d, 3, changed);
    }

    // Has to follow the spec load, the weather fill and the certificate limits, since it reads the
    // specs that these three leave behind.
    calculationConstants(s, d, w);

    // The other RPM channels.
    auto& raw = s.calc.RawData;
    if (v2) {
        for (int i = 2; i <= 5; ++i) {
            if (h2.Rpm.Pts[static_cast<size_t>(i)] != 0) {
                readColumn(s, d, h2.Rpm.Strt[static_cast<size_t>(i)] + 2 * w.firstSample - 2, w.SeriesPointCount,
                           w.PointStep, i);
            } else if (i < raw.cols()) {
                // An absent channel is zeroed over the points of this request, so values already
                // in the column cannot pass for its readings. The fill stops at the end of a
                // shorter column.
                auto& c = raw.columns[static_cast<size_t>(i)];
                std::fill(c.begin(), c.begin() + std::min<long>(w.SeriesPointCount, static_cast<long>(c.size())), 0);
            }
        }
    } else {
        for (int c = 2; c <= 4 && c <= w.channelCount; ++c) {
            readColumn(s, d, w.channelStart[static_cast<size_t>(c)], w.SeriesPointCount, w.PointStep, c);
            w.MaxSeriesPoints = std::max(w.MaxSeriesPoints, w.SeriesPointCount);
        }
    }
    if (w.XType == 1) {
        const RpmBins bins = RpmBinsFor(w.PointsOut);
        w.rpmBinCount = bins.count;
        w.rpmBinWidth = bins.width;
        w.rpmBinInverse = bins.inverse;
    }
    return true;
}

// Cuts the raw data back from the 1501 by 11 that MakeOutput sets up, so raw columns must be used
// before this call. Each return from MakeOutput passes through here.
void endRequest(ProgramState& s) { s.calc.RawData.resize(2, 11); }

} // namespace

// The result is 1 for an RPM axis, 2 for a speed axis with kph giving the unit, and 0 for neither.
// On graphs, section and troubleshoot mode override the chosen axis. On reports the second spec
// decides before the first: 0 and 3 give 2 with kph set, 4 and 0 give 0, and 0 with 0 gives 1.
int OutputXType(int kind, int sectionMode, int troubleshootMode, int graphXType, const std::string& rs0,
                const std::string& rs1, bool& kph)
{
    kph = false;
    if (kind == 1) {
        if (sectionMode == 1 || graphXType == 1 || troubleshootMode == 1) return 0;
        if (graphXType == 2 || graphXType == 3) {
            kph = graphXType == 3;
            return 2;
        }
        return 1;
    }
    if (kind == -1) return 1;
    const double a = Val(rs0), b = Val(rs1);
    if (a == 0 && b == 0) return 1;
    if (b == 2 || b == 3) {
        kph = b == 3;
        return 2;
    }
    return 0;
}

PointStepChoice ChoosePointStep(bool v2, int rate, int64_t available, int pointsOut)
{
    // Everything fits at a step of 1. Leaving here for pointsOut of 0 or less also protects the
    // division below.
    if (pointsOut >= available || pointsOut <= 0) return {1, true};
    const double tolerance = v2 ? 0.01 : 0.03;
    const double ratio = static_cast<double>(available) / pointsOut;
    double r = v2 ? 50 : 30;
    // Tries output rates r from high to low and takes the first whole step S = rate / r that is
    // larger than the ratio. With v2, rate 200, 3000 samples and 500 points the ratio is 6: r = 50
    // gives 4, r = 40 gives 5, r = 25 gives 8, which is taken and yields 375 points. A rate of 0
    // makes S 0 and finds nothing.
    while (r >= 0) {
        const double S = rate / r;
        if (std::abs(S - std::round(S)) < 1e-9 && 1 / r > tolerance && ratio < S) return {static_cast<int>(std::round(S)), true};
        if (v2) {
            // The loop still subtracts 1 from a value set here, so 41 means 40 next and 26 means
            // 25.
            if (r == 50) r = 41;
            else if (r == 40) r = 26;
            else if (r == 25) r = 20;
        } else if (r == 30) {
            r = 16;
        }
        // Below 1 the rate halves after the subtraction: 0.5, 0.25, 0.125. The next value is
        // -0.875, which ends the loop, so r does not reach 0 as a divisor.
        if (r == 1) r = 1.5;
        else if (r == 0.5) r = 1.25;
        else if (r == 0.25) r = 1.125;
        r -= 1;
    }
    // No even rate fits, so the ratio is rounded up: 6.2 gives 7, which still keeps the points
    // within pointsOut. The false flag tells the caller that the step is not a regular one.
    return {static_cast<int>(std::ceil(ratio)), false};
}

std::string CheckLapNumber(ProgramState& s, int kind, const std::string& requestText)
{
    std::string text;
    if (kind == 1) {
        text = (s.output.SectionMode == 1 || s.config.GraphRunChoice < 1) ? "All" : requestText;
    } else if (kind == -1) {
        // CurrentRun counts from 0, lap numbers from 1.
        text = CStr(static_cast<double>(s.runs.CurrentRun + 1));
    } else {
        const double v = Val(s.config.ReportSpecs[2]);
        text = v != 0 ? CStr(v) : "All";
    }
    std::string countText;
    int count = 0;
    ReadLapList(s, TestFileOf(s, s.test.CurrentTestPath, ".LAP"), countText, count);
    // A lap beyond those in the lap file, for instance one chosen for a longer test, is replaced
    // by the count text instead of pointing past the list.
    if (text != "All" && Val(text) > count) text = countText;
    return text;
}

int FindIntakeAirThermocouple(ProgramState& s)
{
    // The lower of the logger's channel count and kMaxChannels bounds the search. The first
    // matching channel in use wins, whatever the letter case of its type, and 0 means none because
    // channels count from 1.
    const int n = LoggerChannelCount(WholeNumber(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerTypeItem)], 0));
    for (int c = 1; c <= std::min(n, kMaxChannels); ++c)
        if (InStr(UCase(s.channels.ChannelType[static_cast<size_t>(c)]), "ENG INTAKE AIR") > 0 &&
            s.channels.ChannelInUse[static_cast<size_t>(c)] == 1)
            return c;
    return 0;
}

// Hands back the axis type, filter, series count and point step in the request. A refused request,
// or one whose spec file could not be read, ends with a SeriesCount of 0 and an OutputRowCount of
// -1.
void MakeOutput(ProgramState& s, Dialogs& d, OutputRequest& request)
{
    auto& res = s.results;
    auto& out = s.output;
    // The data file is opened once for the whole request.
    const DataFileHold hold(s);
    OutputWork w;
    w.OutputKind = request.OutputKind;
    w.GraphFilter = request.GraphFilter;
    w.LapChoiceText = request.RunChoiceText;
    if (w.OutputKind == 1)
        for (const OutputSeries& series : request.Series) w.requestedSeries.emplace_back(series.code, series.name);
    request.PointStep = 0;
    res.OutputRowCount = 0;

    // Reset.
    s.calc.RawData.resize(1501, 11);
    // The current test held to the certificate (in memory: a save the user
    // asks for stores it); the request's own specs are held again when they
    // are read.
    if (s.edition.CertifiedDyno == 1) {
        int changed = 0;
        CheckCertifiedDynoLimits(s, d, 3, changed);
    }
    // Requests of kind -1 leave these flags alone, so a message already marked as shown stays
    // marked.
    if (w.OutputKind != -1) {
        out.TorqueMsgShown = 0;
        out.InertiaMsgShown = 0;
    }
    res.GraphTitle.clear();

    // X axis.
    w.XType = w.requestedSeries.empty()
                  ? OutputXType(w.OutputKind, out.SectionMode, out.TroubleshootMode, s.config.GraphXType,
                                s.config.ReportSpecs[0], s.config.ReportSpecs[1], w.kph)
                  : 0;
    request.XType = w.XType;

    res.CalcSeries.clear();
    res.SeriesLabels.clear();
    res.SeriesCodes.fill(0);
    res.SeriesXStep.fill(0);
    res.SeriesXStart.fill(0);
    w.SeriesCount = 1;
    PrepMakeOutput(s, d, w);
    request.GraphFilter = w.GraphFilter;
    res.OutputTable.clear();   // no stage of a request fills it
    // The count was preset to 1, so 0 here means that the preparation turned the request down.
    // Nothing has been loaded or exchanged yet, so there are no specs to put back.
    if (w.SeriesCount == 0) {
        res.CalcSeries.clear();
        res.OutputRowCount = -1;
        request.SeriesCount = 0;
        endRequest(s);
        return;
    }

    // The series.
    RequestSpecs specs(s);
    const int perTest = res.SeriesPerTest;
    const int inLoop = w.timeIncrementReport ? 1 : perTest;
    // A speed axis needs one more pass, at index perTest, for the axis values. With 3 series the
    // passes are 0, 1, 2 and 3; in a time-increment report, which converts series 0 alone, they
    // are 0 and 3, and the test in the loop skips 1 and 2.
    const int last = w.XType == 2 ? perTest : inLoop - 1;
    if (w.XType == 2) {
        res.SeriesCodes[static_cast<size_t>(perTest)] = 2;
        w.SeriesScale[static_cast<size_t>(perTest)] = 1;
    }
    res.SeriesLabels.assign(static_cast<size_t>(std::max(perTest, 4)), {});
    bool headerRead = false;
    bool specsUnread = false;
    int computed = 0;
    for (int series = 0; series <= last && !specsUnread; ++series) {
        if (series >= inLoop && series != perTest) continue;
        try {
            // Loading happens on the first pass and inside the try, so an exception from it is
            // reported in the same way as one from a series.
            if (!headerRead) {
                if (!loadData(s, d, w, specs)) {
                    specsUnread = true;
                    break;
                }
                headerRead = true;
            }
            ConvertSeries(s, d, w, series);
            // The extra axis pass at perTest is converted but not finished, because it is not a
            // series of the output.
            if (series < perTest) FinishSeries(s, w, series);
            ++computed;
        } catch (const std::exception& e) {
            // One failed series does not stop the others, and the user sees the first error of the
            // request, not one message per series.
            if (!w.errorShown) {
                w.errorShown = true;
                d.message(std::string("Err ") + e.what() + "     Erl series " + CStr(static_cast<double>(series)),
                          MsgButtons::OK, MsgIcon::None, "");
            }
        }
    }
    if (specsUnread) {
        res.CalcSeries.clear();
        res.OutputRowCount = -1;
        request.SeriesCount = 0;
        specs.restore();
        endRequest(s);
        return;
    }
    if (w.OutputKind == 1) res.GraphTitle = FinishGraphTitle(res.GraphTitle, w.XType, w.kph);

    const int lastSample = w.SeriesPointCount - 1;
    // Runs before the resampling below, which works on the aligned series, and before endRequest,
    // because it needs raw column 1.
    if (w.XType == 1) {
        RpmAxisInput in;
        in.seriesCount = perTest;
        in.firstTorqueSeries = w.FirstTorqueSeries;
        in.torqueArmUsed = w.torqueArmUsed == 1;
        in.filtering = w.Filtering;
        in.binWidth = w.rpmBinWidth;
        in.doubleRpm = s.prefs.Pref[kPrefRpmTo60000] == 1 && outputSpec(s, 1, 7) == 1;
        in.lastSample = lastSample;
        in.engineRpm = s.calc.RawData.columns[1];
        AlignOnRpmAxis(res, in);
    }
    // The axis pass also raises computed: 3 series and an axis count 4, and this brings the number
    // back to 3.
    w.SeriesCount = std::min(computed, perTest);

    if (w.timeIncrementReport) {
        const auto& rs = s.config.ReportSpecs;
        TimeIncrementReport(res, RoundHalfEven(Val(rs[6])), RoundHalfEven(Val(rs[4])), RoundHalfEven(Val(rs[5])),
                            res.appliedCorrFactor());
        // The report is built from series 0 alone, whatever the number per test.
        w.SeriesCount = 1;
    } else if (w.OutputKind != 1 || w.XType == 1) {
        IncrementInput in;
        in.outputKind = w.OutputKind;
        in.xType = w.XType;
        in.pref10 = PrefChoice(s.prefs, kPrefMainRpmIncrement);
        in.pref21 = s.prefs.Pref[kPrefRpmGraphSpecs];
        in.reportSpecs = s.config.ReportSpecs;
        in.seriesCount = perTest;
        ResampleSeries(res, in, res.XData);
    } else {
        // Graphs without an RPM axis keep their points as converted; entry 10 receives the last
        // index of the longest series.
        res.PointsPerSeries[10] = w.MaxSeriesPoints - 1;
    }
    request.SeriesCount = w.SeriesCount;
    // Stays 0 when the load did not complete, since no step was then settled for certain.
    request.PointStep = headerRead ? w.PointStep : 0;
    // Comes after the last use of the request's specs, such as the RPM doubling choice above; from
    // here on ProgramState shows the current test's edits again.
    specs.restore();   // the current test's own specs again
    endRequest(s);
}

} // namespace zl
