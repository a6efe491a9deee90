// The header of the current test's data file and the logger identity taken
// from it (or from a logger type).
#pragma once

#include <set>
#include <string>

#include "core/DatHeader.h"

namespace zl {

struct DataHeaders {
    zl::DatHeader1 DatHeader1;
    zl::DatHeader2 DatHeader2;     // valid when DatIsV2 is 1
    int DatIsV2 = 0;               // 1 = the file has the version-2 header
    int LoggerFamily = 0;          // 0 classic, 1 internal weather, 2 EZ, 3 USB box, 4 USB variant
    int LoggerSubModel = 0;
    int LoggerFamily4Flag = 0;
    std::string DataDelimiter;     // field separator of the logger's text data
    // 1 when the last header read was damaged (its message was shown): no
    // results are computed from it.
    int DatDamaged = 0;
    // The faults of the current test's files already reported (each message
    // once until a test is opened again).
    std::set<std::string> FaultsReported;
    // Counts every refusal for such a fault, said now or before: a command
    // whose steps were refused by name says no generic message after them.
    unsigned FaultRefusals = 0;
    // Counts the refusals that were said (a message shown), and the text of
    // the last refusal, said or not.
    unsigned FaultsSaid = 0;
    std::string LastFaultRefused;
};

} // namespace zl
