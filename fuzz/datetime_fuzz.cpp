// Arbitrary file date-time texts split into their six parts as the
// copy-back compares file ages: each part stops at its separator, and the
// second and the year are numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/VbText.h"
#include "shell/ProgramImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string hour, minute, second, month, day, year;
    zl::DateTimeComponents(in, hour, minute, second, month, day, year);
    for (const std::string* datePart : {&month, &day})
        if (datePart->find_first_of("/ ") != std::string::npos)
            __builtin_trap();
    for (const std::string* timePart : {&hour, &minute})
        if (timePart->find(':') != std::string::npos)
            __builtin_trap();
    for (const std::string* number : {&second, &year})
        if (!number->empty() && !zl::IsNumeric(*number))
            __builtin_trap();
    return 0;
}
