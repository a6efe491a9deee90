// A current test on disk for the run finder, trim, split, noise-spike and
// time-slip tests: a program folder with "zlgdata/My-Tests/run1.CFG" (spelt
// as the program names a new test), its data file built from samples, and
// scripted dialogs that also keep the default text of every input box.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"

namespace zl::test {

class RecordingDialogs : public FakeDialogs {
public:
    std::vector<std::string> defaults;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override
    {
        defaults.push_back(defaultText);
        return FakeDialogs::input(prompt, title, defaultText);
    }
};

struct RunsFixture : ::testing::Test {
    TempFolder dir;
    ProgramState s;
    RecordingDialogs dialogs;
    std::string folder;

    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        s.programFolder = dir.path();
        folder = dir.path() + "/zlgdata/My-Tests";
        std::filesystem::create_directories(folder);
        s.test.CurrentTestPath = folder + "/run1.CFG";
        SplitCurrentTestPath(s);
        s.prefs.Pref[kPrefRunSummary] = 1;   // no message screen unless a test asks for it
    }

    std::string path(const std::string& name) const { return folder + "/" + name; }
    std::string& spec(int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }

    // A version-2 file with the given RPM channels at `rate` samples per
    // second (product "v23.": logger family 3).
    DatFileV2 V2(const std::vector<std::vector<int16_t>>& rpm, int rate = 100)
    {
        DatFileV2 f;
        f.header.Product = "Zephy-log v23.1 ";
        f.header.NumRPMChannels = static_cast<int16_t>(rpm.size());
        for (size_t k = 0; k < rpm.size(); ++k) {
            f.header.Rpm.Freq[k + 1] = 1000000 / rate;
            f.header.Rpm.Clock[k + 1] = 1000000;
            f.Rpm[k + 1] = rpm[k];
        }
        return f;
    }
    DatFileV1 V1(const std::vector<std::vector<int16_t>>& channels, int16_t rate = 100, int16_t rate3 = 100)
    {
        DatFileV1 f;
        f.header.Product = "Zephy-log v1.1 ";
        f.header.FreqHz1 = rate;
        f.header.FreqHz2 = rate;
        f.header.FreqHz3 = rate3;
        f.channels = channels;
        return f;
    }
    std::string WriteDat(const DatFileV2& f)
    {
        const std::string bytes = *buildDatFileV2(f);
        writeFile(path("run1.DAT"), bytes);
        return bytes;
    }
    std::string WriteDat(const DatFileV1& f)
    {
        const std::string bytes = *buildDatFileV1(f);
        writeFile(path("run1.DAT"), bytes);
        return bytes;
    }
    // The spec file of the current test as it stands.
    void WriteSpec() { writeFile(path("run1.CFG"), SpecFileBytes(s, 0, 2)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    std::string Read(const std::string& name) const { return readFile(path(name)); }
};

// A ramp of `n` samples from `from` to `to`.
inline std::vector<int16_t> Ramp(int n, double from, double to)
{
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(from + (to - from) * i / std::max(1, n - 1));
    return v;
}
inline void Append(std::vector<int16_t>& to, const std::vector<int16_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

} // namespace zl::test
