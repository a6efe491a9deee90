// The calculation menu opened in a calculator mode on a program folder
// seeded from the shipped data (layouts, tables, example transmissions),
// with the first example as the current test.
#pragma once

#include <string>

#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/CalcDataTest.h"
#include "core/PrefIndex.h"

namespace zl::test {

struct CalculatorWindow : CalcDataTest {
    CalcMenuWindows windows;

    frmCalcData& open(int mode) { return showMode(mode, windows); }
    std::string conditions(int item) { return spec(kSpecConditions, item); }
};

} // namespace zl::test
