/*
 * Reads the weather station's calibration file into offsets and hands them to the program state.
 * Both loaders go through readWeatherCal, which opens the file and passes its lines to
 * ParseWeatherCal, so one rule decides what counts as whole. LoadWeatherCalOffsets returns the
 * numbers silently; LoadWeatherCal also stores the date and status and tells the user about a
 * damaged or unreadable file.
 */
#include "library/WeatherCal.h"

#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

WeatherCalibration ParseWeatherCal(std::string_view text)
{
    WeatherCalibration cal;
    TextReader reader = TextReader::fromBytes(std::string(text));
    std::string date, line;
    std::array<double, 3> offsets{};
    bool whole = reader.readLine(date);
    // The loop ends at the first line that can not be read. With a date and two numbers, the third
    // read fails and the local offsets, partly filled by then, never reach cal.
    for (size_t i = 0; whole && i < offsets.size(); ++i) {
        whole = reader.readLine(line);
        offsets[i] = Val(line);
    }
    // A file cut short gives no correction at all: a missing line is no
    // copy of the one before it.
    if (!whole) {
        cal.damaged = true;
        return cal;
    }
    cal.date = date;
    cal.offsets = offsets;
    return cal;
}

namespace {

WeatherCalibration readWeatherCal(const std::string& path, FileLook& look)
{
    auto reader = TextReader::open(path, look, kSettingsFileLimit);
    if (!reader) {
        WeatherCalibration missing;
        missing.missing = true;
        return missing;
    }
    // Each line gets its line end back, so an empty line still counts as one of the four when the
    // text is parsed again.
    std::string text, line;
    while (reader->readLine(line)) text += line + "\r\n";
    return ParseWeatherCal(text);
}

std::string damagedWeatherCalMessage(const std::string& path)
{
    return "The weather station calibration file:\r\r    " + ShownPath(path) +
           "\r\rIs damaged: it does not hold its date and the three calibration factors (barometer, air "
           "temperature, humidity).  No calibration factor is used, and the file has been left as it is.  To "
           "calibrate again, click on Weather Station Cal. in the Zephlog specs, then on Master Calibration for All "
           "Future Testing.";
}

} // namespace

std::array<double, 3> LoadWeatherCalOffsets(const std::string& path)
{
    FileLook look;
    return readWeatherCal(path, look).offsets;
}

void LoadWeatherCal(ProgramState& s, Dialogs& dialogs)
{
    const std::string path = s.path(kWeatherCalFile);
    FileLook look;
    const WeatherCalibration cal = readWeatherCal(path, look);
    s.calc.WeatherCalOffsets = cal.offsets;
    s.weather.WeatherCalDate = cal.date;
    s.weather.WeatherCalMissing = cal.missing || cal.damaged ? 1 : 0;
    // A damaged file was opened without trouble, so its look would not show the damage; a look
    // saying "cut short" is stored instead.
    s.weather.WeatherCalRead = cal.damaged ? DamagedFile("cut short") : look;
    if (cal.damaged)
        dialogs.message(damagedWeatherCalMessage(path), MsgButtons::OK, MsgIcon::Exclamation,
                        "Weather Station Calibration");
    // Only a missing file means no calibration yet; one that is there but
    // cannot be read is named.
    else if (look.unusable())
        dialogs.message(FileProblemText(path, look,
                                        "No calibration factor is used.  To calibrate again, click on Weather Station "
                                        "Cal. in the Zephlog specs, then on Master Calibration for All Future Testing."),
                        MsgButtons::OK, MsgIcon::Exclamation, "Weather Station Calibration");
}

} // namespace zl
