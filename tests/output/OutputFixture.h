// The program folder of a printout test: the shipped data files the
// printouts read (help files, choice lists, example tests) and a current
// test "run1.cfg".
#pragma once

#include <filesystem>
#include <string>

#include "core/ProgramState.h"
#include "support/FakeServices.h"

namespace zl::test {

// A plain copy: the program's own seeding makes every file safe on the disk
// one by one, which the tests do not need.
inline bool CopyShippedData(const std::string& programFolder)
{
    std::error_code ec;
    std::filesystem::copy(sourcePath("data"), programFolder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    return !ec;
}

// `s` on the program folder `folder` with the shipped data, the edition's
// spec layout and the current test "run1.cfg" of "My Tests".
inline bool PrintoutState(ProgramState& s, const std::string& folder)
{
    s.programFolder = folder;
    s.layout = dynoEditionSpecLayout();
    s.test.CurrentTestPath = folder + "/zlgdata/My Tests/run1.cfg";
    s.test.CurrentTestName = "run1.cfg";
    return CopyShippedData(folder);
}

} // namespace zl::test
