// The ASCII export of the report screen's results grid ("Save as ASCII
// File"): the table as text lines (blank-padded fields or commas, rows or
// columns, text cells kept or turned to 0), optionally followed by the
// test's comment and its summary lines.
#pragma once

#include <array>
#include <string>

#include "graphs/ResultsGrid.h"

namespace zl {

struct ProgramState;
struct Services;

// The export's option boxes (AsciiOptions 0 to 4).
struct AsciiExportOptions {
    bool commaSeparated = false;
    bool includeText = false;
    bool convertToColumns = false;
    bool includeComments = false;
    bool includeSummary = false;
};
AsciiExportOptions AsciiOptionsFrom(const ProgramState& s);
void StoreAsciiOptions(ProgramState& s, const AsciiExportOptions& o);

// One cell as the export writes it (before it is joined to its line).
std::string AsciiCellText(const std::string& cell, const AsciiExportOptions& o);

// The whole file, CR LF ended lines.
std::string AsciiExportText(const ResultsGrid& grid, const AsciiExportOptions& o, const std::string& testNotes,
                            const std::array<std::string, 9>& summary);

// The path a typed name is written to: as typed when it holds a folder
// ("/..." or a drive "E:..."), else in the program folder; native.
std::string AsciiTargetPath(const ProgramState& s, const std::string& typed);

enum class AsciiWriteResult {
    Written,      // written (the message said so unless `quiet`)
    Stopped,      // a check or No stopped it; nothing written
    CloseWindow,  // Cancel at the replace question
    Failed        // the file could not be written (said so)
};

// "Save File": checks the typed name, asks before an existing file is
// replaced, writes the file whole or not at all, and says "Written" unless
// `emailing` (the e-mail window follows). WorkFilePath holds the target.
AsciiWriteResult WriteAsciiFile(ProgramState& s, Services& services, const std::string& typed,
                                const ResultsGrid& grid, const AsciiExportOptions& o, bool emailing);

} // namespace zl
