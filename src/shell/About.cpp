/*
 * Builds the About texts from fixed wording and a few settings of the program state, which it does
 * not change. The version label and the special-build message each test the RPM limit for
 * themselves, so a new threshold has to be put in both. The contact and product texts do not
 * depend on the state.
 */
#include "shell/About.h"

#include "core/Maker.h"
#include "core/ProgramState.h"
#include "core/VbText.h"

namespace zl {

std::string AboutVersionLabel(const ProgramState& s)
{
    std::string label = "Dyno Zephlog v3.7" + std::string("     A.103");
    if (s.edition.DynoRpmLimit < 50000)
        label += s.edition.DynoModelKind == 1 ? " QORA" : " HXN";
    return label;
}

std::optional<std::string> AboutSpecialBuildText(const ProgramState& s)
{
    // A limit of 50000 with SpecialFilterMode 1 gives this message although the version label then
    // has no suffix; a limit of 49999 gives both.
    if (!(s.edition.DynoRpmLimit <= 49999 || s.output.SpecialFilterMode == 1))
        return std::nullopt;
    return "Harnex version, with:" + std::string(2, '\r') + "  -  Dyno RPM screen limit set to:  " +
           Str(static_cast<long long>(s.edition.DynoRpmLimit)) + " RPM." + '\r' +
           "  -  Modified Filtering for Tq & HP vs time graphs." + '\r';
}

const std::vector<std::string>& AboutContactLines()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<std::string> lines = {
        "Copyright Vantorell Instruments.",
        "All rights reserved.",
        "Vantorell Instruments",
        "4410 Dynamometer Way, Suite 12",
        "Millbrook Valley, Example State 00000",
        "Phone (555) 010-3700     Fax (555) 010-3701",
        "www.vantorell.example",
        kMakerSupportEmail,
    };
    return lines;
}

const std::vector<std::string>& AboutProductParagraphs()
{
    static const std::vector<std::string> paragraphs = {
        "Zephlog data loggers: the classic serial Zephlog and Zephlog II for engine and chassis dynos, the Zephlog "
        "III USB box with its memory card and weather station, and the EZ logger that records through your PC's "
        "sound input.  Trade in any older Zephlog and its price counts towards a Zephlog III.",
        "Also from Vantorell: Cylvane and Cylvane Pro engine simulation, the Dyno Weather Station, digital output "
        "boxes for shift lights and warnings, and sensors, harnesses and calibration service for every Zephlog.  "
        "Ask for our catalogue at sales@vantorell.example.",
    };
    return paragraphs;
}

} // namespace zl
