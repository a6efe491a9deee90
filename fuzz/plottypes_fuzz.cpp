// The data-type layout-file reader on arbitrary bytes: at most 49 lines,
// none holding "End", and the list and tables filled for every logger type
// without reaching past the tables.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "library/PlotTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = zl::PlotTypeFileLines(bytes);
    if (lines.size() > static_cast<size_t>(zl::kPlotTypesMaxLines)) std::abort();
    for (const std::string& l : lines) {
        if (l.find("End") != std::string::npos) std::abort();
        const zl::PlotTypeLine p = zl::ParsePlotTypeLine(l);
        if (p.defines != (l.size() > 45)) std::abort();
    }
    zl::ProgramState s;
    const int loggerType = size > 0 ? static_cast<int>(data[0] % 9) - 1 : 2;
    s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(zl::kSpecLogger, zl::kLoggerTypeItem))] = std::to_string(loggerType);
    s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(zl::kSpecDyno, zl::kDynoTypeItem))] = "3";
    for (int which : {zl::kPlotTypesGraph, zl::kPlotTypesReport}) {
        const auto list = zl::BuildPlotTypes(s, which, lines);
        if (list.empty() || list.size() > 1 + lines.size() + 31) std::abort();
    }
    return 0;
}
