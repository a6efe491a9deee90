// The choice list read last and the extra entry of the next filled combo.
#pragma once

#include <array>
#include <string>

namespace zl {

// Entries 0 to 40 of a choice list.
using ComboList = std::array<std::string, 41>;

struct ChoiceListState {
    ComboList ComboListLines{};
    // -1, or the item whose stored text a filled combo adds as an extra
    // entry and selects.
    int ComboPreselect = -1;
};

} // namespace zl
