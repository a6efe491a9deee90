/*
 * Builds numbered variants of a name and walks up a range of numbers until the caller's test
 * reports a variant as not taken.
 */
#include "core/FreeName.h"

namespace zl {

std::string NumberedName(const std::string& name, int n, std::string_view before, std::string_view after)
{
    if (n <= 1)
        return name;
    std::string numbered = name;
    numbered += before;
    numbered += std::to_string(n);
    numbered += after;
    return numbered;
}

std::string FirstFreeName(const std::function<std::string(int n)>& nameFor,
                          const std::function<bool(const std::string& name)>& taken, int first, int last)
{
    for (int n = first; n <= last; ++n) {
        std::string name = nameFor(n);
        if (!taken(name))
            return name;
        // Leaves before ++n, which would overflow a signed int when `last` is the largest int.
        if (n == std::numeric_limits<int>::max())
            break;
    }
    return {};
}

} // namespace zl
