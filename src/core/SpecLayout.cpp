#include "core/SpecLayout.h"

#include <initializer_list>

namespace zl {

SpecLayout dynoEditionSpecLayout()
{
    SpecLayout l;
    auto& base = l.SpecSectionBase;
    base[1] = 0;
    base[2] = 30;
    base[3] = 80;
    base[4] = 130;
    base[6] = 200;
    base[7] = 275;
    base[8] = 285;
    base[9] = 440;
    base[10] = 480;
    base[15] = 1500;
    // Sections 5 and 11 to 14 have no base in this edition and stay 0; the
    // log book's items live in slots of their own (see SpecLayout.h).
    l.LogBookBase = 137;

    auto mark = [&](int section, std::initializer_list<int> items, int kind) {
        for (int i : items)
            l.SpecInputKind[base[section] + i] = kind;
    };
    mark(1, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 25}, SpecChoice);
    mark(2, {0, 33, 40}, SpecChoice);
    mark(2, {6, 7, 9, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 31, 32, 34, 35, 36, 37, 38}, SpecText);
    mark(3, {0, 7, 12, 13, 14, 18}, SpecChoice);
    mark(4, {4, 5, 8, 9, 10}, SpecChoice);
    mark(6, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 61}, SpecChoice);
    return l;
}

} // namespace zl
