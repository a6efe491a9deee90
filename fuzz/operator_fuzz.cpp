// The operator list ("operator.kvo") on arbitrary bytes: a name added goes
// in front of the names read, and every name read before is read back as
// it was, in its place.
//
// The first byte picks the name added: odd, a name of the list; even, a
// name of its own. The rest is the list.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "calcmenu/ListPickers.h"
#include "core/ProgramState.h"

#include "FuzzSupport.h"

namespace {

const std::string& programFolder()
{
    static const fuzz::FuzzProgramFolder folder("zl-operator-fuzz");
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    {
        // Written plainly: nothing here needs the program's safe writes.
        std::ofstream out(programFolder() + "/operator.kvo", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
        if (!out) return 0;
    }
    zl::ProgramState s;
    s.programFolder = programFolder();
    const auto old = zl::ReadOperatorList(s);
    if (!old || old->size() > size) std::abort();

    const std::string name = (data[0] & 1) && !old->empty() ? (*old)[data[0] % old->size()] : "Fuzz Operator";
    fuzz::FuzzDialogs dialogs;
    if (!zl::AddOperatorToList(s, dialogs, name)) std::abort();
    const auto now = zl::ReadOperatorList(s);
    if (!now || now->size() != old->size() + 1 || (*now)[0] != name) std::abort();
    for (size_t i = 0; i < old->size(); ++i)
        if ((*now)[i + 1] != (*old)[i]) std::abort();
    return 0;
}
