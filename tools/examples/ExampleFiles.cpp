// Writing an example test: its spec file, data file and lap file, each
// through the program's own writer, with the specs in the form the spec
// screens store them and the peaks the main screen finds.
#include <filesystem>

#include "calc/LapFile.h"
#include "core/AtomicFile.h"
#include "core/PrefIndex.h"
#include "core/VbText.h"
#include "examples/Examples.h"
#include "library/SpecFile.h"
#include "shell/ResultsSummary.h"
#include "specs/DynoWheels.h"
#include "specs/LoggerSpecs.h"

namespace zl::examples {

namespace {

// Questions and messages while an example is written: the first one is kept
// (an example the spec screens or the main screen would question is a fault
// of the generator); every question is answered No.
class QuietDialogs : public Dialogs {
public:
    std::string first;
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon, const std::string&, int) override
    {
        if (first.empty()) first = text;
        return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::No;
    }
    std::optional<std::string> input(const std::string& prompt, const std::string&, const std::string&) override
    {
        if (first.empty()) first = prompt;
        return std::nullopt;
    }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void inform(const InfoScreen&) override {}
};

std::string& Item(ProgramState& s, int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }

// The list index a choice input shows for its stored text (-1 for none).
int ShownIndex(const std::string& stored) { return Trim(stored).empty() ? -1 : static_cast<int>(RoundHalfEven(Val(stored))); }

// The specs as the spec screens store them when they are left without an
// edit. The logger specs go through the logger screen's own grid refresh
// and store; the engine, test-conditions and dyno screens write a list
// index without a blank ("-1" for none) and the dyno screen the weights its
// table computes and their total inertia.
bool StoreAsTheSpecScreens(ProgramState& s, bool v2, std::string* error)
{
    // A test is opened with these choices of its test conditions made.
    ZeroBlankTestConditions(s);
    const auto& kinds = s.layout.SpecInputKind;
    for (int section : {kSpecEngine, kSpecConditions, kSpecDyno})
        for (int item = 0; item <= 68; ++item) {
            const bool editable = (section == kSpecEngine && item == 40) || (section == kSpecConditions && item == 14);
            const int slot = s.layout.slot(section, item);
            if (slot < s.layout.SpecSectionBase[section + 1] && kinds[static_cast<size_t>(slot)] == SpecChoice &&
                !editable)
                Item(s, section, item) = CStr(static_cast<double>(ShownIndex(Item(s, section, item))));
        }
    for (int k = 0; k < 6; ++k) {
        std::string& box = Item(s, kSpecDyno, kDynoIncludeItem + k);
        box = Val(box) > 0 ? " 1" : " 0";
    }

    const int method = CInt(Val(Item(s, kSpecDyno, kTorqueMethodItem)));
    const int dynoType = ShownIndex(Item(s, kSpecDyno, kDynoTypeItem));
    if ((method != kTorqueArm && method != kTorquePump) || dynoType > kDynoLastEngineType) {
        DynoTableInput in;
        for (int row = 0; row < kDynoRows; ++row) {
            DynoRowInput& r = in.rows[static_cast<size_t>(row)];
            r.inside = Item(s, kSpecDyno, kDynoInsideItem + row);
            r.outside = Item(s, kSpecDyno, kDynoOutsideItem + row);
            r.width = Item(s, kSpecDyno, kDynoWidthItem + row);
            r.weight = Item(s, kSpecDyno, kDynoWeightItem + row);
            r.material = std::max(0, ShownIndex(Item(s, kSpecDyno, kDynoMaterialItem + row)));
        }
        in.sectionsIndex = std::max(0, ShownIndex(Item(s, kSpecDyno, kDynoSectionsItem)));
        in.wheelsIndex = std::max(0, ShownIndex(Item(s, kSpecDyno, kDynoWheelsItem)));
        for (int k = 0; k < 6; ++k) in.include[static_cast<size_t>(k)] = Val(Item(s, kSpecDyno, kDynoIncludeItem + k)) > 0;
        in.chassis = dynoType > kDynoLastEngineType;
        const DynoTableResult table = ComputeDynoTable(in);
        for (int row = 0; row < kDynoRows; ++row)
            if (table.shown[static_cast<size_t>(row)] && in.rows[static_cast<size_t>(row)].material != kMaterialUseWeight)
                Item(s, kSpecDyno, kDynoWeightItem + row) = table.weight[static_cast<size_t>(row)];
        Item(s, kSpecDyno, kDynoTotalInertiaItem) = table.total;
    }

    // The logger screen: its load takes the filtering into its buffers, its
    // activation refreshes the grid, its exit check stores.
    auto& ch = s.channels;
    for (int n = 0; n <= kEditionChannels; ++n) {
        ch.MasterChannelFilter[n] = ch.ChannelFilter[n];
        ch.MasterChannelMaxExpected[n] = ch.ChannelMaxExpected[n];
    }
    LoggerScreenInputs shown;
    shown.type = ShownIndex(Item(s, kSpecLogger, 0));
    shown.weather = ShownIndex(Item(s, kSpecLogger, 1));
    RefreshChannelGrid(s, shown);
    LoggerStoreInputs stored;
    for (int item = 0; item < 8; ++item)
        stored.items[static_cast<size_t>(item)] = Str(static_cast<double>(ShownIndex(Item(s, kSpecLogger, item))));
    stored.type = shown.type;
    stored.weather = shown.weather;
    stored.recordedV2 = v2;
    QuietDialogs quiet;
    StoreLoggerSpecs(s, quiet, stored);
    if (!quiet.first.empty()) {
        if (error) *error = "the logger screen would ask: " + quiet.first;
        return false;
    }
    return true;
}

// The peaks the main screen finds for the test in `cfg` (run 1), as its
// save stores them: test conditions items 45 to 48.
bool TakePeaks(ProgramState& s, const std::string& cfg, std::string* error)
{
    ProgramState o;
    o.programFolder = s.programFolder;
    o.layout = s.layout;
    o.files.SpecFileKind = 0;
    o.files.WorkFilePath = cfg;
    QuietDialogs quiet;
    OpenFile(o, quiet, kOpenWorkFile);
    int runs = 0;
    ReadLapFile(o, quiet, runs);
    o.runs.CurrentRun = 0;
    if (o.files.FileOpFailed != 0 || !BuildResultsSummary(o, quiet)) {
        if (error) *error = "the main screen computes no summary: " + quiet.first;
        return false;
    }
    for (int item = 45; item <= 48; ++item) Item(s, kSpecConditions, item) = Item(o, kSpecConditions, item);
    return true;
}

} // namespace

std::vector<ExampleTest> AllExamples()
{
    std::vector<ExampleTest> all;
    all.push_back(InertiaDyno().test);
    all.push_back(InertiaDynoWithClutch().test);
    all.push_back(AbsorberDyno().test);
    all.push_back(ChassisDyno().test);
    all.push_back(DragRace().test);
    all.push_back(RoadCourse().test);
    return all;
}

std::vector<std::string> WriteExample(const ExampleTest& example, const std::string& folder, std::string* error)
{
    namespace fs = std::filesystem;
    ProgramState s = example.state;
    s.programFolder = fs::absolute(folder).lexically_normal().string();
    // The path lines name the test where the program keeps its examples,
    // and no linked engine or vehicle file: the same bytes wherever the
    // generator runs.
    s.test.CurrentTestPath = "\\zlgdata\\EXAMPLES\\" + example.name + ".cfg";
    s.test.VehicleFilePath = "\\VEHICLE\\Untitled";
    s.test.EngineFilePath = "\\Engine\\Untitled";
    if (!StoreAsTheSpecScreens(s, example.v2, error)) return {};
    const std::string base = (fs::path(s.programFolder) / example.name).string();
    const std::vector<std::string> names{example.name + ".cfg", example.name + ".dat", example.name + ".lap"};

    if (!writeFileAtomic(base + ".cfg", SpecFileBytes(s, 0, 2), error)) return {};
    const bool written =
        example.v2 ? writeDatFile(base + ".dat", example.data2, error) : writeDatFile(base + ".dat", example.data1, error);
    if (!written) return {};

    // The lap file's mark pairs follow the data file: one for version 2,
    // one per recorded channel for version 1.
    ProgramState laps = s;
    laps.dat.DatIsV2 = example.v2 ? 1 : 0;
    laps.dat.DatHeader1.Channels = static_cast<int16_t>(example.v2 ? 0 : example.data1.channels.size());
    const size_t rows = example.runs.size() + 1;
    auto& t = laps.runs;
    t.LapStartTime.assign(rows, 0);
    t.LapEndTime.assign(rows, 0);
    std::vector<std::array<int32_t, 3>> first(rows), last(rows);
    for (size_t i = 1; i < rows; ++i) {
        const LapRun& r = example.runs[i - 1];
        t.LapStartTime[i] = r.start;
        t.LapEndTime[i] = r.end;
        first[i] = r.first;
        last[i] = r.last;
    }
    if (!WriteLapFile(laps, base + ".lap", static_cast<int>(example.runs.size()), first, last, 0, error)) return {};

    // With the main screen's peaks, as its first save would store them.
    if (!TakePeaks(s, base + ".cfg", error)) return {};
    if (!writeFileAtomic(base + ".cfg", SpecFileBytes(s, 0, 2), error)) return {};
    return names;
}

} // namespace zl::examples
