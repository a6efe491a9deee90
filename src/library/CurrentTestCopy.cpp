/*
 * Snapshots the current test held in the program state, puts it back, and compares the two. Each
 * part is copied or assigned whole, so restoring also undoes changes to fields that the comparison
 * ignores. The comparison reads both sides without changing either.
 */
#include "library/CurrentTestCopy.h"

namespace zl {

CurrentTestCopy CopyCurrentTest(const ProgramState& s)
{
    // Initialisation goes by position, so this order must match the field order of
    // CurrentTestCopy; a field added there also needs a line in RestoreCurrentTest.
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

bool SameTestContent(const CurrentTestCopy& copy, const ProgramState& s, bool masterChannels)
{
    const ChannelSetup &a = copy.channels, &b = s.channels;
    auto sameNotes = [](const NotesBlocks& x, const NotesBlocks& y) {
        return x.TestNotes == y.TestNotes && x.EngineNotes == y.EngineNotes && x.VehicleNotes == y.VehicleNotes &&
               x.RecordsNotes == y.RecordsNotes && x.TestNotes5 == y.TestNotes5;
    };
    // A field not listed here can differ while the result is still true, so anything new that a
    // save writes needs its own comparison.
    return copy.specs.SpecStrings == s.specs.SpecStrings && sameNotes(copy.specs.notes, s.specs.notes) &&
           a.ChannelKind == b.ChannelKind && a.ChannelInUse == b.ChannelInUse && a.ChannelName == b.ChannelName &&
           a.ChannelType == b.ChannelType && a.ChannelFilter == b.ChannelFilter &&
           a.ChannelMaxExpected == b.ChannelMaxExpected && a.ChannelSpare == b.ChannelSpare &&
           a.MasterChannelFilter == b.MasterChannelFilter && a.MasterChannelMaxExpected == b.MasterChannelMaxExpected &&
           (!masterChannels ||
            (a.MasterChannelKind == b.MasterChannelKind && a.MasterChannelInUse == b.MasterChannelInUse &&
             a.MasterChannelName == b.MasterChannelName && a.MasterChannelType == b.MasterChannelType &&
             a.MasterChannelSpare == b.MasterChannelSpare)) &&
           copy.test.EngineFilePath == s.test.EngineFilePath &&
           copy.test.VehicleFilePath == s.test.VehicleFilePath;
}

} // namespace zl
