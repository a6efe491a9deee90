// The example transmissions reader on arbitrary bytes: every record gives a
// gear list whose entries read back the ratio text as stored.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calcmenu/Drivetrain.h"
#include "core/VbText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto records = zl::ParseExampleTransmissions(text);
    if (records.size() > size / 2 + 1) std::abort();
    for (const auto& r : records) {
        const auto entries = zl::TransmissionGearEntries(r);
        if (entries.size() > zl::kTransmissionGears) std::abort();
        size_t k = 0;
        for (const auto& gear : r.gears) {
            if (zl::Val(gear) <= 0) continue;
            if (zl::GearRatioOfEntry(entries.at(k)) != zl::Trim(gear)) std::abort();
            ++k;
        }
        if (k != entries.size()) std::abort();
    }
    return 0;
}
