#include "library/CurrentTestCopy.h"

namespace zl {

CurrentTestCopy CopyCurrentTest(const ProgramState& s)
{
    return CurrentTestCopy{s.specs, s.channels, s.dat, s.runs, s.test};
}

void RestoreCurrentTest(ProgramState& s, const CurrentTestCopy& copy)
{
    s.specs = copy.specs;
    s.channels = copy.channels;
    s.dat = copy.dat;
    s.runs = copy.runs;
    s.test = copy.test;
}

} // namespace zl
