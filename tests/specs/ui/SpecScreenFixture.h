// A program folder with the shipped help files and choice lists and a saved
// generated test as the current test, for the spec screens' window tests.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QLineEdit>

#include "calc/MakeOutputFixture.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "library/SpecFile.h"
#include "specs/ui/SpecScreen.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"

namespace zl::test {

// Types into a text input the way a person does: focus, text, leave.
inline void typeInto(SpecScreen& w, int item, const QString& text)
{
    w.enterInput(item);
    w.specData(item)->setText(text);
    w.leaveTextInput(item);
}

struct SpecScreenFolder {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    std::string cfg;

    SpecScreenFolder()
    {
        namespace fs = std::filesystem;
        s.programFolder = folder.path();
        for (const char* sub : {"TEXT", "COMBO", "COMBO-M"})
            fs::copy(sourcePath(std::string("data/") + sub), folder.file(sub), fs::copy_options::recursive);
        fixture::InertiaDynoSpecs(s, 100);
        cfg = fixture::WriteTest(s, "specs", fixture::RampData(2, 100, 2000, 0), {{0, 1.5, 1, 150}});
        s.test.TestLoaded = 1;
    }
    std::string& spec(int section, int item) { return fixture::Spec(s, section, item); }
    std::string file(const std::string& name) const { return folder.file(name); }
};

// One spec screen of type `Screen` on the folder, opened the way the menu
// opens it, with the items of its section the test starts from.
template <class Screen>
struct OpenedSpecScreen : SpecScreenFolder {
    std::unique_ptr<Screen> w;
    SpecWindows windows;

    OpenedSpecScreen(int section, std::initializer_list<std::pair<int, const char*>> items)
    {
        for (const auto& [item, value] : items)
            spec(section, item) = value;
    }
    void open()
    {
        w = std::make_unique<Screen>(s, fake.services, windows);
        w->activateScreen();
    }
    void type(int item, const QString& text) { typeInto(*w, item, text); }
};

// The shipped examples, by name.
inline const char* const kShippedExamples[] = {
    "1 Inertia Dyno - 3 Pulls",          "2 Inertia Dyno with Clutch",
    "3 Absorber Dyno - Steps and Sweep", "4 Chassis Dyno - Through the Gears",
    "5 Drag Race - Trans-Brake",         "6 Road Course - GPS and Beacon"};

// A shipped example opened as the current test in a fresh program folder
// (the dyno edition), as a person opens it from the File menu.
struct ShippedExample {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    bool opened = false;

    explicit ShippedExample(const std::string& name)
    {
        s.programFolder = folder.path();
        fake.dialogs.autoOk = true;   // the comparison with master specs not saved yet
        if (!test::seedTestProgramFolder(folder.path()))
            return;
        s.layout = dynoEditionSpecLayout();
        s.files.WorkFilePath = "EXAMPLES\\" + name + ".cfg";
        OpenFile(s, fake.dialogs, kOpenWorkFile);
        opened = s.files.FileOpFailed == 0;
    }
};

// A spec screen shown at 1280 x 1024 and activated, as its menu opens it,
// its picture saved in the build folder as `png`.
inline void showAt1280By1024(SpecScreen& w, const std::string& png)
{
    // Opened at its own size, then enlarged as on a larger screen.
    w.show();
    QCoreApplication::processEvents();
    w.resize(1280, 1024);
    w.activateScreen();
    QCoreApplication::processEvents();
    w.grab().save(QString::fromStdString(buildFolderFile(png)));
}

} // namespace zl::test
