// The spec-file reader on arbitrary bytes, as every kind of spec file and in
// every mode that reads one: it must never crash or read outside its input,
// and what it reads must settle: written and read back once, writing again
// gives the same text.
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SpecLayout.h"
#include "library/SpecFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"

namespace {

// The state every read starts from. A program state is large: one is made
// per input and set back to this between reads, rather than made anew for
// each read.
const zl::ProgramState& freshState()
{
    static const zl::ProgramState fresh = [] {
        zl::ProgramState s;
        s.programFolder = "/nonexistent-zephlog-fuzz";
        s.layout = zl::dynoEditionSpecLayout();
        return s;
    }();
    return fresh;
}

bool opened(const zl::ProgramState& s)
{
    return s.files.FileOpFailed == 0 && s.files.FileFormatCheck >= 0;
}

void read(zl::ProgramState& s, zl::Dialogs& d, int mode, int kind, const std::string& bytes)
{
    s.files.SpecFileKind = kind;
    s.files.FileOpFailed = 0;
    zl::OpenSpecFileBytes(s, d, mode, bytes, "/fuzz/zlgdata/Cust/test.cfg");
}

void checkSettles(zl::ProgramState* s, zl::Dialogs& d, int kind, const std::string& bytes)
{
    read(*s, d, 3, kind, bytes);
    if (!opened(*s))
        return;
    const std::string first = zl::SpecFileBytes(*s, kind, 2);
    read(*s, d, 3, kind, first);
    if (!opened(*s))
        std::abort();
    const std::string second = zl::SpecFileBytes(*s, kind, 2);
    read(*s, d, 3, kind, second);
    if (zl::SpecFileBytes(*s, kind, 2) != second)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::FuzzDialogs d;
    // Every read below starts from freshState(); the state itself is kept
    // from input to input (a new one per input would cost fresh pages).
    static const auto s = std::make_unique<zl::ProgramState>();
    *s = freshState();
    checkSettles(s.get(), d, 0, bytes);
    // An engine and a vehicle file share one fresh state: no first line is
    // both, so at most one of the two is read past its first line, and a
    // file refused there leaves only the flags every read sets afresh.
    *s = freshState();
    checkSettles(s.get(), d, 1, bytes);
    checkSettles(s.get(), d, 3, bytes);
    *s = freshState();
    for (int mode : {2, 6, 12, 13})
        read(*s, d, mode, 0, bytes);
    return 0;
}
