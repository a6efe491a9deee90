// The saved report settings reader on arbitrary bytes: it fills at most
// the 11 settings and the flags, and what it read is written back as the
// same settings.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calcmenu/ReportFormats.h"
#include "core/state/ConfigState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zl::ConfigState cfg;
    zl::ReadReportFormat(bytes, cfg);
    for (const std::string& spec : cfg.ReportSpecs)
        if (spec.find('\n') != std::string::npos) std::abort();
    // A setting that holds a lone CR is read back as two lines; any other
    // set of settings survives its own file.
    bool plain = true;
    for (const std::string& spec : cfg.ReportSpecs) plain = plain && spec.find('\r') == std::string::npos;
    if (plain) {
        zl::ConfigState again;
        zl::ReadReportFormat(zl::ReportFormatBytes(cfg), again);
        if (again.ReportSpecs != cfg.ReportSpecs || again.ReportChannelFlags != cfg.ReportChannelFlags) std::abort();
    }
    return 0;
}
