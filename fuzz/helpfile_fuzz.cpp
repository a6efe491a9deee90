// The help and limit file reader on arbitrary bytes: it always returns the
// records asked for, and a record never holds a help text without its
// caption.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "specs/HelpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int count : {0, 8, 63}) {
        auto recs = zl::ReadHelpRecords(text, count);
        if (recs.size() != static_cast<size_t>(count)) std::abort();
        for (const auto& r : recs)
            if (r.help && !r.caption) std::abort();
    }
    return 0;
}
