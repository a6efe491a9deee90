/*
 * Joins a name and its unit for showing, without doubling a unit already there.
 */
#include "core/ShownNames.h"

#include <algorithm>
#include <cctype>

#include "core/VbText.h"

namespace zl {

std::string NameWithUnit(const std::string& name, const std::string& unit)
{
    std::string base = name;
    while (!base.empty() && base.back() == ' ') base.pop_back();
    const std::string word = Trim(unit);
    if (word.empty()) return base;
    if (base.empty()) return word;
    if (base.size() >= word.size()) {
        const size_t at = base.size() - word.size();
        const bool sameWord = std::equal(word.begin(), word.end(), base.begin() + static_cast<long>(at),
                                         [](char a, char b) {
                                             return std::tolower(static_cast<unsigned char>(a)) ==
                                                    std::tolower(static_cast<unsigned char>(b));
                                         });
        // The match must be a whole word: "Speed MPH" with "mph" stays as it is, but "Temp" with
        // "p" becomes "Temp p". Testing at == 0 first keeps base[at - 1] inside the string.
        if (sameWord && (at == 0 || base[at - 1] == ' ')) return base;
    }
    return base + " " + word;
}

} // namespace zl
