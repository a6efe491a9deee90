#include "core/ConfigFile.h"

#include "core/SystemError.h"

#include <filesystem>

#include "core/AtomicFile.h"
#include "core/ShownPath.h"
#include "core/FileReplace.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {
namespace {

constexpr std::string_view kBlockEnd = "-9999";

// The comment's lines: every line break (CR LF, CR or LF) starts a new
// line; an empty comment is one empty line.
std::vector<std::string> commentLines(std::string_view text)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Writes each item as one line of its kind.
class ItemWriter {
public:
    void Int(int v) { w.integer(v); }
    void Int(int v, int, int) { w.integer(v); }
    void InfoTip(int v) { w.integer(v); }
    void Long(int32_t v) { w.integer(v); }
    void NumField(double v) { w.number(v); }
    void NumField(float v) { w.numberSingle(v); }
    void NumLine(double v) { w.number(v); }
    void Line(const std::string& v) { w.line(SingleLineItem(v)); }
    // A path inside the program folder is written relative to it.
    void Path(const std::string& v, const std::string& programFolder) { Line(StoredPathOf(programFolder, v)); }
    void Field(const std::string& v) { w.line(SingleLineItem(v)); }
    void Var(const std::string& v) { w.line(SingleLineItem(v)); }
    void Placeholder() { w.number(0); }
    void Comment(const std::string& v)
    {
        for (const auto& l : commentLines(v)) w.line(l);
        w.line(kBlockEnd);
    }
    TextWriter w;
};

// Reads each item by its kind; an item past the end of the text keeps its
// value.
class ItemReader {
public:
    explicit ItemReader(TextReader& in) : in(in) {}
    void Int(int& v)
    {
        int16_t x;
        if (got(in.readInt(x))) v = x;
    }
    void Int(int16_t& v) { got(in.readInt(v)); }
    // A value outside lo..hi is not taken.
    void Int(int& v, int lo, int hi)
    {
        int16_t x;
        if (got(in.readInt(x)) && x >= lo && x <= hi) v = x;
    }
    void InfoTip(int& v)
    {
        Int(v);
        if (v <= 1) v = 0;
    }
    void Long(int32_t& v) { got(in.readLong(v)); }
    void NumField(double& v) { got(in.readNumber(v)); }
    void NumField(float& v) { got(in.readSingle(v)); }
    void NumLine(double& v)
    {
        std::string t;
        if (got(in.readLine(t))) v = Val(t);
    }
    void Line(std::string& v) { got(in.readLine(v)); }
    // A path longer than any the system opens names no file: it is dropped
    // (the row keeps no test), so that nothing carries it further (into a
    // message, the main window's caption, every check of the row's file).
    void Path(std::string& v, const std::string& programFolder)
    {
        std::string_view line;
        if (!got(in.readLineView(line))) return;
        v = line.size() > kMaxStoredPathBytes ? std::string() : ReadStoredPath(programFolder, std::string(line));
    }
    void Field(std::string& v) { got(in.readLineField(v)); }
    void Var(std::string& v)
    {
        std::string t;
        if (!got(in.readLineField(t))) return;
        v = IsNumeric(t) ? Str(Val(t)) : t;   // a number keeps its print form
    }
    void Placeholder()
    {
        std::string ignored;
        got(in.readLine(ignored));
    }
    // Lines up to the end mark or the end of the text, joined by CR LF.
    void Comment(std::string& v)
    {
        v.clear();
        std::string l;
        bool first = true;
        bool ended = false;
        while (in.readLine(l)) {
            if (l == kBlockEnd) {
                ended = true;
                break;
            }
            if (!first) v += "\r\n";
            v += l;
            first = false;
        }
        got(ended);
    }
    TextReader& in;
    bool whole = true;   // false once an item was past the end of the text

private:
    bool got(bool read)
    {
        if (!read) whole = false;
        return read;
    }
};

// Every item of the file in its order, for the writer and the reader alike.
template <class Io, class S>
void configItems(Io& io, S& s)
{
    auto& c = s.config;
    auto& h = s.history;
    for (int i = 0; i <= 7; ++i) io.Int(c.PrintOptions[i]);
    io.Int(c.BeginnerLevel);
    io.Int(c.ScreenUpdatesPerSec);
    for (int r = 0; r < kHistoryRows; ++r) {
        io.Field(h.HistBore[r]);
        io.Line(h.HistEngineNo[r]);
        io.Line(h.HistLaps[r]);
        io.Line(h.HistStroke[r]);
        io.Line(h.HistRunNo[r]);
        io.Line(h.HistCylinders[r]);
        io.Line(h.HistDisplacement[r]);
        io.Line(h.HistExtra[r]);
        io.Path(h.HistFile[r], s.programFolder);
        io.Int(h.HistSaveMark[r]);
        io.Int(h.HistPicked[r]);
        io.Line(h.HistTitle[r]);
        io.Line(h.HistPeak1[r]);
        io.Line(h.HistPeak1Rpm[r]);
        io.Line(h.HistPeak2[r]);
        io.Line(h.HistPeak2Rpm[r]);
        io.Line(h.HistDate[r]);
    }
    io.Int(c.GridStyle);
    io.Int(c.PickCycleRpmEnabled);
    io.Int(c.MultipleTests);
    io.Int(c.ReservedAfterMultipleTests);
    io.Int(c.LineThickness);
    io.Int(c.GraphBackColor);
    io.Int(c.LineStyle);
    io.Int(c.ShowTdcBdc);
    for (auto& f : c.InfoTipFlags) io.InfoTip(f);
    io.Int(s.files.UseAdvancedDialog);
    io.Field(s.test.CurrentTestFolder);
    for (auto& v : c.ReservedAfterTestFolder) io.Int(v);
    io.Int(c.GraphXType);
    io.Int(c.GraphRunChoice);
    io.Int(c.GraphChoice3);
    io.Int(c.HistogramKind);
    io.Int(c.FirstLoad);
    io.Int(c.DotMatrixPrinter);
    io.Int(s.prefs.HistoryLogSize, 1, kHistoryRows);
    for (auto& v : c.ReservedAfterLogSize) io.NumField(v);
    io.Int(c.IncludeTestSummaries);
    io.Int(c.IncludeTestComments);
    io.Int(c.IncludeGraphComment);
    io.Int(c.IncludeDataTable);
    io.Int(s.test.TestLoaded);
    io.Int(c.SummaryShown);
    for (int i = 0; i <= 7; ++i) io.NumField(c.ManualScale[i]);
    for (auto& v : c.ReservedAfterScales) io.Int(v);
    io.Placeholder();
    io.Placeholder();
    for (int i = 1; i <= 10; ++i) io.Field(c.ReportSpecs[i]);
    for (auto& v : c.GraphChannelFlags) io.Int(v);
    for (auto& v : c.ReportChannelFlags) io.Int(v);
    for (int slot = 0; slot <= 1; ++slot) {
        io.NumLine(c.GaugeLow[slot]);
        io.NumLine(c.GaugeHigh[slot]);
        io.Int(c.GaugeChannel[slot]);
    }
    io.Comment(c.GraphComment);
    for (int i = 8; i <= 11; ++i) io.NumField(c.ManualScale[i]);
    io.Line(c.ReservedTextAfterComment);
    for (int i = 8; i <= 19; ++i) io.Int(c.PrintOptions[i]);
    for (auto& v : c.AutoSaveWatchSpecs) io.Line(v);
    for (int ch = 1; ch <= kWarningChannels; ++ch) {
        io.NumField(c.WarningLow[ch]);
        io.NumField(c.WarningHigh[ch]);
    }
    for (int slot = 2; slot < kGaugeSlots; ++slot) {
        io.NumLine(c.GaugeLow[slot]);
        io.NumLine(c.GaugeHigh[slot]);
        io.Int(c.GaugeChannel[slot]);
    }
    io.Int(c.AnalogFiltering);
    io.Int(c.NoMultipliers);
    io.Int(c.TraceSeconds);
    for (auto& v : c.SiblingProgramFolders) io.Var(v);
    io.Int(c.HistogramIncrement);
    io.Long(c.HistogramMin);
    io.Long(c.HistogramMax);
    for (auto& v : c.ExhaustBarScale) io.Int(v);
    io.Field(c.GraphFormatName);
    io.Int(c.ReadingsMinimized);
    io.Long(c.TrackPanelHeight);
    io.Long(c.TrackPanelLeft);
    io.Long(c.TrackPanelTop);
    io.Field(c.ReportSpecs[0]);
    io.Int(c.TrackPanelShown);
    io.Field(c.WebAddress);
    io.Field(c.PdfViewerPath);
    for (auto& v : c.TrackMapOptions) io.Field(v);
    io.Int(c.PrinterOrientation);
    io.Int(c.LoggerBigMemory);
    io.Int(c.LoggerIdVariant);
    for (auto& v : c.DigitalOutSettings) io.Field(v);
    io.Field(c.MemoryCardDrive);
    io.Field(c.PrinterName);
    io.Int(c.LegendSize);
    io.Int(c.ImportOfferCount);
    io.Field(s.prefs.LogoFilePath);
    for (auto& row : c.PreviousRunTable)
        for (int col = 1; col <= 3; ++col) io.Field(row[col]);
    io.Int(c.PreviousRunHidden);
    for (auto& v : c.AsciiOptions) io.Int(v);
    io.Int(c.AllowSwitchStart);
    io.Int(c.VirtualStoreChecked);
    io.Int(c.RunsSinceBackup);
    io.Int(c.SavedTestCount);
}

void normaliseInfoTips(ConfigState& c)
{
    for (auto& f : c.InfoTipFlags)
        if (f <= 1) f = 0;
}

} // namespace

std::string SingleLineItem(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
    std::string out;
    out.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < end && text[i + 1] == '\n') ++i;
            out += ' ';
        } else {
            out += ch;
        }
    }
    return out;
}

std::string ConfigFileBytes(const ProgramState& s)
{
    ItemWriter w;
    configItems(w, s);
    return w.w.bytes();
}

bool ReadConfig(ProgramState& s, TextReader& in)
{
    s.config.MaxSeriesPerTest = 8;
    ItemReader r(in);
    configItems(r, s);
    return r.whole;
}

bool ReadConfigBytes(ProgramState& s, std::string bytes)
{
    TextReader in = TextReader::fromBytes(std::move(bytes));
    return ReadConfig(s, in);
}

bool SaveLoadConfig(ProgramState& s, Dialogs& dialogs, int Mode)
{
    std::string error;
    if (Mode == 1) {
        if (s.config.ConfigWritesHeld > 0) {
            s.config.ConfigWritePending = 1;
            return true;
        }
        s.config.ConfigWritePending = 0;
        // A file that is there but was not read holds the user's settings:
        // replaced only when the user agrees, and asked about once.
        if (s.config.ConfigReplaceDeclined == 1) return false;
        if (!MayReplaceFile(dialogs, s.path(kConfigFile), "the configuration", kTextFileLimit,
                            s.config.ConfigFileRead)) {
            s.config.ConfigReplaceDeclined = 1;
            return false;
        }
        s.config.ConfigFileRead = FileLook{};
        ItemWriter w;
        configItems(w, s);
        // The marker claims a clean shutdown, so it follows only a good write
        // of the file.
        std::string failed = s.path(kConfigFile);
        bool ok = w.w.commit(failed, &error);
        if (ok) {
            TextWriter marker;
            marker.line("Shutdown OK");
            failed = s.path(kShutdownMarkerFile);
            ok = marker.commit(failed, &error);
        }
        if (!ok) dialogs.message(FileFailureText("Error saving Config file.  " + error, failed, {}));
        return ok;
    }

    std::optional<TextReader> in = TextReader::open(s.path(kConfigFile), s.config.ConfigFileRead);
    if (!in) {
        error = s.config.ConfigFileRead.why;
        s.config.MaxSeriesPerTest = 8;
        normaliseInfoTips(s.config);
        // A folder made at this start has no configuration yet: the
        // defaults are all there is to read.
        std::error_code ec;
        if (s.config.FolderSeededNow == 1 && !std::filesystem::exists(s.path(kConfigFile), ec) && !ec)
            return true;
        dialogs.message(FileFailureText("Error opening Config file.  " + error, s.path(kConfigFile), {}));
        return false;
    }
    if (ReadConfig(s, *in))
        return true;
    // Cut off or not this program's: kept before anything writes over it.
    // An empty file holds nothing to keep.
    const std::string path = s.path(kConfigFile);
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 && !ec)
        return true;
    // An older kept copy stays: this one gets the next free name.
    std::string copy = FreeKeptFilePath(path);
    if (copy.empty()) copy = KeptFilePath(path);
    std::string copyError;
    const bool kept = copyFileAtomic(path, copy, &copyError);
    // Not kept aside: a write asks before it replaces it.
    if (!kept) s.config.ConfigFileRead = DamagedFile("it could not be read whole");
    dialogs.message("The configuration file\r\r    " + ShownPath(path) +
                    "\r\rcould not be read whole.  The settings it held are used, the others are set as for a new "
                    "installation." +
                    (kept ? "\r\rThe damaged file has been kept as\r\r    " + copy
                          : "\r\rThe damaged file could not be kept as\r\r    " + copy + "\r\r(" + copyError + ")."));
    return false;
}

} // namespace zl
