// The help page reader on arbitrary bytes: the caption and the joined text
// never hold more than the input (plus one line break per line) and the
// reader never reads outside it.
#include "shell/HelpPages.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const zl::HelpText h = zl::ReadHelpTextBytes(bytes);
    if (h.caption.size() + h.text.size() > 2 * size + 1)
        std::abort();
    return 0;
}
