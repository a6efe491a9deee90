// A program folder with the shipped help files and choice lists and a saved
// generated test as the current test, for the spec screens' window tests.
#pragma once

#include <filesystem>
#include <string>

#include <QCoreApplication>
#include <QLineEdit>

#include "calc/MakeOutputFixture.h"
#include "core/ProgramState.h"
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

} // namespace zl::test
