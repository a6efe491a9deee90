/*
 * Chooses the offset, slope, square and cube terms of a channel's calibration by trying rules in a
 * fixed order. GetSensorCalibration starts from the offset and slope passed in, lets
 * BuiltInWeather claim the channel by number and logger family, and otherwise has ByText go
 * through the sensor text, first match first. The helpers change one SensorCalibration in place,
 * so a term that no rule sets keeps its starting value. Corrections go into the offset before the
 * caption is joined and Fahrenheit terms become Celsius.
 */
#include "calc/SensorCalibration.h"

#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/ShownNames.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"

namespace zl {

namespace {

bool containsText(const std::string& s, std::string_view what) { return InStr(s, what) > 0; }
bool beginsWith(const std::string& s, std::string_view what) { return s.compare(0, what.size(), what) == 0; }
bool EndsWith(const std::string& s, std::string_view what)
{
    return s.size() >= what.size() && s.compare(s.size() - what.size(), what.size(), what) == 0;
}

const std::string kDegree = "\xB0";   // the degree sign (Windows-1252)

constexpr double kHumidityBase = -25.806451612903228;

// The barometer of a box with internal weather sensors.
void Barometer(SensorCalibration& c, const SensorContext& ctx, double secondSlope)
{
    // The barometer offset itself chooses the pair of constants, so the weather offsets have to be
    // loaded before this call. A value of -3 takes the first pair; exactly -4 or -2 takes the
    // second.
    const double w = ctx.weatherCalOffsets[0];
    if (w > -4 && w < -2) {
        c.slope = 0.0068014028059350294;
        c.offset = 7.231657404071605;
    } else {
        c.slope = secondSlope;
        c.offset = 3.115421187226478;
    }
    if (ctx.metric) {
        c.slope *= 33.864;
        c.offset *= 33.864;
        c.caption += "mBar";
    } else {
        c.caption += "\"Hg";
    }
}

// Built-in weather channels; false when the channel is not one.
bool BuiltInWeather(SensorCalibration& c, const std::string& text, int channel, SensorContext& ctx)
{
    enum { None, Baro, Temp, Humid } role = None;
    if (ctx.loggerFamily == 1 && channel > 11) {
        if (ctx.loadWeatherCal) ctx.weatherCalOffsets = ctx.loadWeatherCal();
        if (channel == 14) {
            c.offset = 22;
            c.slope = 0.1125;
            c.fahrenheit = true;
            role = Temp;
        } else if (channel == 12) {
            Barometer(c, ctx, 0.0080105410825457);
            role = Baro;
        } else {
            c.slope = 1.45 * 0.03937752016129032;
            c.offset = kHumidityBase + 0.45 * (kHumidityBase - 8) + 2;
            role = Humid;
        }
    } else if (ctx.loggerFamily == 3 && channel == 13 && ctx.loggerSubModel == 1) {
        // The small USB box's own air temperature sender: fixed constants,
        // corrected like the other built-in weather channels.
        if (ctx.loadWeatherCal) ctx.weatherCalOffsets = ctx.loadWeatherCal();
        c.offset = 163;
        c.slope = -0.1916;
        c.fahrenheit = true;
        role = Temp;
    } else if (ctx.loggerFamily == 3 && (channel == 15 || channel == 16) && Val(ctx.loggerItem1) == 3) {
        if (ctx.loadWeatherCal) ctx.weatherCalOffsets = ctx.loadWeatherCal();
        if (channel == 15) {
            Barometer(c, ctx, 0.0320421643301828);
            role = Baro;
        } else {
            // Two linear steps follow each other: x + 0.45 (x - 8) + 2, then x - 0.2 (x - 8). The
            // slope is therefore multiplied by 1.45 and by 0.8, while the offset goes from about
            // -25.81 to -39.02 and then to -29.62.
            const double o1 = kHumidityBase + 0.45 * (kHumidityBase - 8) + 2;
            c.slope = 0.8 * 1.45 * 0.15751008064516128;
            c.offset = o1 - 0.2 * (o1 - 8);
            role = Humid;
        }
    } else {
        return false;
    }
    // The two corrections exclude each other: either the one written in the text or the weather
    // station offset for the channel's role. While a new test is in progress the station offset is
    // used even if corrections in texts are allowed.
    if (ctx.allowCorrection && ctx.newTestInProgress != 1) {
        c.offset = SplitThermocoupleType(text, c.offset, true).offset;
    } else {
        c.offset += role == Temp ? ctx.weatherCalOffsets[1] : role == Baro ? ctx.weatherCalOffsets[0] : ctx.weatherCalOffsets[2];
    }
    return true;
}

// Two-point sensors: readings a..b give values c..d.
void TwoPoint(SensorCalibration& c, const std::string& text, int flag, const SensorContext& ctx)
{
    const SensorDesc d = ParseSensorDesc(text);
    double a = d.Signal1, b = d.Signal2;
    // With a reference, the two readings become logger counts: 1 against a reference of 5 is 204.8
    // counts on family 3 and 819.2 on the others. A reference of 0 leaves the readings as they
    // stand.
    if (d.Reference != 0) {
        const double counts = ctx.loggerFamily == 3 ? 1024.0 : 4096.0;
        a = a * counts / d.Reference;
        b = b * counts / d.Reference;
    }
    // Equal readings would divide by zero below. The test stands before the first change to offset
    // or slope, so a failed result still holds the caller's values.
    if (b == a) {
        c.failed = true;
        return;
    }
    // The line through both points: readings 100 and 300 for values 0 and 50 give slope 0.25 and
    // offset 50 - 0.25 * 300 = -25.
    c.slope = (d.Value2 - d.Value1) / (b - a);
    c.offset = d.Value2 - c.slope * b;
    c.offset = SplitThermocoupleType(text, c.offset, ctx.allowCorrection).offset;
    if (beginsWith(text, "DynoTq")) {
        if (ctx.dynoTorquePower && containsText(text, "{KW}")) c.caption += ",KW";
        else if (ctx.dynoTorquePower && containsText(text, "{HP}")) c.caption += ",HP";
        else c.caption += ctx.metric ? ",Nm" : ",FtLb";
        if (ctx.metric && flag != 1) {
            c.slope *= 0.7375;
            c.offset *= 0.7375;
        }
    }
}

// Pressure transducers of the MSI600 kind.
void PressureTransducer(SensorCalibration& c, const std::string& text, int channel, const SensorContext& ctx)
{
    c.caption += ctx.metric ? "mBar" : "psi";
    const long g = InStr(text, " PSI");
    if (g == 0) return;
    std::string range;
    if (containsText(UCase(text), "ANALOG")) {
        // The range stands between the first blank and " PSI": in "Analog 100 PSI MSI600" blank is
        // 7 and g is 11, so Mid takes " 100" and Trim leaves "100".
        const long blank = InStr(text, " ");
        range = Trim(Mid(text, blank, g - blank));
    } else {
        range = Trim(Left(text, g - 1));
    }
    c.suffix = range;
    double span, n;
    if (IsAnalogInput(channel, ctx.loggerFamily)) {
        if (ctx.loggerFamily == 3) {
            span = 819.2;
            n = 1024;
        } else {
            span = 3276.8;
            n = 4096;
        }
    } else {
        span = 800;
        n = 1000;
    }
    // The range is spread over 80 percent of the n counts, and the offset puts zero at 10 percent.
    // A 100 PSI sensor on an analog input of family 3 gets slope 0.12207 and offset -12.5, so
    // 102.4 counts read 0 and 921.6 read 100.
    c.slope = Val(range) / span;
    c.offset = -0.1 * c.slope * n;
    if (ctx.metric) {
        c.slope *= 68.95;
        c.offset *= 68.95;
    }
}

// RPM, fuel flow and air flow; F is the factor written "(x" F ")".
void RpmFuelAir(SensorCalibration& c, const std::string& text, const SensorContext& ctx)
{
    c.offset = 0;
    const long x = InStr(text, "(x");
    std::string factorText;
    if (x > 0) {
        // The search starts at the factor itself, so an earlier ")" is not taken. "Other RPM
        // (x2.5)" gives "2.5"; without a closing bracket the rest of the text goes to Val.
        const long close = InStr(text, ")", x + 2);
        factorText = close > 0 ? Mid(text, x + 2, close - x - 2) : Mid(text, x + 2);
    }
    const double f = Val(factorText);
    if (beginsWith(text, "Fuel Flow") && x > 0) {
        double sg = Val(ctx.fuelSpecificGravity);
        if (!(sg > 0)) sg = 0.7;
        c.slope = sg * f;
        c.caption = "Fuel (sg " + Format(sg, "##.0##") + ")";
    } else if (beginsWith(text, "Air Flow") && x > 0) {
        c.slope = f;
        c.caption = "CFM Air Flow";
    } else if (beginsWith(text, "Other") && x > 0) {
        c.slope = f;
        c.caption += "RPMx" + factorText;
    } else {
        c.slope = 1;
        c.caption += "RPM";
    }
}

void Thermocouple(SensorCalibration& c, const std::string& text, int channel, const SensorContext& ctx)
{
    c.caption += kDegree + ctx.tempUnit;
    // The text is split twice: here for the letter, with a dummy offset of 0, and again at the end
    // to work the correction into the offset chosen in between.
    const int l = SplitThermocoupleType(text, 0, ctx.allowCorrection).letter;
    const int fam = ctx.loggerFamily;
    bool set = true;
    if (IsAnalogInput(channel, fam)) {
        const double full = fam == 3 ? 1024.0 : 4095.0;
        if ((l == 0 || l == 1 || l == 3) && fam == 3) {
            // 0.18 degrees F per count is a tenth of a degree C: the metric step in
            // GetSensorCalibration turns 32 and 0.18 into 0 and 0.1.
            c.offset = 32;
            c.slope = 0.18;
        } else if (((l == 0 || l == 1 || l == 3) && fam == 0) || ((l == 0 || l == 3) && fam == 1)) {
            c.offset = 36;
            c.slope = 0.5013431013431013;   // 2053 / 4095
        } else if (l == 2) {
            c.offset = -42;
            c.slope = 2162.0 / full;
        } else if (l == 4) {
            c.offset = -10;
            c.slope = 2038.0 / full;
        } else if (l == 5) {
            c.offset = 32;
            c.slope = 1800.0 / full;
        } else {
            // Letter 1 on family 1 ends here, for instance. The passed-in terms are not marked as
            // Fahrenheit, so the Celsius conversion leaves them alone.
            set = false;
        }
    } else {
        c.offset = 32;
        c.slope = 1.565;
    }
    if (set) c.fahrenheit = true;
    c.offset = SplitThermocoupleType(text, c.offset, ctx.allowCorrection).offset;
}

void Rtd(SensorCalibration& c, const std::string& text, const SensorContext& ctx)
{
    const double k = ctx.loggerFamily == 3 ? 0.0048828125 : 0.001220703125;
    if (!containsText(text, "PSI")) {
        double c1, c2, c3;
        if (containsText(text, "Std RTD Air Temp")) {
            c.offset = 274;
            c1 = -107.1, c2 = 26.23, c3 = -3.17;
        } else {
            c.offset = 306.2;
            c1 = -103.27, c2 = 20.97, c3 = -2.4531;
        }
        // The polynomial is in x = k r, with k = 5 / 1024 or 5 / 4096, so the terms for the raw
        // sample r take k, k squared and k cubed.
        c.slope = c1 * k;
        c.square = c2 * k * k;
        c.cube = c3 * k * k * k;
    } else {
        struct Range { const char* mark; double offset, second, third; };
        static constexpr Range kRanges[] = {
            {"30", -0.5, 0.4736, 4.7995}, {"80", -1.44, 5.507, 11.2044},
            {"150", -0.568, 11.427, 20.137}, {"400", 2.503, 19.06, 54.755}};
        // The first mark found anywhere in the text wins, so the order of the table counts: a text
        // with "300" would match "30". Without a match the passed-in offset and slope stay.
        for (const Range& r : kRanges) {
            if (containsText(text, r.mark)) {
                c.offset = r.offset;
                c.slope = r.second * k;
                c.square = r.third * k * k;
                c.cube = 0;
                break;
            }
        }
    }
    c.offset = SplitThermocoupleType(text, c.offset, ctx.allowCorrection).offset;
}

// The table of sensor texts, first matching rule.
void ByText(SensorCalibration& c, const std::string& text, int flag, int channel, const SensorContext& ctx)
{
    const std::string upper = UCase(text);
    const std::string middle = text.size() > 10 ? Mid(text, 4, 5) : std::string();
    const int fam = ctx.loggerFamily;
    auto correction = [&] { c.offset = SplitThermocoupleType(text, c.offset, ctx.allowCorrection).offset; };

    // The rules overlap, so their order matters: "GPS S" has to be tried before "GPS", and the
    // MSI600 and RTD rules before the plain "PSI" one, which also matches their pressure texts.
    if (beginsWith(text, "GPS S")) {
        c.offset = 0.00001;
        c.slope = 0.01150779;
    } else if (beginsWith(text, "GPS")) {
        c.offset = 0;
        c.slope = 0.365;
    } else if (beginsWith(text, "Cstm") || beginsWith(text, "DynoTq") || beginsWith(text, "Steering") || beginsWith(text, "Throttle") ||
               beginsWith(text, "Brake") || middle == "Shock") {
        TwoPoint(c, text, flag, ctx);
    } else if (containsText(upper, "RECORDING SWITCH") || containsText(upper, "WOT SWITCH")) {
        if (fam == 1) c.offset = 0.5, c.slope = 0.00244140625;
        else if (fam == 3) c.offset = 0.5, c.slope = 0.009765625;
        else c.offset = 0, c.slope = 1;
    } else if (containsText(upper, "BOARD TEMP")) {
        c.offset = 32;
        // On the hundredths scale 2500 counts give 32 + 0.018 * 2500 = 77 F, which is 25 C; on the
        // other scale 25 counts give the same.
        c.slope = (containsText(upper, "(.01)") || flag != 0) ? 0.018 : 1.8;
        correction();
        c.fahrenheit = true;
    } else if (containsText(upper, "BOX POWER VOLTS")) {
        if (fam == 3) c.offset = 0, c.slope = 0.0196904296875;
        else c.offset = 1.4, c.slope = 0.0048828125;
    } else if (containsText(upper, "DIGITAL INPUT")) {
        c.offset = 0;
        c.slope = 1;
    } else if (containsText(upper, "PSI") && containsText(upper, "MSI600")) {
        PressureTransducer(c, text, channel, ctx);
    } else if (containsText(text, "RPM") || beginsWith(text, "Fuel Flow") || beginsWith(text, "Air Flow")) {
        RpmFuelAir(c, text, ctx);
    } else if (containsText(text, "Std Ther") || containsText(text, "Head Ther")) {
        Thermocouple(c, text, channel, ctx);
    } else if (containsText(text, "Std RTD ")) {
        Rtd(c, text, ctx);
    } else if (containsText(text, "Std Accel.")) {
        c.caption += "Gs";
        c.offset = -5;
        c.slope = 0.01;
        correction();
    } else if (EndsWith(text, ") Accel") || containsText(text, ") Accel (corr:") || containsText(text, ") Accel (inver")) {
        c.caption += "Gs";
        // Inverting changes the sign of slope and offset together, so zero stays at mid-scale: off
        // family 3, 2048 counts give -5 + 5 or 5 - 5.
        const bool inverted = containsText(text, ") Accel (inver");
        if (fam == 3) {
            c.offset = 0;
            c.slope = inverted ? -0.0009765625 : 0.0009765625;
        } else {
            c.offset = inverted ? 5 : -5;
            c.slope = inverted ? -0.00244140625 : 0.00244140625;
        }
        correction();
    } else if (containsText(text, "Std") && containsText(text, "Deg")) {
        c.caption += kDegree + ctx.tempUnit;
        c.offset = 265;
        c.slope = -0.14;
        c.square = -9999;   // marks the standard temperature sender
    } else if (containsText(text, "Std") && containsText(text, "KVO-CFM")) {
        c.caption += "ObsCFM";
        const double d = Val(Right(text, 3));
        const double area = 3.1416 * (d / 2) * (d / 2);
        c.offset = d;
        c.slope = 2.09 * area;
        c.square = 1.01 * (d - 1.5) * area;
    } else if (containsText(text, "MAP")) {
        c.caption += "PSIA";
        c.offset = -21.014;
        c.slope = 0.2642;
        c.square = -0.0003186;
    } else if (containsText(text, "PSI")) {
        c.caption += "PSI";
        // The suffix holds what follows the first dash, so "0-150 PSI" gives 150. A range other
        // than 15, 70 or 150 gets the unit word but keeps the passed-in terms.
        const double range = Val(c.suffix);
        if (range == 15) c.offset = 21.8, c.slope = -0.0372, c.square = 0.00001663;
        else if (range == 70) c.offset = 0, c.slope = 0.0379, c.square = 0.00005094;
        else if (range == 150) c.offset = 0, c.slope = 0.08121428571428572, c.square = 0.00010915714285714285;
    } else if (containsText(text, "ZG2-AFG ")) {
        c.offset = 10;
        if (IsAnalogInput(channel, fam)) c.slope = fam == 3 ? 0.009765625 : 0.00244140625;
        else c.slope = 0.01;
    } else if (containsText(text, "Volt")) {
        c.caption += "volts";
        c.offset = 0;
        const double n = IsAnalogInput(channel, fam) ? (fam == 3 ? 1024.0 : 4096.0) : 1000.0;
        c.slope = Val(c.suffix) / n;
    } else if (containsText(text, "Freq")) {
        c.caption += "Hz";
        c.offset = 0;
        c.slope = 1;
    } else if (containsText(text, "Switch") || containsText(text, "Trans B") || containsText(text, "Lap T")) {
        c.caption += "Swtch";
        c.offset = 0;
        c.slope = 1;
    }
}

} // namespace

bool IsAnalogInput(int channel, int loggerFamily)
{
    // The first analog channel is 3 here, 4 on family 3 and 6 otherwise. Channel 0 is never
    // analog, so a look-up by text alone takes the non-analog constants.
    if (loggerFamily == 1) return channel > 2;
    if (loggerFamily == 3) return channel > 3;
    return channel > 5;
}

SensorContext SensorContextFrom(const ProgramState& s)
{
    SensorContext ctx;
    ctx.loggerFamily = s.dat.LoggerFamily;
    ctx.loggerSubModel = s.dat.LoggerSubModel;
    ctx.newTestInProgress = s.ui.NewTestInProgress;
    ctx.allowCorrection = s.prefs.Pref[kPrefAllowCalCorrection] == 1;
    ctx.metric = s.prefs.Pref[kPrefMetric] == 1;
    ctx.dynoTorquePower = s.prefs.Pref[kPrefDynoPowerSignal] == 1;
    ctx.tempUnit = s.prefs.TempUnit;
    ctx.loggerItem1 = s.specs.SpecStrings[s.layout.slot(1, 1)];
    ctx.fuelSpecificGravity = s.specs.SpecStrings[s.layout.slot(3, 10)];
    ctx.weatherCalOffsets = s.calc.WeatherCalOffsets;
    const std::string path = s.path(kWeatherCalFile);
    ctx.loadWeatherCal = [path] { return LoadWeatherCalOffsets(path); };
    return ctx;
}

SensorCalibration GetSensorCalibration(const std::string& text, const std::string& caption, int flag, int channel,
                                       double offset, double slope, const SensorContext& context)
{
    // BuiltInWeather may overwrite the weather offsets with freshly loaded ones, so it gets a copy
    // and the caller's context stays unchanged.
    SensorContext ctx = context;
    SensorCalibration c;
    c.caption = caption;
    c.offset = offset;
    c.slope = slope;
    const long dash = InStr(text, "-");
    if (dash > 0) c.suffix = Mid(text, dash + 1, 4);

    if (!BuiltInWeather(c, text, channel, ctx)) ByText(c, text, flag, channel, ctx);
    // The unit word goes after the name once: a name that already ends with
    // it ("Roller RPM") keeps it as it is.
    if (!caption.empty() && c.caption.size() > caption.size() && c.caption.compare(0, caption.size(), caption) == 0)
        c.caption = NameWithUnit(caption, c.caption.substr(caption.size()));

    // This comes last, so corrections and weather offsets count in degrees F. Converting offset
    // and slope is enough because the rules that set fahrenheit leave square and cube at 0. Offset
    // 22 and slope 0.1125 become -5.56 and 0.0625.
    if (ctx.metric && c.fahrenheit) {
        c.offset = 5.0 * (c.offset - 32.0) / 9.0;
        c.slope = 5.0 * c.slope / 9.0;
    }
    return c;
}

} // namespace zl
