// Test files of the other editions of the program and of the old 37-line
// format: the edition check that turns another edition's test type into
// Custom (with the user's consent), and the reader that maps an old file
// into the spec store and the channel setup.
#pragma once

#include <string>

namespace zl {

struct ProgramState;
class Dialogs;
class TextReader;

// Source 0 judges a test file by FirstLine (its first line without the
// grave accent and the unit mark); Source 1 an old-format file by its test
// type text (OtherSpecStrings(25)). Converted becomes 1 when the file is of
// another kind and its test type is to become Custom. Quiet 1 converts
// without asking; a refusal sets FileOpFailed.
void CheckFileEdition(ProgramState& s, Dialogs& dialogs, int Source, int& Converted, const std::string& FirstLine,
                      int Quiet);

// The first line that marks an old-format test file.
constexpr const char* kLegacyTestHeader = "ZLG1100CFG-KVO";

// Reads an old-format test file from `in` (positioned after its first
// line). FileFormatCheck becomes -2 when it is not one (a first line
// without the header, or a file that ends before line 37), else its
// variant 1 or 2. Builds the test notes from lines 2 to 8 (for a preview,
// Mode 2, into OtherTestNotes) and, except for a preview, maps the file
// into the spec store and the channel setup. Converted tells whether the
// test type was turned into Custom.
void ReadLegacyTestFile(ProgramState& s, Dialogs& dialogs, TextReader& in, const std::string& FirstLine, int Mode,
                        int& Converted);

// Maps the old-format lines held in OtherSpecStrings(2 .. 37) into the spec
// store and the channel setup.
void ConvertLegacyTest(ProgramState& s, Dialogs& dialogs, int& Converted);

// The retired reader of the old format: says that it was replaced.
void READCFG(Dialogs& dialogs);

} // namespace zl
