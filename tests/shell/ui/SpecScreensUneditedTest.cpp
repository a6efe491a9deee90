// Leaving a spec screen without an edit changes no file: each spec screen
// of each shipped example, opened from the main window's menu (and its
// Current Readings opened and closed) and left with Back, leaves the program
// folder byte for byte as it was, for the example where it ships and for a
// user's own copy of it in My-Tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QPointer>

#include "core/ConfigFile.h"
#include "core/PrefIndex.h"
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
using test::sourcePath;

// Every file below `root` with its bytes, by its path relative to `root`;
// but the remembered lists of customers and vehicle descriptions, which
// the engine and test-conditions screens give the test's entries as they
// store (the program's lists, not the test).
std::map<std::string, std::string> folderBytes(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name != "customer.kvo" && name != "VehDesc.kvo")
            files[fs::relative(e.path(), root).string()] = readFile(e.path().string());
    }
    return files;
}

// The first lines of two texts that differ, by line number (from 1).
std::string changedLines(const std::string& a, const std::string& b)
{
    const auto x = splitLines(a), y = splitLines(b);
    std::string out;
    int shown = 0;
    for (size_t i = 0; i < std::max(x.size(), y.size()) && shown < 12; ++i) {
        const std::string l = i < x.size() ? x[i] : "(none)", r = i < y.size() ? y[i] : "(none)";
        if (l != r) {
            out += "    line " + std::to_string(i + 1) + ": [" + l + "] -> [" + r + "]\n";
            ++shown;
        }
    }
    return out;
}

// The files made, changed or gone between two pictures of a folder.
std::string differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after)
{
    std::string names;
    for (const auto& [name, bytes] : after) {
        const auto it = before.find(name);
        if (it == before.end())
            names += "  made: " + name + "\n";
        else if (it->second != bytes)
            names += "  changed: " + name + "\n" + changedLines(it->second, bytes);
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name))
            names += "  gone: " + name + "\n";
    return names;
}

// The configuration file, by its name in the program folder.
const std::string kConfigName = std::string(kConfigFile).substr(1);

const char* const kSpecMenus[] = {"mnuZephlog", "mnuEngine", "mnuTestConds", "mnuDyno"};

// A program folder seeded as on a first start, the main window started on
// `testPath` (a program path) as the newest history row names it.
struct StartedOn {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    std::unique_ptr<frmMain> w;

    explicit StartedOn(const std::function<std::string(const std::string& home)>& placeTest)
    {
        s.programFolder = folder.path() + "/zephlog";
        EXPECT_TRUE(seedProgramFolder(s.programFolder, sourcePath("data")));
        ProgramState config;
        config.programFolder = s.programFolder;
        config.history.HistFile[0] = placeTest(s.programFolder);
        EXPECT_TRUE(SaveLoadConfig(config, fake.dialogs, 1));
        // The spec screens' comparisons with the master specs report what
        // differs: those messages are expected; every question is not.
        fake.dialogs.autoOk = true;
        s.startup.StartMessageShown = 1;
        w = std::make_unique<frmMain>(s, fake.services);
        w->setEndProgram([] {});
        w->enableAfterSplash();
        w->runActivateMain();
        QApplication::processEvents();
        // The program's state as the configuration file keeps it (every save
        // of a test writes it), so that the file changes only with the state.
        EXPECT_TRUE(SaveLoadConfig(s, fake.dialogs, 1));
    }
};

void visitEverySpecScreen(StartedOn& t, const std::map<std::string, std::string>& asShipped)
{
    const std::string home = t.s.programFolder;
    for (const char* menu : kSpecMenus) {
        SCOPED_TRACE(menu);
        const auto before = folderBytes(home);
        ASSERT_TRUE(t.w->menuItem(menu)->isEnabled());
        t.w->menuItem(menu)->trigger();
        // The screen goes with its Back: held so that its end can be told.
        QPointer<SpecScreen> screen = t.w->specScreen();
        ASSERT_FALSE(screen.isNull());
        // A child window of the screen (Current Readings, a calculator)
        // takes the activation and gives it back: the screens that store
        // (and save) on that deactivation write nothing either.
        t.s.ui.ChildFormOpen = 1;
        screen->handleDeactivate();
        screen->activateScreen();
        // Current Readings, where the screen offers it, opened and closed:
        // the store it runs first writes nothing either (the readings
        // window keeps its own settings in the configuration file).
        auto seen = before;
        if (QAction* readings = screen->menuItem("mnuCurrentReadings")) {
            ASSERT_TRUE(readings->isEnabled());
            readings->trigger();
            QWidget* window = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("zl::frmRealTime") && top->isVisible())
                    window = top;
            ASSERT_NE(window, nullptr);
            window->close();
            QApplication::processEvents();
            t.s.ui.ChildFormOpen = 0;
            screen->activateScreen();
            auto after = folderBytes(home);
            after[kConfigName] = before.at(kConfigName);
            EXPECT_EQ(differences(before, after), "") << "with Current Readings";
            // The settings the readings window took, as a save of the
            // configuration file (with every save of a test) keeps them.
            EXPECT_TRUE(SaveLoadConfig(t.s, t.fake.dialogs, 1));
            seen = folderBytes(home);
        }
        screen->menuItem("mnuBack")->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(!screen || screen->unloaded());
        EXPECT_EQ(differences(seen, folderBytes(home)), "");
        EXPECT_EQ(t.s.test.TestChanged, 0);
    }
    // Nor did the start change the test's files.
    for (const auto& [name, bytes] : asShipped)
        EXPECT_EQ(changedLines(bytes, readFile(home + "/" + name)), "") << name << " differs from the file it was";
}

TEST(SpecScreensUnedited, LeavingAnyScreenOfAnExampleChangesNoFile)
{
    const std::string examples = resolveProgramPath(sourcePath("data"), "\\zlgdata\\EXAMPLES");
    const std::vector<std::string> names = matchingFiles(examples, "*.cfg");
    ASSERT_EQ(names.size(), 6u);
    for (const std::string& cfg : names) {
        const std::string base = cfg.substr(0, cfg.size() - 4);
        SCOPED_TRACE(base);
        std::map<std::string, std::string> shipped;
        for (const char* ext : {".cfg", ".dat", ".lap"})
            shipped["zlgdata/EXAMPLES/" + base + ext] = readFile(examples + "/" + base + ext);

        // The example where it ships: nothing is written, no copy is made.
        {
            SCOPED_TRACE("in EXAMPLES");
            StartedOn t([&](const std::string& home) { return home + "/zlgdata/EXAMPLES/" + cfg; });
            ASSERT_EQ(t.s.test.TestLoaded, 1);
            visitEverySpecScreen(t, shipped);
            EXPECT_FALSE(fs::exists(t.s.programFolder + "/zlgdata/My-Tests/" + cfg));
        }
        // A user's own copy in My-Tests, as the program saves one (the same
        // bytes, its own path on the path line): written again as it was.
        {
            SCOPED_TRACE("in My-Tests");
            std::map<std::string, std::string> own;
            StartedOn t([&](const std::string& home) {
                for (const auto& [name, bytes] : shipped) {
                    std::string copy = bytes;
                    const std::string from = "\\zlgdata\\EXAMPLES\\" + cfg, to = "\\zlgdata\\My-Tests\\" + cfg;
                    if (const size_t at = copy.find(from); name.ends_with(".cfg") && at != std::string::npos)
                        copy.replace(at, from.size(), to);
                    const std::string relative = "zlgdata/My-Tests/" + fs::path(name).filename().string();
                    test::writeFile(home + "/" + relative, copy);
                    own[relative] = copy;
                }
                return home + "/zlgdata/My-Tests/" + cfg;
            });
            ASSERT_EQ(t.s.test.TestLoaded, 1);
            visitEverySpecScreen(t, own);
        }
    }
}

} // namespace
} // namespace zl
