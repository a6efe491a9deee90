// The calculation menu's layout reader on arbitrary bytes: it ends, keeps no
// more inputs or choices than the file has lines, and the placement rules
// run on whatever it read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calcmenu/CalcLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const zl::CalcLayoutRead r = zl::ReadCalcLayoutBytes(bytes);
    const zl::CalcLayout& L = r.layout;
    size_t choices = 0;
    for (const auto& in : L.inputs) {
        choices += in.choices.size();
        if (in.index < 1 || (in.group != 1 && in.group != 2)) std::abort();
    }
    if (L.inputs.size() + choices + L.outputCaptions.size() > size + 1) std::abort();
    // A layout that read whole keeps to the format's limits.
    if (r.complete() && (L.outputCount > zl::kCalcMaxOutputs || L.inputs.size() > zl::kCalcLastInput ||
                         L.commentLines > zl::kCalcMaxCommentLines))
        std::abort();
    const zl::CalcWindowGeometry g = zl::LayoutCalcWindow(L);
    if (g.inputs.size() > zl::kCalcLastInput || g.outputsShown > zl::kCalcMaxOutputs) std::abort();
    return 0;
}
