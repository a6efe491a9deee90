// The logger II's configuration: a template file or an uploaded image of
// arbitrary bytes is read, compared with a program setup taken from the
// same bytes and rebuilt. Whatever the bytes, the compare lists at most 16
// counted lines (plus its filter and pulse lines) and a rebuilt image of a
// usable size adds up to 0 in every section.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/LoggerIIImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // As a template file.
    std::string error;
    const auto tmpl = zl::ParseImageTemplate(text, &error);
    if (tmpl && tmpl->size() > static_cast<size_t>(zl::kImageMaximum)) std::abort();

    // As an uploaded image, with a program setup from its first bytes.
    zl::ConfigImage image(data + 4, data + size);
    zl::ProgramConfig p;
    for (int ch = 1; ch <= 31; ++ch) p.inUse[static_cast<size_t>(ch)] = (data[ch % 4] >> (ch % 8)) & 1;
    p.sensor[6] = "Std Thermocouple, Exh #1";
    p.sensor[7] = "Std Thermocouple [B]";
    p.sensor[30] = "2 Lap Timer";
    p.rateDivisor = 1 + data[0] % 20;
    p.segments = 1 + data[1] % 8;
    p.enginePpr = data[2] % 9;
    p.numMaxAnalog = data[3] & 1 ? 19 : 20;
    p.dynoMagnets = data[3] & 2;
    const zl::CompareResult r = zl::CompareImage(image, p, data[2] % 16);
    if (r.lines.size() > 16 + 1 + 5 || r.counted < 0) std::abort();
    (void)r.message(data[1] & 1);
    const zl::ConfigImage built = zl::BuildImage(image, p);
    if (built.size() != image.size()) std::abort();
    if (image.size() % 4 == 0 && image.size() >= 4 * 41)
        for (int sec = 0; sec < 4; ++sec)
            if (zl::SectionSum(built, sec) != 0) std::abort();
    return 0;
}
