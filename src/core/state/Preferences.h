// The user's preferences (files "pref" and "pref2") and the values derived
// from them.
#pragma once

#include <array>
#include <string>

namespace zl {

struct Preferences {
    std::array<int16_t, 60> Pref{};
    // Derived values.
    int HistoryLogSize = 25;
    std::string TqHpFormat = "######.00";
    std::string TorqueUnit = "Tq", PowerUnit = "HP";
    std::string TestFolderWord = "Customer";
};

} // namespace zl
