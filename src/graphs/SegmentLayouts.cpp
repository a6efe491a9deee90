#include "graphs/SegmentLayouts.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "calc/LogBookSlots.h"
#include "calc/Segments.h"
#include "core/AtomicFile.h"
#include "core/NumberRange.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "graphs/GraphSettingsFiles.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

std::string& segmentItem(ProgramState& s) { return s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)]; }

void saveTest(ProgramState& s, Dialogs& dialogs)
{
    SaveTestUnderItsName(s, dialogs, {});
}

} // namespace

std::string SegmentLayoutText(int mapPointCount, const std::string& segments)
{
    TextWriter w;
    w.line(Str(static_cast<long long>(mapPointCount)) + " ");
    w.line(segments);
    return w.bytes();
}

SegmentLayout ReadSegmentLayoutText(std::string_view bytes)
{
    SegmentLayout layout;
    TextReader r = TextReader::fromBytes(std::string(bytes));
    std::string line;
    if (r.readLine(line)) layout.pointCount = Val(line);
    r.readLine(layout.segments);
    return layout;
}

std::vector<double> RescaleSegmentBounds(std::vector<double> bounds, double savedCount, int mapPointCount)
{
    if (savedCount <= 0) return bounds;
    const double factor = mapPointCount / savedCount;
    for (double& b : bounds) {
        // The product rounded to the nearest point: a layout on a map of
        // its own length keeps its very points.
        const double scaled = RoundHalfEven(b * factor);
        constexpr NumberRange kLongs{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
        b = NumberIn(scaled, kLongs, b);
    }
    if (!bounds.empty()) bounds.back() = mapPointCount;
    return bounds;
}

std::string RescaledSegmentText(const std::vector<double>& bounds)
{
    std::string text = "  ";
    for (size_t i = 0; i < bounds.size(); ++i) text += (i == 0 ? "" : "  ~  ") + Str(bounds[i]);
    return text;
}

bool SaveSegmentLayout(ProgramState& s, Dialogs& dialogs)
{
    return SaveNamedSettings(s, dialogs, kSegmentLayoutsFolder, "Segment Settings",
                             SegmentLayoutText(s.map.MapPointCount, segmentItem(s)), kSegmentSettingsLimit);
}

bool PickSegmentLayout(ProgramState& s, Dialogs& dialogs, const std::string& name, bool deleting)
{
    const std::string corrupted = "Segments saved to '" + name + "' seem to be corrupted and can not be Opened.";
    // The layout becomes the test's segments and the test is saved: a test
    // whose spec file may not be written is said before the question, and
    // keeps its segments.
    // (An example is saved into My-Tests by the save itself.)
    if (!deleting && !IsExampleTest(s, s.test.CurrentTestPath) &&
        !TestFilesMayBeWritten(s, dialogs, kTestSpecFile, {}, "The Segment settings are unchanged."))
        return false;
    const std::string path = GraphSettingsFilePath(s, dialogs, kSegmentLayoutsFolder, name);
    if (!ConfirmNamedSettings(dialogs, deleting, name, "Segments",
                              "Answer Yes and the current Segment settings will be overwritten by these saved Segment "
                              "settings."))
        return false;
    if (path.empty()) {
        dialogs.message(corrupted);
        return false;
    }
    if (deleting) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    } else {
        std::string bytes;
        if (const FileLook look = readFile(path, bytes, kSegmentSettingsLimit); !look.whole()) {
            // One that is there but does not read is named with what is wrong.
            dialogs.message(look.unusable() ? FileProblemText(path, look, "The Segment settings are unchanged.")
                                            : corrupted);
            return false;
        }
        const SegmentLayout layout = ReadSegmentLayoutText(bytes);
        // A good count over no segment list is as damaged as a bad count:
        // the test's own segments stay.
        ParsedSegments parsed = layout.pointCount < 1 ? ParsedSegments{} : ParseSegmentText(layout.segments, 1);
        if (parsed.count < 1) {
            dialogs.message(kLayoutNoSegments);
            return false;
        }
        parsed.bounds.resize(static_cast<size_t>(parsed.count));
        auto& bounds = s.runs.SegmentBounds;
        bounds = RescaleSegmentBounds(std::move(parsed.bounds), layout.pointCount, s.map.MapPointCount);
        s.runs.SegmentCount = parsed.count;
        s.map.SegmentDrawPoint.assign(bounds.begin(), bounds.end());
        segmentItem(s) = RescaledSegmentText(bounds);
    }
    saveTest(s, dialogs);
    return true;
}

} // namespace zl
