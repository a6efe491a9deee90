// A program folder seeded from the shipped data, with the first example
// test loaded as the current test, and helpers that add tests to customer
// folders of the library.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"

namespace zl::test {

constexpr const char* kExample1 = "1 Inertia Dyno - 3 Pulls";

struct LibraryFixture {
    TempFolder home;
    FakeServices fake;
    FakeDialogs& d = fake.dialogs;
    ProgramState s;

    LibraryFixture()
    {
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        test::seedTestProgramFolder(home.path());
        std::filesystem::create_directories(home.file("zlgdata/My-Tests"));
        openCurrent(std::string("EXAMPLES\\") + kExample1 + ".cfg");
    }

    // Opens a test ("folder\name.cfg") as the current test.
    void openCurrent(const std::string& work)
    {
        s.files.SpecFileKind = 0;
        s.files.WorkFilePath = work;
        s.files.FileOpFailed = 0;
        OpenFile(s, d, 3);
        s.test.TestLoaded = 1;
    }

    std::string path(const std::string& relative) const { return home.file(relative); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(path(relative)); }

    // Writes test `name` (without extension) into zlgdata/<folder> from the
    // current test's specs with engine number `engine`, changed further by
    // `tweak`; with the data and lap files of the first example unless
    // `withData` is false.
    void addTest(const std::string& folder, const std::string& name, const std::string& engine,
                 const std::function<void(ProgramState&)>& tweak = {}, bool withData = true)
    {
        const auto specs = s.specs;
        s.specs.SpecStrings[s.layout.slot(2, 41)] = engine;
        if (tweak)
            tweak(s);
        const std::string dir = path("zlgdata/" + folder);
        std::filesystem::create_directories(dir);
        writeFile(dir + "/" + name + ".cfg", SpecFileBytes(s, 0, 3));
        s.specs = specs;
        if (withData) {
            const std::string ex = path(std::string("zlgdata/EXAMPLES/") + kExample1);
            std::filesystem::copy_file(ex + ".dat", dir + "/" + name + ".dat");
            std::filesystem::copy_file(ex + ".lap", dir + "/" + name + ".lap");
        }
    }

    // The Shop folder: "alpha" (engine 300), "bravo" (engine 120, comment
    // "blown"), "charlie" (engine 77), and "legacy", a file of the old
    // format.
    void addShop()
    {
        addTest("Shop", "alpha", "300");
        addTest("Shop", "bravo", "120", [](ProgramState& st) { st.specs.notes.TestNotes = "Blown motor\r\n"; });
        addTest("Shop", "charlie", "77");
        writeFile(path("zlgdata/Shop/legacy.cfg"), readFile(sourcePath("tests/fixtures/specfiles/legacy_v1.cfg")));
    }
};

} // namespace zl::test
