/*
 * Turns twelve typed axis limits into the numbers a graph is drawn with, and saves them to or
 * loads them from named files. The inputs stay text throughout and become numbers only when they
 * are compared, applied or stored. A caller checks the texts with ScaleSpanMessage first, since
 * ApplyScaleTexts copies whatever it is given into the graph state. Saving and picking share one
 * folder and one size limit, and the asking and reporting go through Dialogs.
 */
#include "graphs/ScaleSettings.h"

#include <filesystem>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "graphs/GraphSettingsFiles.h"
#include "library/PathHelpers.h"

namespace zl {

// The order is a contract: within each group of four come Max X, Min X, Max Y, Min Y, so a minimum
// always sits one past its maximum. The span rules, the group offsets and the lines of the scale
// files all rely on these positions. The two numbers are the largest and then the smallest value.
const std::array<ScaleInputInfo, kScaleInputs> kScaleInputInfo{{
    {"RPM Data", "Max RPM", 30000, 0},
    {"RPM Data", "Min RPM", 30000, 0},
    {"RPM Data", "Max Recorded (Y) Data", 10000, -100},
    {"RPM Data", "Min Recorded (Y) Data", 10000, -100},
    {"Time Data", "Max Time, sec", 10000, -10000},
    {"Time Data", "Min Time, sec", 10000, -10000},
    {"Time Data", "Max Y Data", 30000, -30000},
    {"Time Data", "Min Y Data", 30000, -30000},
    {"Distance Data", "Max Distance, ft", 100000, -10000},
    {"Distance Data", "Min Distance, ft", 100000, -10000},
    {"Distance Data", "Max Y Data", 30000, -30000},
    {"Distance Data", "Min Y Data", 30000, -30000},
}};

namespace {

constexpr int kTimeAxis = 1, kDistanceAxis = 2, kRpmAxis = 0;
// Index of the first input of each group, not a group number.
constexpr int kTimeGroup = 4, kDistanceGroup = 8, kRpmGroup = 0;

// The word is only the wording shown for the span, so the two must be changed together.
struct SpanRule {
    int max;          // the maximum's input; the minimum is the next one
    double span;
    const char* word;
};

} // namespace

int ScaleGroupOf(int graphXType)
{
    if (graphXType == kTimeAxis) return kTimeGroup;
    if (graphXType == kDistanceAxis) return kDistanceGroup;
    return kRpmGroup;
}

// Only a maximum below its minimum is changed: with Min RPM 1000, a Max RPM of 900 becomes 1000.1,
// while 1000 stays. The Y pairs of the time and distance groups are not touched.
void ForceScaleSpans(std::array<double, kScaleInputs>& m)
{
    static constexpr std::pair<int, double> kSpans[] = {{0, 0.1}, {2, 5}, {4, 0.5}, {8, 10}};
    for (const auto& [max, span] : kSpans) {
        const auto i = static_cast<size_t>(max);
        if (m[i] < m[i + 1]) m[i] = m[i + 1] + span;
    }
}

std::string ScaleSpanMessage(int graphXType, const ScaleTexts& texts)
{
    static constexpr SpanRule kRpm[] = {{0, 500, "500 RPM"}, {2, 0.5, ".5 units of Y data"}};
    static constexpr SpanRule kTime[] = {{4, 1, "1 second"}, {6, 0.1, ".1 "}};
    static constexpr SpanRule kDistance[] = {{8, 10, "10 feet"}, {10, 0.5, ".5 units of Y data"}};
    const SpanRule* rules = graphXType == kRpmAxis        ? kRpm
                            : graphXType == kTimeAxis     ? kTime
                            : graphXType == kDistanceAxis ? kDistance
                                                          : nullptr;
    // An X-axis kind other than 0, 1 or 2 has no rules and passes, though ScaleGroupOf gives it
    // the RPM inputs.
    if (!rules) return {};
    for (int k = 0; k < 2; ++k) {
        const SpanRule& r = rules[k];
        const auto m = static_cast<size_t>(r.max);
        // A gap equal to the span is enough: on an RPM graph, minimum 1000 passes with maximum
        // 1500 but not with 1499. The X pair is tested before the Y pair, and the first failure
        // ends the search.
        if (Val(texts[m + 1]) + r.span <= Val(texts[m])) continue;
        const std::string maxCaption = kScaleInputInfo[m].caption, minCaption = kScaleInputInfo[m + 1].caption;
        return maxCaption + " = " + texts[m] + "\r" + minCaption + " = " + texts[m + 1] + "\r\r" + maxCaption +
               " must be at least " + r.word + " greater than " + minCaption;
    }
    return {};
}

void ApplyScaleTexts(ProgramState& s, const ScaleTexts& texts)
{
    // For a time graph g is 4, so inputs 4 to 7 are used; the other groups are left alone.
    const auto g = static_cast<size_t>(ScaleGroupOf(s.config.GraphXType));
    s.graph.AxisXMax = Val(texts[g]);
    s.graph.AxisXMin = Val(texts[g + 1]);
    s.graph.AxisYMax = Val(texts[g + 2]);
    s.graph.AxisYMin = Val(texts[g + 3]);
}

void StoreManualScales(ProgramState& s, const ScaleTexts& texts)
{
    for (size_t i = 0; i < texts.size(); ++i) s.config.ManualScale[i] = Val(texts[i]);
}

std::string ScaleFileText(const ScaleTexts& texts)
{
    TextWriter w;
    for (const std::string& t : texts) w.line(t);
    return w.bytes();
}

int ReadScaleFileText(std::string_view text, ScaleTexts& texts)
{
    // The count is tested before a line is read, so a longer file never writes past the last
    // input.
    TextReader r = TextReader::fromBytes(std::string(text));
    int count = 0;
    while (count < kScaleInputs && r.readLine(texts[static_cast<size_t>(count)])) ++count;
    return count;
}

bool SaveScaleSettings(ProgramState& s, Dialogs& dialogs, const ScaleTexts& texts)
{
    return SaveNamedSettings(s, dialogs, kScaleSettingsFolder, "Scale Settings", ScaleFileText(texts), kScaleSettingsLimit);
}

// True means only that the texts were loaded; a declined question, a deletion and a failed read
// all give false and leave them as they were.
bool PickScaleSettings(ProgramState& s, Dialogs& dialogs, const std::string& name, bool deleting, ScaleTexts& texts)
{
    const std::string path = GraphSettingsFilePath(s, dialogs, kScaleSettingsFolder, name);
    if (path.empty()) {
        dialogs.message(kGraphSettingsBadName);
        return false;
    }
    if (!ConfirmNamedSettings(dialogs, deleting, name, "scales",
                              "Answer Yes and the current scale settings will be overwritten by these saved settings."))
        return false;
    if (deleting) {
        // The error code overload keeps a failed deletion from throwing.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return false;
    }
    // The file goes into a local string first, so a partly read file never reaches the inputs.
    std::string text;
    if (const FileLook look = readFile(path, text, kScaleSettingsLimit); !look.whole()) {
        const std::string said = "Scales saved to '" + name + "' seem to be corrupted and can not be Opened.";
        dialogs.message(look.missing() ? said : FileProblemText(path, look, said));
        return false;
    }
    ReadScaleFileText(text, texts);
    return true;
}

} // namespace zl
