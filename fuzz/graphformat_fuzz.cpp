// The graph-format reader on arbitrary bytes: applying a file, whatever it
// holds, leaves the choices in a state that writes a file of 109 lines,
// and that file read back writes itself again unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "graphs/GraphFormatFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const uint8_t mode = size > 0 ? data[0] : 0;
    zl::GraphFormatChoices c;
    c.autoScalingOff = mode & 1;
    c.keepXEnabled = mode & 2;
    c.keepXChecked = mode & 4;
    c.keepYEnabled = mode & 8;
    c.keepYChecked = mode & 16;

    zl::ProgramState s;
    s.startup.AutoScale = (mode & 32) ? 1 : 0;
    zl::ApplyGraphFormatText(s, text, c);
    int line1 = -7, line2 = -7;
    zl::PeekGraphFormatText(text, line1, line2);
    zl::SetGraphFormatHint(s.startup.AutoScale, s.config.GraphXType, c);

    const std::string once = zl::GraphFormatFileText(s);
    if (zl::splitLines(once).size() != zl::kGraphFormatLines) std::abort();
    zl::ProgramState back;
    zl::GraphFormatChoices all;
    all.keepXEnabled = all.keepYEnabled = true;
    zl::ApplyGraphFormatText(back, once, all);
    const std::string twice = zl::GraphFormatFileText(back);
    zl::ProgramState third;
    zl::ApplyGraphFormatText(third, twice, all);
    if (zl::GraphFormatFileText(third) != twice) std::abort();
    return 0;
}
