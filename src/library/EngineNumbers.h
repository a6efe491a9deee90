// The engine-number registry "headnum.kvo" in the program folder: the
// engine numbers assigned most recently, newest first, each a record of four
// lines (engine number, the test's path in lower case, its time, its date).
// It holds the newest record and at most 100 earlier ones.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

constexpr const char* kEngineNumberFile = "\\headnum.kvo";
constexpr int kEngineNumberRecords = 101;

struct EngineNumberRecord {
    std::string number;   // as entered; empty for a blank number
    std::string path;     // lower case
    std::string time;     // "h:mm am/pm"
    std::string date;     // "mm/dd/yyyy"
};

// Action 1 adds a record for engine item 41 of the spec store and the test
// at `testPath` (its path stored in lower case) with TestTime and TestDate,
// unless the number is in the registry already (compared without regard to
// case): then the registry stays as it was. The file is replaced through a
// temporary file. A registry that exists but cannot be read, or a failed
// write, is reported and leaves the file unchanged. Other actions (4, 9)
// leave the registry as it is.
void RunNumberFile(ProgramState& s, Dialogs& dialogs, int action, const std::string& testPath);

// The records of the registry, newest first, at most 101. A missing file
// gives none; nullopt (with `error`) when the file cannot be read.
std::optional<std::vector<EngineNumberRecord>> ReadEngineNumbers(const ProgramState& s, std::string* error = nullptr);

} // namespace zl
