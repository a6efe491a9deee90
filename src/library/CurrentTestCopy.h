// A copy of everything that makes up the current test in the program state
// (its specs and notes, channel setup, data-file header, runs, names and
// change flags), for work that loads other tests into the spec store in
// turn (a comparison of tests) and must leave the current test exactly as
// it found it.
#pragma once

#include "core/ProgramState.h"

namespace zl {

struct CurrentTestCopy {
    SpecStore specs;
    ChannelSetup channels;
    DataHeaders dat;
    RunsAndLaps runs;
    CurrentTest test;
};

CurrentTestCopy CopyCurrentTest(const ProgramState& s);
void RestoreCurrentTest(ProgramState& s, const CurrentTestCopy& copy);

} // namespace zl
