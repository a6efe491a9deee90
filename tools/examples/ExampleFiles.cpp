// Writing an example test: its spec file, data file and lap file, each
// through the program's own writer.
#include <filesystem>

#include "calc/LapFile.h"
#include "core/AtomicFile.h"
#include "examples/Examples.h"
#include "library/SpecFile.h"

namespace zl::examples {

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
    s.programFolder = folder;
    // The path lines name the test where the program keeps its examples,
    // and no linked engine or vehicle file: the same bytes wherever the
    // generator runs.
    s.test.CurrentTestPath = "\\zlgdata\\EXAMPLES\\" + example.name + ".cfg";
    s.test.VehicleFilePath = "\\VEHICLE\\Untitled";
    s.test.EngineFilePath = "\\Engine\\Untitled";
    const std::string base = (fs::path(folder) / example.name).string();
    const std::vector<std::string> names{example.name + ".cfg", example.name + ".dat", example.name + ".lap"};

    if (!writeFileAtomic(base + ".cfg", SpecFileBytes(s, 0, 2), error)) return {};
    const bool written =
        example.v2 ? writeDatFile(base + ".dat", example.data2, error) : writeDatFile(base + ".dat", example.data1, error);
    if (!written) return {};

    // The lap file's mark pairs follow the data file: one for version 2,
    // one per recorded channel for version 1.
    s.dat.DatIsV2 = example.v2 ? 1 : 0;
    s.dat.DatHeader1.Channels = static_cast<int16_t>(example.v2 ? 0 : example.data1.channels.size());
    const size_t rows = example.runs.size() + 1;
    auto& t = s.runs;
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
    if (!WriteLapFile(s, base + ".lap", static_cast<int>(example.runs.size()), first, last, 0, error)) return {};
    return names;
}

} // namespace zl::examples
