// The scale-file reader on arbitrary bytes: at most twelve inputs are
// filled, the rest keep their texts, the span checks and the hand-over to
// the graph take any texts, and a file written from the inputs reads back
// to the same inputs.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ProgramState.h"
#include "graphs/ScaleSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zl::ScaleTexts t;
    for (int i = 0; i < zl::kScaleInputs; ++i) t[static_cast<size_t>(i)] = "kept" + std::to_string(i);
    const int count = zl::ReadScaleFileText(text, t);
    if (count < 0 || count > zl::kScaleInputs) std::abort();
    for (int i = count; i < zl::kScaleInputs; ++i)
        if (t[static_cast<size_t>(i)] != "kept" + std::to_string(i)) std::abort();

    zl::ProgramState s;
    for (int xType = -1; xType <= 4; ++xType) {
        s.config.GraphXType = xType;
        zl::ScaleSpanMessage(xType, t);
        zl::ApplyScaleTexts(s, t);
    }
    zl::StoreManualScales(s, t);
    zl::ForceScaleSpans(s.config.ManualScale);

    zl::ScaleTexts back;
    if (zl::ReadScaleFileText(zl::ScaleFileText(t), back) != zl::kScaleInputs || back != t) std::abort();
    return 0;
}
