// The report type list reader on arbitrary bytes: the key is the input's
// first line; what is found is a whole name item that holds the key, or
// the value it had.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calcmenu/ReportSelection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t cut = bytes.find('\n');
    const std::string key(bytes.substr(0, cut == std::string_view::npos ? 0 : cut));
    const std::string list(cut == std::string_view::npos ? bytes : bytes.substr(cut + 1));
    std::string found = "\x01unchanged";
    zl::LookupReportSpecIn(list, key, found);
    if (found != "\x01unchanged" && found.find(key) == std::string::npos) std::abort();
    if (found != "\x01unchanged" && found.find("End") != std::string::npos) std::abort();
    return 0;
}
