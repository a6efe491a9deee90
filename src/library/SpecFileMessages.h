// What the spec file's readers and writers say when a file is refused or a
// save fails: the refusal texts and the report of one save's failures.
#pragma once

#include <set>
#include <string>

namespace zl {

struct ProgramState;
class Dialogs;

// What is said of the test `testPath` (a stored or native path) whose spec
// file could not be taken, by what is there (UnreadFileText): `whenMissing`
// only when nothing is; otherwise the file is named with what is wrong
// with it (one that reads but is no test spec file of this program is
// damaged) and `consequence`.
std::string TestUnreadText(const ProgramState& s, const std::string& testPath, const std::string& whenMissing,
                           const std::string& consequence);

// The texts and helpers the spec file's readers, writers and the checks of
// a test's files share among themselves.
namespace specfile {

inline constexpr const char* kNotThisProgram =
    "This is not a Zephlog Data Analyzer file, and can not be used by the program";
inline constexpr const char* kCorrupted =
    "The Configuration File for this test has become corrupted and can not be used.";
inline constexpr const char* kFloppyProblem =
    "Problem writing to Floppy Disk.  Be sure a formatted disk with plenty of unused space is installed and the "
    "disk drive door is closed.";
inline constexpr const char* kCompanionProblem = "Problem copying either the '.DAT' and '.LAP' file for this file.";

// A refusal of the file at `path`: its text, then the file it is about.
std::string refusalNaming(const char* text, const std::string& path);

// A message with only an OK button and no icon.
void message(Dialogs& d, const std::string& text);

// A spec file that is not a regular file, said by what is there: "not
// found" only when nothing is.
std::string specFileUnreadText(const std::string& path);

// Reports the failures of one save, each in one message worded by its
// cause (FailureText; on the external drive the drive's own text leads);
// a failure said once in the save (a copy tried twice) is not said again.
class FailureReport {
public:
    FailureReport(Dialogs& d, bool external) : d_(d), external_(external) {}
    // `number` the system's error number (errno); `description` only where
    // the writer has words of its own for it.
    void failed(const std::string& target, int number, const std::string& source = {},
                const std::string& description = {});
    // A copy of a test's data or lap file `source` to `target` that failed
    // (`sourceFailed`: it could not be read): the same message, naming the
    // file at fault, ending with what it means for the test.
    void companionFailed(const std::string& target, int number, const std::string& source, bool sourceFailed);

private:
    std::string text(const std::string& target, int number, const std::string& source,
                     const std::string& description) const;
    void say(const std::string& text);

    Dialogs& d_;
    bool external_;
    std::set<std::string> said_;
};

} // namespace specfile

} // namespace zl
