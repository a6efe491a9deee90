#include "calc/SeriesPrep.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "calc/LapFile.h"
#include "core/NumberRange.h"
#include "core/PrefFiles.h"
#include "core/ShownPath.h"
#include "calc/OutputWork.h"
#include "calc/SeriesExtras.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/HeldDataFile.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

std::string replaceFirst(const std::string& text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + with + text.substr(at + what.size());
}

// The test's companion file with extension `ext`: its folder, a backslash,
// its base name, a dot and the extension.
void refuse(OutputWork& w) { w.SeriesCount = 0; }

} // namespace

std::string ApplyUnitWords(const std::string& name, int pref15)
{
    if (pref15 < 1 || pref15 > 3) return name;
    std::string out = replaceFirst(name, "Tq", pref15 == 3 ? "OzIn" : "Nm");
    if (pref15 == 1) out = replaceFirst(out, "HP", "kW");
    return out;
}

void NormalizeGraphMultipliers(std::array<double, 11>& sc, int n)
{
    n = std::clamp(n, 1, 10);
    bool allEqual = true;
    for (int i = 1; i <= n; ++i) allEqual = allEqual && sc[static_cast<size_t>(i)] == sc[0];
    if (allEqual)
        for (int i = 0; i <= n; ++i) sc[static_cast<size_t>(i)] = 1;
    double smallest = 10000, largest = 0.001;
    for (int i = 0; i <= n; ++i) {
        const double v = sc[static_cast<size_t>(i)];
        if (v == 1) return;
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    double divisor = 0;
    if (smallest > 1) divisor = smallest;
    else if (largest < 1) divisor = largest;
    if (divisor > 0)
        for (int i = 0; i <= n; ++i) sc[static_cast<size_t>(i)] /= divisor;
}

int SeriesPointLimit(int seriesPerTest)
{
    const int n = std::max(seriesPerTest - 1, 1);
    return std::min(60000 / n, 30000);
}

int32_t LargestPointCount(const DatHeader2& h)
{
    int32_t most = 0;
    for (int i = 1; i <= 5; ++i) most = std::max(most, h.Rpm.Pts[static_cast<size_t>(i)]);
    for (int i = 1; i <= 20; ++i) most = std::max(most, h.Analog.Pts[static_cast<size_t>(i)]);
    return most;
}

RecordingCheck CheckRecording(ProgramState& s, Dialogs& d, const std::string& datPath, const std::string& lapPath,
                              bool lapFile)
{
    RecordingCheck r;
    r.usable = false;
    ReadDatHeader(s, d, datPath);
    if (s.dat.DatDamaged == 1) return r;   // reported as such
    if (const std::string why = DatValuesMissing(s, datPath); !why.empty()) {
        r.fault = DamagedFileText(datPath, why);
        return r;
    }
    const bool empty = s.dat.DatIsV2 == 1 ? LargestPointCount(s.dat.DatHeader2) < kFewestPoints
                                          : s.dat.DatHeader1.EngPts < kFewestPoints;
    if (empty) {
        r.fault = "File:\r\n\r\n    " + ShownPath(datPath) + "\r\n\r\nAppears to be empty.  Results not available.";
        return r;
    }
    std::string text;
    if (lapFile) {
        if (const FileLook look = ReadHeldFile(s, lapPath, text, kLapFileLimit); !look.whole()) {
            r.fault = LapFileUnreadText(lapPath, look);
            return r;
        }
        if (!LapFileFitsRecording(text, s.dat)) {
            r.fault = LapFileFaultText(lapPath, datPath);
            return r;
        }
    }
    r.usable = true;
    return r;
}

void RescaleRecordedRpm(ProgramState& s, Dialogs& d)
{
    const std::string datPath = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
    const std::string lapPath = NativeTestFile(s, s.test.CurrentTestPath, ".LAP");
    std::error_code ec;
    // Without a data file there is nothing to rescale (the rescale only
    // clears the header it would have read).
    // A recording that does not read whole is not rescaled, and the file
    // at fault is the one named: the data file, or the lap file beside a
    // data file that reads.
    if (std::filesystem::exists(datPath, ec)) {
        if (!CheckRecording(s, d, datPath, lapPath, false).usable) {
            d.message("The data file:\r\r" + ShownPath(datPath) +
                          "\r\rcan not be read whole, so the RPM values recorded in it have not been changed to the "
                          "new Zephlog specs.  The data file is left as it was.",
                      MsgButtons::OK, MsgIcon::None, {});
            return;
        }
        if (const RecordingCheck r = CheckRecording(s, d, datPath, lapPath, std::filesystem::exists(lapPath, ec));
            !r.usable) {
            SayDataFileFault(s, d, r.fault,
                             "The RPM values recorded in the data file have not been changed to the new Zephlog specs.");
            return;
        }
    }
    CheckANDModifyDAT(s, d);
}

void PrepMakeOutput(ProgramState& s, Dialogs& d, OutputWork& w)
{
    // A report's filtering is one of "None", "Light", "Medium" and "Heavy".
    constexpr int kMostFilterLevel = 3;
    auto& res = s.results;
    auto& cfg = s.config;
    auto& out = s.output;
    const auto& P = s.prefs.Pref;
    const auto& sp = s.specs.SpecStrings;
    s.runs.GpsDataPresent = 0;

    // Smoothing level.
    const bool sectionOrTrouble = out.SectionMode == 1 || out.TroubleshootMode == 1;
    if (w.OutputKind == 1) {
        // A request that names its own series (the track map's, which the
        // GPS lap finder and the segments work on) takes the samples as
        // recorded: a lap's time never follows the graph's smoothing choice.
        if (sectionOrTrouble || !w.requestedSeries.empty()) w.GraphFilter = 0;
        else if (w.XType == 1 && P[kPrefRpmGraphSpecs] == 1) w.GraphFilter = PrefChoice(s.prefs, kPrefMainFilterLevel);
        else w.GraphFilter = cfg.GraphChoice3;
        w.Filtering = w.GraphFilter;
    } else if (w.OutputKind == -1) {
        w.Filtering = PrefChoice(s.prefs, kPrefMainFilterLevel);
    } else {
        w.Filtering = (w.XType == 1 && P[kPrefRpmGraphSpecs] == 1) ? PrefChoice(s.prefs, kPrefMainFilterLevel) : WholeNumber(Int(Val(cfg.ReportSpecs[3])), 0, 0, kMostFilterLevel);
    }

    // The series list.
    res.SeriesCodes.fill(0);
    w.SeriesScale.fill(1);
    w.SeriesNames.fill("");
    int i = 0;
    if (w.OutputKind == -1) {
        w.SeriesNames[0] = "0";
        w.SeriesNames[1] = "1";
        res.SeriesCodes[0] = 16;
        res.SeriesCodes[1] = 17;
        i = 2;
        if ((s.dat.LoggerFamily == 1 || s.dat.LoggerFamily == 3) && Val(sp[s.layout.slot(1, 1)]) == 3 &&
            sp[s.layout.slot(3, 1)] == "TBD")
            w.WeatherCheckPending = true;
        res.SeriesPerTest = 2;
    } else if (w.OutputKind == 0 && Val(cfg.ReportSpecs[0]) == 1) {
        w.timeIncrementReport = true;
        res.SeriesPerTest = 4;
        res.SeriesCodes[0] = 1;
        w.SeriesNames[0] = "Time";
        i = 1;
        w.Filtering = 2;
    } else if (w.OutputKind == 0) {
        for (int k = 0; k < 100 && i < 9; ++k) {
            if (cfg.ReportChannelFlags[static_cast<size_t>(k)] != 1) continue;
            res.SeriesCodes[static_cast<size_t>(i)] = out.ReportDataTypeCode[static_cast<size_t>(k)];
            w.SeriesNames[static_cast<size_t>(i)] = out.ReportDataTypeName[static_cast<size_t>(k)];
            ++i;
        }
        res.SeriesPerTest = i;
    } else if (!w.requestedSeries.empty()) {
        for (const auto& [code, name] : w.requestedSeries) {
            if (i >= 10) break;
            res.SeriesCodes[static_cast<size_t>(i)] = code;
            w.SeriesNames[static_cast<size_t>(i)] = name;
            ++i;
        }
        res.SeriesPerTest = i;
    } else if (sectionOrTrouble) {
        if (out.TroubleshootMode == 1) out.TrimChannel = 1;
        const int t = out.TrimChannel;
        res.SeriesCodes[0] = t;
        if (t < 0) w.SeriesNames[0] = out.GraphDataTypeName[static_cast<size_t>(std::min(std::abs(t) + 1, 99))];
        else if (t == 1) w.SeriesNames[0] = "Engine RPM";
        else w.SeriesNames[0] = "Frequency" + CStr(static_cast<double>(t));
        i = 1;
        if (out.TroubleshootMode == 1) {
            w.SeriesNames[1] = "Dyno RPM";
            res.SeriesCodes[1] = -1;
            const int n = LoggerChannelCount(WholeNumber(sp[s.layout.slot(kSpecLogger, kLoggerTypeItem)], 0));
            auto findChannel = [&](const std::string& prefix) {
                for (int c = 1; c <= std::min(n, kMaxChannels); ++c)
                    if (s.channels.ChannelInUse[static_cast<size_t>(c)] == 1 &&
                        Left(UCase(s.channels.ChannelType[static_cast<size_t>(c)]), static_cast<long>(prefix.size())) == prefix)
                        return c;
                return 0;
            };
            int c = 0;
            if (Val(sp[s.layout.slot(kSpecDyno, kTorqueMethodItem)]) == kTorqueArm && (c = findChannel("DYNOTQ")) > 0) w.SeriesNames[1] = "Dyno Tq";
            else if ((c = findChannel("DYNO WHEEL")) > 0) w.SeriesNames[1] = "Dyno Wheel RPM";
            if (c > 0) res.SeriesCodes[1] = 1 - c;
            i = 2;
        }
        res.SeriesPerTest = i;
    } else {
        const int most = std::clamp(cfg.MaxSeriesPerTest, 1, 10);
        for (int k = 0; k < 100 && i < most; ++k) {
            if (cfg.GraphChannelFlags[static_cast<size_t>(k)] != 1) continue;
            res.SeriesCodes[static_cast<size_t>(i)] = out.GraphDataTypeCode[static_cast<size_t>(k)];
            w.SeriesNames[static_cast<size_t>(i)] = out.GraphDataTypeName[static_cast<size_t>(k)];
            w.SeriesScale[static_cast<size_t>(i)] =
                (w.LapChoiceText == "-999" || cfg.NoMultipliers != 0)
                    ? 1.0
                    : std::pow(10.0, out.GraphDataTypeScale[static_cast<size_t>(k)]);
            ++i;
        }
        // The caller's count, never more than the series filled.
        res.SeriesPerTest = std::min(res.SeriesPerTest, i);
    }
    for (int k = 0; k < i; ++k) w.SeriesNames[static_cast<size_t>(k)] = ApplyUnitWords(w.SeriesNames[static_cast<size_t>(k)], P[kPrefTqHpUnits]);

    // The test's files.
    if (res.SeriesPerTest <= 0) {
        d.message("PLOTCOUNTER% = 0 ", MsgButtons::OK, MsgIcon::None, "");
        return refuse(w);
    }
    const PathParts parts = SplitPath(s.test.CurrentTestPath);
    bool lapMissing = false;
    for (const char* ext : {"DAT", "CFG", "LAP"}) {
        const std::string path = NativeTestFile(s, s.test.CurrentTestPath, std::string(".") + ext);
        s.files.WorkFilePath = path;
        // Under the request's hold the check that the file opens is the
        // file's one open: the data file is opened as the one held, the spec
        // and lap files are read into their kept copies.
        CheckTargetPath(s, d, 1, {}, [&s, ext](const std::string& native) {
            const bool held = std::string_view(ext) == "DAT" ? HeldDataFileAt(s, native) != nullptr
                                                             : KeepHeldFile(s, native);
            return held ? 0 : TryOpenForReading(native);
        });
        if (s.files.FileCheckResult == 0) continue;
        if (std::string(ext) == "DAT") {
            // Said by what is there: "Not Found" only for a file that is
            // not; the data file's reader names anything else.
            if (DataFileMissing(s, path))
                ReportDataFileFault(s, d, DataFileMissingText(path));
            else
                ReadDatHeader(s, d, path);
            return refuse(w);
        }
        if (std::string(ext) == "LAP") {
            // Only a lap file that is not there may be made (below, for a
            // data file that reads whole); one that is there but cannot be
            // read is the user's, and is left as it is.
            const FileLook look = LookAtFile(path, kLapFileLimit);
            if (look.missing()) {
                lapMissing = true;
                continue;
            }
            if (look.whole()) continue;
            ReportDataFileFault(s, d, LapFileUnreadText(path, look));
            return refuse(w);
        }
        // Said by what is there: a spec file that is there but does not
        // open is named, never taken for one that is missing.
        if (const FileLook look = LookAtFile(path, kSpecFileLimit); !look.missing()) {
            ReportDataFileFault(s, d, FileProblemText(path, look, "Results not available."));
            return refuse(w);
        }
        if (d.message(ShownPath(parts.BaseName) + "'s " + ext + " File not found.  Should one be created for it",
                      MsgButtons::YesNo, MsgIcon::Question, "Can't Find All Required Files") != MsgAnswer::Yes)
            return refuse(w);
        // A spec file holds every spec of the test; it can not be made up
        // here, and computing without it would use another test's specs.
        d.message("A spec file can not be created for " + ShownPath(parts.BaseName) +
                      " here.  Open the test and save it to write its spec file, then try again.  "
                      "Results not available.",
                  MsgButtons::OK, MsgIcon::Exclamation, "Can't Find All Required Files");
        return refuse(w);
    }

    // Nothing is computed from a recording that does not read whole, and
    // nothing is made for it or changed beside it: its fault is reported. A
    // lap file that is there is never replaced here; one that is missing may
    // be made.
    const std::string datPath = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
    const std::string lapPath = NativeTestFile(s, s.test.CurrentTestPath, ".LAP");
    if (const RecordingCheck r = CheckRecording(s, d, datPath, lapPath, !lapMissing); !r.usable) {
        if (!r.fault.empty()) ReportDataFileFault(s, d, r.fault);
        return refuse(w);
    }
    if (lapMissing) {
        if (d.message(ShownPath(parts.BaseName) + "'s LAP File not found.  Should one be created for it", MsgButtons::YesNo,
                      MsgIcon::Question, "Can't Find All Required Files") != MsgAnswer::Yes)
            return refuse(w);
        if (!CreateLapFile(s, d)) {
            d.message("The runs of " + ShownPath(parts.BaseName) + " could not be determined, so no lap file was written.  "
                          "Results not available.",
                      MsgButtons::OK, MsgIcon::Exclamation, "Can't Find All Required Files");
            return refuse(w);
        }
        // The run finder read other headers on its way.
        ReadDatHeader(s, d, datPath);
    }

    // The size of the output.
    const int n = std::max(res.SeriesPerTest - 1, 1);
    if (w.OutputKind == 1) {
        if (res.SeriesPerTest == 1) w.SeriesScale[0] = 1;
        else NormalizeGraphMultipliers(w.SeriesScale, n);
    }
    const int points = SeriesPointLimit(res.SeriesPerTest);
    res.PointsPerSeries.assign(11, 0);
    res.PointsPerSeries[10] = points;
    w.PointsOut = points;
    res.CalcSeries.assign(static_cast<size_t>(std::max(n + 1, res.SeriesPerTest + 1)),
                          std::vector<float>(static_cast<size_t>(points) + 1, 0.0f));
    res.XData.assign(static_cast<size_t>(points) + 1, 0.0f);
    s.calc.RawData.resize(points + 1, 8);
}

} // namespace zl
