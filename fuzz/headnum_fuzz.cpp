// The engine-number registry ("headnum.kvo") on arbitrary bytes: the
// reader takes at most its 101 records, and an engine number registered
// from a test adds one record in front of the old ones (up to 100 of them,
// each read back as it was) or, when the number is among them already in
// any letter case, leaves the file byte for byte as it was.
//
// The first byte picks the number: odd, a number of the registry in upper
// case; even, a number of its own. The rest is the registry.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/InputFile.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/VbText.h"
#include "library/EngineNumbers.h"

#include "FuzzSupport.h"

namespace {

const std::string& programFolder()
{
    static const fuzz::FuzzProgramFolder folder("zl-headnum-fuzz");
    return folder.path();
}

bool sameRecord(const zl::EngineNumberRecord& a, const zl::EngineNumberRecord& b)
{
    return a.number == b.number && a.path == b.path && a.time == b.time && a.date == b.date;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string path = programFolder() + "/headnum.kvo";
    const std::string registry(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        // Written plainly: nothing here needs the program's safe writes.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(registry.data(), static_cast<std::streamsize>(registry.size()));
        if (!out) return 0;
    }
    zl::ProgramState s;
    s.programFolder = programFolder();
    s.layout = zl::dynoEditionSpecLayout();
    const auto old = zl::ReadEngineNumbers(s);
    if (!old || old->size() > static_cast<size_t>(zl::kEngineNumberRecords)) std::abort();

    std::string number = "FUZZ-ENGINE-00024";
    if ((data[0] & 1) && !old->empty()) number = zl::UCase((*old)[data[0] % old->size()].number);
    s.specs.SpecStrings[s.layout.slot(zl::kSpecEngine, zl::kEngineNumberItem)] = number;
    s.test.TestTime = "9:41 am";
    s.test.TestDate = "05/17/2024";
    fuzz::FuzzDialogs dialogs;
    zl::RunNumberFile(s, dialogs, 1, "/Tests/Run1.CFG");

    // The number is looked for among the records the registry keeps when
    // one is added.
    const size_t kept = std::min(old->size(), static_cast<size_t>(zl::kEngineNumberRecords - 1));
    bool known = false;
    for (size_t i = 0; i < kept; ++i) known = known || zl::UCase((*old)[i].number) == zl::UCase(number);
    std::string after;
    if (!zl::readWholeFile(path, after)) std::abort();
    if (known) {
        if (after != registry) std::abort();
        return 0;
    }
    const auto now = zl::ReadEngineNumbers(s);
    if (!now || now->size() != kept + 1) std::abort();
    if (!sameRecord((*now)[0], {number, "/tests/run1.cfg", "9:41 am", "05/17/2024"})) std::abort();
    for (size_t i = 0; i < kept; ++i)
        if (!sameRecord((*now)[i + 1], (*old)[i])) std::abort();
    return 0;
}
