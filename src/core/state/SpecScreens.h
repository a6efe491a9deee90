// Values the spec screens share with the windows around them.
#pragma once

#include <string>

namespace zl {

struct SpecScreenState {
    // Set by an edit on a spec screen while a new test is being made; the
    // new-test window reads it.
    int SpecsChanged = 0;
    // The spec screens that last showed their introductory tip and the
    // beginner's tip (CurrentSpecScreen numbers, 0 none).
    int LastIntroTipScreen = 0;
    int LastBeginnerTipScreen = 0;
    int CoastdownMsgShown = 0;
};

} // namespace zl
