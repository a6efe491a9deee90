// The configuration file or the two preference files on arbitrary bytes:
// the readers must never crash or read outside their input, and what they
// read must settle: once written and read back, writing again gives the
// same text (a value may be cut or trimmed once, never shift or change
// again on later saves).
#include "core/ConfigFile.h"
#include "core/PrefFiles.h"
#include "core/ProgramState.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void checkConfigSettles(const std::string& bytes)
{
    // Reading a whole written file sets every item, so one state serves
    // every pass. The state is large: a new one per input would cost fresh
    // pages each time, so one is kept and set back to a fresh state's values.
    static const auto fresh = std::make_unique<const zl::ProgramState>();
    static const auto s = std::make_unique<zl::ProgramState>();
    *s = *fresh;
    zl::ReadConfigBytes(*s, bytes);
    std::string text = zl::ConfigFileBytes(*s);
    // A quoted field can lose its quotes on the first save and its blanks on
    // the second; from then on the text stays as it is.
    zl::ReadConfigBytes(*s, text);
    const std::string second = zl::ConfigFileBytes(*s);
    zl::ReadConfigBytes(*s, second);
    if (zl::ConfigFileBytes(*s) != second)
        std::abort();
}

template <class Read, class Write>
void checkPrefSettles(const std::string& bytes, Read read, Write write)
{
    zl::Preferences p;
    read(p, bytes);
    read(p, write(p));
    const std::string second = write(p);
    read(p, second);
    if (write(p) != second)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // An input without a NUL byte is a configuration file; one with a NUL is
    // "pref" (before it) and "pref2" (after it). One kind of file per input
    // keeps every input quick.
    const size_t nul = bytes.find('\0');
    if (nul == std::string::npos) {
        checkConfigSettles(bytes);
        return 0;
    }
    const std::string pref = bytes.substr(0, nul), pref2 = bytes.substr(nul + 1);
    checkPrefSettles(pref, zl::ReadPrefBytes, zl::PrefFileBytes);
    checkPrefSettles(pref2, zl::ReadPref2Bytes, zl::Pref2FileBytes);
    zl::Preferences p;
    zl::ReadPrefBytes(p, pref);
    zl::ReadPref2Bytes(p, pref2);
    zl::DerivePrefValues(p);
    if (p.HistoryLogSize < 25 || p.HistoryLogSize > zl::kHistoryRows)
        std::abort();
    return 0;
}
