// The 8 series the graph benchmarks draw against time: corrected torque
// and power, engine RPM, engine acceleration and analog channels 6 to 9
// (a table sensor of 0 to 100).
#pragma once

#include <string>

#include "core/ProgramState.h"

namespace zl::bench {

inline void PickEightSeries(ProgramState& s)
{
    const int codes[8] = {16, 17, 1, 5, -5, -6, -7, -8};
    for (int k = 0; k < 8; ++k) {
        s.output.GraphDataTypeCode[static_cast<size_t>(k + 1)] = codes[k];
        s.output.GraphDataTypeName[static_cast<size_t>(k + 1)] = "Series " + std::to_string(k);
        s.config.GraphChannelFlags[static_cast<size_t>(k + 1)] = 1;
    }
    for (int c = 6; c <= 9; ++c) {
        s.channels.ChannelInUse[static_cast<size_t>(c)] = 1;
        s.channels.ChannelName[static_cast<size_t>(c)] = "Analog " + std::to_string(c);
        s.channels.ChannelType[static_cast<size_t>(c)] = "Cstm Table (4096) 0/0 4096/100 ";
    }
}

} // namespace zl::bench
