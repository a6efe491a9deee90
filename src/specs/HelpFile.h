// Help and limit files: the captions, help texts and input limits of a spec
// screen ship beside the program as one text file per screen and unit
// system ("\TEXT\help<n>[-m].txt"). Each item is a record of four values:
// the caption (a whole line), the help text (a whole line), the maximum and
// the minimum (numbers read as list items: two may share a line, separated
// by a comma).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct ProgramState;

// One item's record. A value the file does not hold (it ended early or the
// number was not a number) is empty, so the screen keeps what it had.
struct HelpRecord {
    std::optional<std::string> caption;
    std::optional<std::string> help;
    std::optional<float> max;
    std::optional<float> min;
};

// Reads records 0 to count - 1 from the bytes of a help file. Every read is
// guarded: a short or damaged file yields empty values from where it ends.
std::vector<HelpRecord> ReadHelpRecords(std::string_view bytes, int count);

// The help file of spec screen `section` (1 logger, 2 engine, 3 test
// conditions, 6 dyno) for the units in use, as a program path.
std::string HelpFileProgramPath(const ProgramState& s, int section);

// The number of items of a screen's help file (8, 42, 21, 63), 0 for a
// section without a screen.
int HelpFileItemCount(int section);

// Reads the screen's help file from the program folder; a file that does not
// read gives records that are all empty, and `problem` (when given) the
// message naming it when it is there (empty for a missing one).
std::vector<HelpRecord> ReadScreenHelp(const ProgramState& s, int section, std::string* problem = nullptr);

// A drag race keeps its track's figures in three of the test conditions'
// general items: 8 the track length in feet (1320 or 660), 10 the time
// slip's E.T. and 11 its 60 ft time, in seconds. For such a test these
// records stand in place of the help file's (which name the items as any
// other test uses them); other items and other kinds of test keep the file's.
// `runType` is the test conditions' type of run (0 a drag race).
void UseRunTypeRecords(std::vector<HelpRecord>& conditionRecords, int runType);

} // namespace zl
