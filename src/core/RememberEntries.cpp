#include "core/RememberEntries.h"

#include <cerrno>

#include "core/AtomicFile.h"
#include "core/InputFile.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

bool sameEntry(const std::string& a, const std::string& b) { return UCase(a) == UCase(b); }

std::string listPath(const ProgramState& s, const std::string& name) { return s.path("\\" + name + ".kvo"); }

std::string linesBytes(const std::vector<std::string>& lines)
{
    TextWriter w;
    for (const std::string& line : lines)
        w.line(line);
    return w.bytes();
}

} // namespace

std::vector<std::string> ReadEntryList(std::string_view bytes)
{
    return splitLines(bytes);
}

std::vector<std::string> EntryListItems(const std::string& current, const std::vector<std::string>& list)
{
    std::vector<std::string> items{current};
    for (const std::string& line : list)
        if (!Trim(line).empty() && !sameEntry(line, current))
            items.push_back(line);
    return items;
}

std::vector<std::string> ListWithEntry(const std::string& entry, const std::vector<std::string>& list)
{
    std::vector<std::string> out{entry};
    for (const std::string& line : list)
        if (!sameEntry(line, entry))
            out.push_back(line);
    return out;
}

void RememberEntries(const ProgramState& s, std::string& current, const std::string& ListName,
                     RememberedCombo& combo, int SaveFlag, std::string* problem)
{
    const std::string path = listPath(s, ListName);
    std::string bytes;
    InputFile file = InputFile::open(path);
    const bool read = file.ok() && file.readAll(bytes);
    // Only a list that is not there is made anew (by a store): one that is
    // there but cannot be read (a damaged disk, a pipe, a folder) is left as
    // it is, never written over with the one entry.
    const bool missing = !file.ok() && file.error() == ENOENT;
    if (problem && !read && !missing)
        *problem = FileProblemText(path, file.look(), "Its entries are not offered, and nothing is added to it.");
    file.close();
    if (SaveFlag == 0) {
        // No list (or none that reads): the entry alone. Filling a box
        // writes nothing; the list file is made by the first store.
        if (!read) {
            combo.items = {current};
            return;
        }
        combo.items = EntryListItems(current, ReadEntryList(bytes));
        return;
    }
    current = combo.text;
    if (!read && !missing)
        return;
    const std::vector<std::string> list = read ? ReadEntryList(bytes) : std::vector<std::string>{};
    writeFileAtomic(path, linesBytes(ListWithEntry(current, list)));
}

} // namespace zl
