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
// Whether the test in `s` holds what `copy` holds of what a save writes or
// a screen edits: the specs, the notes, the channel setup with the
// filtering and expected maximum the logger screen edits in the master
// copy, and the linked engine and vehicle files. With `masterChannels`
// (a new test being set up, whose channels come from the master copy) the
// rest of the master copy too; otherwise it is a comparison's scratch
// copy. Change marks, limits and figures derived from these are not
// compared.
bool SameTestContent(const CurrentTestCopy& copy, const ProgramState& s, bool masterChannels);

} // namespace zl
