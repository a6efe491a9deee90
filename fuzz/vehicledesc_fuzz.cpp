// The saved vehicle descriptions reader on arbitrary bytes: records written
// back from what was read must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/TextFile.h"
#include "specs/VehicleDescriptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto list = zl::ParseVehicleDescriptions(text);
    if (list.size() > size) std::abort();
    zl::TextWriter w;
    for (const auto& d : list) {
        w.line(d.name);
        for (const auto& v : d.values) w.line(v);
    }
    auto back = zl::ParseVehicleDescriptions(w.bytes());
    if (back.size() != list.size()) std::abort();
    for (size_t i = 0; i < list.size(); ++i)
        if (back[i].name != list[i].name || back[i].values != list[i].values) std::abort();
    return 0;
}
