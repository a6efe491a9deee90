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
    // The test comments window: 1 while the report covers several tests;
    // the comments as edited there.
    int ReportMultiTests = 0;
    std::string EditedComments;
    int CoastdownMsgShown = 0;
};

} // namespace zl
