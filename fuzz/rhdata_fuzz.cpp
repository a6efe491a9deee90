// The psychrometric table reader on arbitrary bytes: a table read whole
// holds finite numbers and gives a humidity and a dew point for any dry and
// wet bulb.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calcmenu/Psychrometrics.h"
#include "core/VbText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto table = zl::ParseRhTable(text);
    if (!table) return 0;
    for (const auto& row : *table)
        for (double v : row)
            if (!std::isfinite(v)) std::abort();
    for (double t : {-40.0, 0.0, 50.0, 77.0, 104.0, 130.0})
        for (double w : {-40.0, 40.0, 68.0, 140.0}) {
            if (!std::isfinite(zl::TableHumidity(*table, t, w))) std::abort();
            zl::HumidityInputs in;
            in.method = 1;
            in.in4 = zl::Str(t);
            in.in5 = zl::Str(w);
            in.table = &*table;
            (void)zl::DewPointText(in);
            (void)zl::RelativeHumidityText(in);
        }
    return 0;
}
