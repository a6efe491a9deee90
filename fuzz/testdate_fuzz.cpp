// Arbitrary test dates: the typed date checked as the filter window checks
// it, and a test's date compared with one or two filter dates by every
// relation. Lines of the input: the test date, the first and the second
// filter date; the first byte picks the relation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ProgramState.h"
#include "library/TestFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const int relation = in.empty() ? 0 : static_cast<unsigned char>(in[0]) % 5;
    if (!in.empty())
        in.remove_prefix(1);
    std::string parts[3];
    for (auto& p : parts) {
        const size_t end = in.find('\n');
        p = std::string(in.substr(0, end));
        in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
    }
    zl::ProgramState s;
    s.browse.FilterRelation[0] = relation;
    std::string typed = parts[0];
    int mode = 0;
    zl::CheckTestDate(s, nullptr, "", "", mode, typed);
    if (mode == 0 && zl::ReadTestDate(typed).error != 0)
        __builtin_trap();   // a normalised date reads back
    mode = 1;
    zl::CheckTestDate(s, nullptr, parts[1], parts[2], mode, parts[0]);
    if (mode == -99 && s.browse.FitsFilter != 0)
        __builtin_trap();
    return 0;
}
