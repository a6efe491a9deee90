/*
 * Turns the results grid into text lines and writes them to a file the user names. WriteAsciiFile
 * runs the whole job: it checks the typed name, resolves it to a path, asks before replacing a
 * file, and has AsciiExportText build the complete text in memory before the disk is touched. Each
 * cell passes through AsciiCellText, so the rules for text cells and blanks sit in one place. The
 * checks pass their results through s.files (EnteredName, WorkFilePath, FileCheckResult), so their
 * order matters.
 */
#include "output/AsciiExport.h"

#include "core/AtomicFile.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

// Counted in bytes, with the padding. A longer cell is not cut, so it pushes the rest of its line
// to the right.
constexpr size_t kAsciiField = 14;

// A cell counts as text when its first byte is an ASCII capital; "abc" and "-5" do not.
bool startsCapital(const std::string& t) { return !t.empty() && t[0] >= 'A' && t[0] <= 'Z'; }

void replaceBlanks(std::string& t, int count)
{
    // The count is tested before the search, so at most that many blanks change: with 2, "Peak HP
    // At Start" becomes "Peak_HP_At Start".
    for (size_t at = 0; count > 0 && (at = t.find(' ', at)) != std::string::npos; --count)
        t[at] = '_';
}

// Pieces of a summary line split at its carriage returns (a line feed that
// followed one goes with it).
void summaryPieces(const std::string& line, std::string& out)
{
    size_t start = 0;
    while (true) {
        // "a\r\nb" gives the two lines "a" and "b". An empty entry still gives one empty line, and
        // an entry ending in a CR gives an empty line after it.
        const size_t cr = line.find('\r', start);
        out += line.substr(start, cr == std::string::npos ? std::string::npos : cr - start) + "\r\n";
        if (cr == std::string::npos)
            return;
        start = cr + 1;
        if (start < line.size() && line[start] == '\n')
            ++start;
    }
}

} // namespace

AsciiExportOptions AsciiOptionsFrom(const ProgramState& s)
{
    // Only 1 switches an option on. The positions must match those in StoreAsciiOptions.
    const auto& a = s.config.AsciiOptions;
    return {a[0] == 1, a[1] == 1, a[2] == 1, a[3] == 1, a[4] == 1};
}

void StoreAsciiOptions(ProgramState& s, const AsciiExportOptions& o)
{
    auto& a = s.config.AsciiOptions;
    a[0] = o.commaSeparated;
    a[1] = o.includeText;
    a[2] = o.convertToColumns;
    a[3] = o.includeComments;
    a[4] = o.includeSummary;
}

std::string AsciiCellText(const std::string& cell, const AsciiExportOptions& o)
{
    std::string t = Trim(cell);
    // Blanks separate the fields when commas do not, so a heading is joined with underscores to
    // read as one field.
    if (startsCapital(t) && !o.commaSeparated)
        replaceBlanks(t, 2);
    // With text left out, a marked number such as "12.5 *" loses its last character and is trimmed
    // again to "12.5".
    if (!t.empty() && !startsCapital(t) && !o.includeText && t.find('*') != std::string::npos)
        t = Trim(t.substr(0, t.size() - 1));
    // Text and empty cells become "0", so that each cell still fills its place in the line.
    if (!o.includeText && (t.empty() || startsCapital(t)))
        t = "0";
    return t;
}

std::string AsciiExportText(const ResultsGrid& grid, const AsciiExportOptions& o, const std::string& testNotes,
                            const std::array<std::string, 9>& summary)
{
    std::string out;
    // The grid is addressed by row, then column. With convertToColumns a grid of 3 rows and 5
    // columns gives 5 lines of 3 cells.
    const int lines = o.convertToColumns ? grid.cols : grid.rows;
    const int cells = o.convertToColumns ? grid.rows : grid.cols;
    for (int l = 0; l < lines; ++l) {
        std::string line;
        for (int c = 0; c < cells; ++c) {
            const std::string t =
                AsciiCellText(o.convertToColumns ? grid.at(c, l) : grid.at(l, c), o);
            if (o.commaSeparated) {
                if (!line.empty() && !t.empty())
                    line += ',';
                line += t;
            } else {
                // At least one blank between fields, also after a cell
                // that fills its field.
                line += t + std::string(t.size() < kAsciiField ? kAsciiField - t.size() : 1, ' ');
            }
        }
        // This drops the padding after the last field; a line that was nothing but blanks is left
        // out altogether.
        line = Trim(line);
        if (!line.empty())
            out += line + "\r\n";
    }
    if (o.includeComments)
        out += "\r\nFile Comments = " + testNotes + "\r\n";
    if (o.includeSummary) {
        out += "\r\n";
        // Only the first five of the nine summary entries are exported.
        for (int i = 0; i <= 4; ++i)
            summaryPieces(summary[static_cast<size_t>(i)], out);
    }
    return out;
}

std::string AsciiTargetPath(const ProgramState& s, const std::string& typed)
{
    // A colon anywhere in the name counts as a drive.
    const bool drive = typed.find(':') != std::string::npos;
    if (!typed.empty() && (typed[0] == '/' || drive))
        return NativePath(s, typed);
    return NativePath(s, s.programFolder + "/" + typed);
}

AsciiWriteResult WriteAsciiFile(ProgramState& s, Services& services, const std::string& typed,
                                const ResultsGrid& grid, const AsciiExportOptions& o, bool emailing)
{
    if (Trim(typed).empty() || Trim(SplitPath(typed).FileName).empty()) {
        services.dialogs.message("You must enter a valid file name first.");
        return AsciiWriteResult::Stopped;
    }
    // ValidateFileName works on EnteredName, so that holds the bare file name for the check; the
    // full typed text goes back afterwards for the closing message.
    s.files.EnteredName = Trim(SplitPath(typed).FileName);
    ValidateFileName(s, services.dialogs, "Data", 0);
    // Either value after the check means the name was refused.
    if (s.files.EnteredName.empty() || s.files.EnteredName == "-~~~999")
        return AsciiWriteResult::Stopped;
    s.files.EnteredName = typed;
    // CheckTargetPath is given only the state, so the target must be in WorkFilePath before the
    // call.
    s.files.WorkFilePath = AsciiTargetPath(s, Trim(typed));
    CheckTargetPath(s, services.dialogs, 0);
    // 0 leads to the replace question and 1 ends the export; with other results the file is
    // written without a question.
    if (s.files.FileCheckResult == 0) {
        const MsgAnswer a = AskToReplace(services.dialogs, s.files.WorkFilePath,
                                         "This data file already exists.  Do you want to replace it?",
                                         MsgButtons::YesNoCancel, MsgIcon::Exclamation, "Data File Already Exists");
        if (a == MsgAnswer::No)
            return AsciiWriteResult::Stopped;
        if (a == MsgAnswer::Cancel)
            return AsciiWriteResult::CloseWindow;
    } else if (s.files.FileCheckResult == 1) {
        return AsciiWriteResult::Stopped;
    }
    const std::string text = AsciiExportText(grid, o, s.specs.notes.TestNotes, s.report.TestSummary);
    std::string error;
    if (!writeFileAtomic(s.files.WorkFilePath, text, &error)) {
        services.dialogs.message("The ASCII file \"" + ShownPath(s.files.WorkFilePath) + "\" could not be written: " + error +
                                     ".  Nothing was written.",
                                 MsgButtons::OK, MsgIcon::Exclamation, "Save as ASCII File");
        return AsciiWriteResult::Failed;
    }
    if (!emailing)
        services.dialogs.message("ASCII Data File:\r\r    " + s.files.EnteredName + "\r\rWritten");
    return AsciiWriteResult::Written;
}

} // namespace zl
