/*
 * Adds a test's engine number to the front of the registry by rewriting the whole file. The old
 * records are read into memory, the new one is queued ahead of them in a TextWriter, and nothing
 * reaches the disk before commit, so an earlier return changes nothing. The rewrite and outside
 * callers share one reader and differ only in how many records they ask for.
 */
#include "library/EngineNumbers.h"

#include <cerrno>
#include <sys/stat.h>

#include "core/Cp1252.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {


std::optional<std::vector<EngineNumberRecord>> readRegistry(const std::string& path, size_t limit, std::string* error)
{
    std::vector<EngineNumberRecord> records;
    FileLook look;
    auto in = TextReader::open(path, look);
    // A missing file counts as an empty registry, so the first number can be added. A file that
    // exists but does not open gives nullopt, which keeps RunNumberFile from writing over it.
    if (look.missing()) return records;
    if (!in) {
        if (error) *error = look.why;
        return std::nullopt;
    }
    while (records.size() < limit) {
        EngineNumberRecord r;
        if (!in->readLine(r.number)) break;
        in->readLine(r.path);
        in->readLine(r.time);
        in->readLine(r.date);
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace

std::optional<std::vector<EngineNumberRecord>> ReadEngineNumbers(const ProgramState& s, std::string* error)
{
    return readRegistry(s.path(kEngineNumberFile), kEngineNumberRecords, error);
}

void RunNumberFile(ProgramState& s, Dialogs& dialogs, int action, const std::string& testPath)
{
    if (action != 1) return;
    const std::string path = s.path(kEngineNumberFile);
    std::string error;
    // One record fewer than the limit is read: 100 old ones and the new one make 101, and a 101st
    // old record drops off the end.
    auto old = readRegistry(path, kEngineNumberRecords - 1, &error);
    if (!old) {
        dialogs.message(std::string("The engine-number registry could not be read and has not been changed:") + '\r' +
                        '\r' + "    " + ShownPath(path) + '\r' + '\r' + error);
        return;
    }

    const std::string number = s.specs.SpecStrings[s.layout.slot(kSpecEngine, kEngineNumberItem)];
    const std::string key = UCase(number);
    TextWriter w;
    w.line(number);
    // The test's path as the program's text (the file's other lines are
    // too), in lower case character by character.
    w.line(LCase(TextOfName(testPath)));
    w.line(s.test.TestTime);
    w.line(s.test.TestDate);
    for (const EngineNumberRecord& r : *old) {
        // A number already registered keeps its earlier record and place.
        if (UCase(r.number) == key) return;
        w.line(r.number);
        w.line(r.path);
        w.line(r.time);
        w.line(r.date);
    }
    if (!w.commit(path, &error))
        dialogs.message(std::string("The engine-number registry could not be saved:") + '\r' + '\r' + "    " + ShownPath(path) + '\r' +
                        '\r' + error);
}

} // namespace zl
