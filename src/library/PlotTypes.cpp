/*
 * Turns a layout file's text and the current test's logger channels into one numbered list, and
 * fills four parallel tables of the program state under the same indexes. PLOTTYPES reads the file
 * and hands its lines to BuildPlotTypes, which also runs on lines given directly. The logger and
 * dyno types come from the loaded specs and the channel names from the channel setup, so those
 * must be current before a build. A build replaces the chosen tables completely; a failed read
 * still builds, from no lines.
 */
#include "library/PlotTypes.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/DataFile.h"

namespace zl {

namespace {

constexpr int kLongLine = 45;
// Index 0 is unused, so the tables describe at most 99 entries.
constexpr size_t kTableSize = 100;
constexpr int kErrFileNotFound = 53;
constexpr int kErrFileAccess = 75;

// Points into the arrays of the program state and owns nothing, so one build routine can fill
// either set.
struct Tables {
    std::array<std::string, kTableSize>* name;
    std::array<std::string, kTableSize>* desc;
    std::array<int, kTableSize>* code;
    std::array<int, kTableSize>* scale;
};

// Any value other than kPlotTypesReport selects the graph tables; PLOTTYPES picks its file by the
// same test, so the two must stay in step.
Tables tablesOf(ProgramState& s, int which)
{
    OutputState& o = s.output;
    if (which == kPlotTypesReport)
        return {&o.ReportDataTypeName, &o.ReportDataTypeDesc, &o.ReportDataTypeCode, &o.ReportDataTypeScale};
    return {&o.GraphDataTypeName, &o.GraphDataTypeDesc, &o.GraphDataTypeCode, &o.GraphDataTypeScale};
}

// The first " flywheel " of a chassis dyno's description.
std::string chassisWording(const std::string& text, bool atRolls)
{
    const long at = InStr(text, " flywheel ");
    if (at == 0) return text;
    // The match is 10 characters long. Left keeps its leading space and the new wording brings its
    // own trailing one: "Net flywheel torque" (match at 4) becomes "Net chassis rolls torque".
    return Left(text, at) + (atRolls ? "chassis rolls " : "rear wheel ") + Mid(text, at + 10);
}

} // namespace

PlotTypeLine ParsePlotTypeLine(std::string_view line)
{
    PlotTypeLine p;
    if (static_cast<long>(line.size()) <= kLongLine) {
        p.name = p.description = std::string(line);
        return p;
    }
    p.defines = true;
    // Columns 15 and 50 each belong to two fields, so a character there is read into both.
    p.name = Trim(Mid(line, 1, 15));
    p.description = Trim(Mid(line, 15, 28));
    p.scale = CLng(Int(Val(Trim(Mid(line, 44, 7)))));
    // A line of 46 to 49 characters has nothing from column 50 on and gets code 0.
    p.code = CLng(Int(Val(Trim(Mid(line, 50)))));
    return p;
}

std::vector<std::string> PlotTypeFileLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    TextReader r = TextReader::fromBytes(std::string(bytes));
    std::string line;
    // The count is tested first, so no line past the limit is read. Blank lines are kept and take
    // up an index.
    while (static_cast<int>(lines.size()) < kPlotTypesMaxLines && r.readLine(line)) {
        if (InStr(line, "End") > 0) break;
        lines.push_back(line);
    }
    return lines;
}

std::string ListedChannelName(const ProgramState& s, int channel)
{
    const std::string& name = s.channels.ChannelName[static_cast<size_t>(channel)];
    // Only the test for blank is trimmed; a name with outer spaces is returned with them.
    return Trim(name).empty() ? "Channel " + std::to_string(channel) : name;
}

std::vector<std::string> PLOTTYPES(ProgramState& s, Dialogs& dialogs, int which)
{
    const char* file = which == kPlotTypesReport ? "\\CALC\\IDREPTSP.CLC" : "\\CALC\\IDEZPLOT.CLC";

    std::vector<std::string> fileLines;
    std::string error;
    if (auto reader = TextReader::open(s.path(file), &error)) {
        fileLines = PlotTypeFileLines(reader->bytes());
    } else {
        std::error_code ec;
        // A folder of that name also counts as missing, since only a regular file passes.
        const bool missing = !std::filesystem::is_regular_file(s.path(file), ec);
        dialogs.message("PLOTTYPESEr: " + std::to_string(missing ? kErrFileNotFound : kErrFileAccess) + "  " +
                            (missing ? std::string("File not found") : error) + ": " + file,
                        MsgButtons::OK, MsgIcon::None, "");
    }

    return BuildPlotTypes(s, which, fileLines);
}

std::vector<std::string> BuildPlotTypes(ProgramState& s, int which, const std::vector<std::string>& fileLines)
{
    const Tables t = tablesOf(s, which);
    const auto& sp = s.specs.SpecStrings;
    auto spec = [&](int section, int item) -> std::string {
        const size_t slot = static_cast<size_t>(s.layout.slot(section, item));
        // A negative slot turns into a huge size_t, so this one comparison catches both ends and
        // gives empty text.
        return slot < sp.size() ? sp[slot] : std::string();
    };
    const int channels = std::clamp(
        LoggerChannelCount(WholeNumber(Int(Val(spec(kSpecLogger, kLoggerTypeItem))), 0)), 0, kMaxChannels);
    const bool chassis = Val(spec(kSpecDyno, kDynoTypeItem)) > kDynoLastEngineType;
    const bool atRolls = s.prefs.Pref[kPrefChassisTorqueAtRolls] == 1;

    std::vector<std::string> list(1);
    auto put = [&](const PlotTypeLine& p) {
        const size_t i = list.size();
        std::string desc = p.description;
        if (p.defines && chassis) desc = chassisWording(desc, atRolls);
        list.push_back(p.defines ? desc : p.name);
        // The returned list may outgrow the tables; entries from index 100 on are listed without
        // table data.
        if (i >= kTableSize) return;
        if (p.defines) {
            (*t.name)[i] = p.name;
            (*t.desc)[i] = desc;
            (*t.code)[i] = p.code;
            (*t.scale)[i] = p.scale;
        } else {
            (*t.name)[i] = (*t.desc)[i] = p.name;
            (*t.code)[i] = (*t.scale)[i] = 0;
        }
    };

    // Index 1 is filled even without a file, by a blank entry, so that channel 2 still lands on
    // index 2.
    put(fileLines.empty() ? PlotTypeLine{} : ParsePlotTypeLine(fileLines[0]));
    for (int c = 2; c <= channels; ++c) {
        const std::string name = ListedChannelName(s, c);
        PlotTypeLine p;
        p.defines = true;
        p.name = p.description = name;
        // Channel c sits at index c with code 1 - c: channel 5 gets -4.
        p.code = 1 - c;
        const size_t i = list.size();
        // Channels don't go through put, which would reword a user's channel name containing "
        // flywheel " on a chassis dyno.
        list.push_back(name);
        if (i < kTableSize) {
            (*t.name)[i] = (*t.desc)[i] = name;
            (*t.code)[i] = p.code;
            (*t.scale)[i] = 0;
        }
    }
    // With 4 channels the second file line lands on index 5; with none or one, on index 2.
    for (size_t k = 1; k < fileLines.size(); ++k) put(ParsePlotTypeLine(fileLines[k]));

    // Nothing of an earlier list stays behind the new one.
    for (size_t i = std::max<size_t>(list.size(), 1); i < kTableSize; ++i) {
        (*t.name)[i].clear();
        (*t.desc)[i].clear();
        (*t.code)[i] = (*t.scale)[i] = 0;
    }
    return list;
}

} // namespace zl
