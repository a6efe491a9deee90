// The damaged files a user meets: a spec file cut short, a data file with a
// bad byte in its header, an empty certificate file. The program started on
// a test with each, and every spec screen opened from the menu and left with
// Back, writes no byte of the program folder: the damaged test's files, the
// lap file beside the damaged data file and the certified dyno's test stay
// as they were, and no question is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <QAction>
#include <QApplication>
#include <QPointer>

#include "core/ConfigFile.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

const std::string kDamagedRowExample = "zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls";

// A user's copy of the first example in My-Tests, as the program saves one
// (its own path on its path line), under `name`; returns its base path.
std::string copyOfTheFirstExample(const std::string& home, const std::string& name)
{
    const std::string base = home + "/zlgdata/My-Tests/" + name;
    fs::create_directories(home + "/zlgdata/My-Tests");
    std::string cfg = readFile(home + "/" + kDamagedRowExample + ".cfg");
    const std::string from = "\\zlgdata\\EXAMPLES\\1 Inertia Dyno - 3 Pulls.cfg";
    const size_t at = cfg.find(from);
    if (at != std::string::npos)
        cfg.replace(at, from.size(), "\\zlgdata\\My-Tests\\" + name + ".cfg");
    writeFile(base + ".cfg", cfg);
    for (const char* ext : {".dat", ".lap"})
        fs::copy_file(home + "/" + kDamagedRowExample + ext, base + ext);
    return base;
}

struct DamagedRow {
    const char* name;
    // Makes the damaged files in the program folder `home`; returns the
    // spec file the History Log names last.
    std::function<std::string(const std::string& home)> place;
};

void PrintTo(const DamagedRow& row, std::ostream* os) { *os << row.name; }

const DamagedRow kDamagedRows[] = {
    {"ASpecFileCutShort",
     [](const std::string& home) {
         const std::string base = copyOfTheFirstExample(home, "Cut");
         const std::vector<std::string> lines = splitLines(readFile(base + ".cfg"));
         std::string cut;
         for (size_t i = 0; i < 300; ++i)
             cut += lines[i] + "\r\n";
         writeFile(base + ".cfg", cut);
         return base + ".cfg";
     }},
    {"ADataFileWithADamagedHeader",
     [](const std::string& home) {
         const std::string base = copyOfTheFirstExample(home, "Header");
         std::string dat = readFile(base + ".dat");
         dat[13] = '*';   // the product text reads "Zephy-log v23*1"
         writeFile(base + ".dat", dat);
         return base + ".cfg";
     }},
    {"AnEmptyCertificateFile",
     [](const std::string& home) {
         writeFile(home + "/KestrodyneCert.kvo", "");
         return copyOfTheFirstExample(home, "Certified") + ".cfg";
     }},
};

// Every file of the program folder with its bytes, but the remembered lists
// of customers and vehicle descriptions, which the screens keep as they
// store (the program's lists, not a test).
std::map<std::string, std::string> programFolderBytes(const std::string& home)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(home)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name != "customer.kvo" && name != "VehDesc.kvo")
            files[fs::relative(e.path(), home).string()] = readFile(e.path().string());
    }
    return files;
}

std::string writtenFiles(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after)
{
    std::string names;
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes)
            names += name + "\n";
    for (const auto& [name, bytes] : before)
        if (!after.count(name))
            names += name + " (gone)\n";
    return names;
}

class DamagedInputLeft : public ::testing::TestWithParam<DamagedRow> {};

TEST_P(DamagedInputLeft, WritesNothingOnAnySpecScreenLeftWithBack)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path() + "/zephlog";
    ASSERT_TRUE(seedProgramFolder(s.programFolder, test::sourcePath("data")));
    const std::string last = GetParam().place(s.programFolder);
    const auto placed = programFolderBytes(s.programFolder);
    {
        ProgramState config;
        config.programFolder = s.programFolder;
        config.history.HistFile[0] = last;
        ASSERT_TRUE(SaveLoadConfig(config, fake.dialogs, 1));
    }
    // The messages of the damaged file are expected; a question is not.
    fake.dialogs.autoOk = true;
    s.startup.StartMessageShown = 1;
    frmMain w(s, fake.services);
    w.setEndProgram([] {});
    w.enableAfterSplash();
    w.runActivateMain();
    QApplication::processEvents();
    // The configuration file as the program keeps it: it changes with the
    // state only.
    ASSERT_TRUE(SaveLoadConfig(s, fake.dialogs, 1));
    const auto started = programFolderBytes(s.programFolder);

    for (const char* menu : {"mnuZephlog", "mnuEngine", "mnuTestConds", "mnuDyno"}) {
        SCOPED_TRACE(menu);
        ASSERT_TRUE(w.menuItem(menu)->isEnabled());
        w.menuItem(menu)->trigger();
        QPointer<SpecScreen> screen = w.specScreen();
        ASSERT_FALSE(screen.isNull());
        screen->menuItem("mnuBack")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(s.test.TestChanged, 0);
    }
    EXPECT_EQ(writtenFiles(started, programFolderBytes(s.programFolder)), "");
    // Nor did the start write a byte of a test.
    auto now = programFolderBytes(s.programFolder);
    std::map<std::string, std::string> tests, testsPlaced;
    for (const auto& [name, bytes] : placed)
        if (name.rfind("zlgdata", 0) == 0) testsPlaced[name] = bytes;
    for (const auto& [name, bytes] : now)
        if (name.rfind("zlgdata", 0) == 0) tests[name] = bytes;
    EXPECT_EQ(writtenFiles(testsPlaced, tests), "");
}

INSTANTIATE_TEST_SUITE_P(DamagedInputs, DamagedInputLeft, ::testing::ValuesIn(kDamagedRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zl
