// The smallest report table a printout test needs: one RPM row and its
// torque, with the test's comments below it.
#pragma once

#include <string>

#include "output/ReportPrint.h"

namespace zl::test {

inline ReportPrintout SmallReport(const std::string& testComments)
{
    ReportPrintout r;
    r.grid.resize(2, 2);
    r.grid.at(0, 0) = "RPM";
    r.grid.at(0, 1) = "Torque";
    r.grid.at(1, 0) = "4000";
    r.grid.at(1, 1) = "300";
    r.testComments = testComments;
    return r;
}

} // namespace zl::test
