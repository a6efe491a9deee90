// A spec screen left by clicking the main window saves the change there and
// then, and the main screen shows the test as saved: the same redraw as
// after Back, whichever of the two windows' reactions comes first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include "MainWindowOn.h"
#include "core/PrefIndex.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

void settle()
{
    for (int turn = 0; turn < 6; ++turn) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Types `text` into item `item` of the screen, as a user does.
void type(SpecScreen& screen, int item, const char* text)
{
    QWidget* input = screen.specData(item);
    if (!input)
        if (QComboBox* c = screen.cmbSpecData(item); c && c->isEditable())
            input = c->lineEdit();
    ASSERT_TRUE(input) << "no input for item " << item;
    input->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(input))
        e->selectAll();
    QTest::keyClicks(input, text);
}

TEST(MainScreenAfterSpecs, LeavingASpecScreenForTheMainWindowShowsTheChange)
{
    struct Case {
        const char* menu;
        int section, item;
        const char* typed;
        // What the main screen shows of it.
        std::function<QString(frmMain&)> shown;
        const char* expected;   // contained in it; empty: only changed
    };
    const auto label = [](int index) { return [index](frmMain& m) { return m.summaryLabel(index)->text(); }; };
    const Case cases[] = {
        {"mnuEngine", kSpecEngine, 1, "4.25", label(0), "4.25"},
        // The barometer: the correction factor.
        {"mnuTestConds", kSpecConditions, 1, "28.5", label(4), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        test::GeneratedDynoTest t{2, "pulls"};
        for (const char* folder : {"data/CALC", "data/COMBO", "data/TEXT"})
            fs::copy(test::sourcePath(folder), t.s.programFolder + "/" + fs::path(folder).filename().string(),
                     fs::copy_options::recursive);
        t.s.prefs.Pref[kPrefAutoSave] = 1;
        t.fake.dialogs.autoOk = true;   // the screens' own notices
        std::unique_ptr<frmMain> main = test::MainWindowOn(t);
        const QString before = c.shown(*main);
        main->menuItem(c.menu)->trigger();
        settle();
        QPointer<SpecScreen> screen = main->specScreen();
        ASSERT_TRUE(screen && screen->section() == c.section);
        screen->activateWindow();
        settle();
        type(*screen, c.item, c.typed);

        main->activateWindow();
        settle();
        EXPECT_TRUE(!screen || !screen->isVisible()) << "the screen was not left";
        // Saved with the test ...
        // (line 1 the magic, then one line per slot)
        const auto lines = splitLines(test::readFile(t.cfg));
        const size_t line = static_cast<size_t>(t.s.layout.slot(c.section, c.item)) + 1;
        ASSERT_LT(line, lines.size());
        EXPECT_EQ(Trim(lines[line]), std::string(c.typed));
        // ... and shown.
        const QString now = c.shown(*main);
        EXPECT_NE(now, before);
        EXPECT_TRUE(now.contains(c.expected)) << now.toStdString();
        t.fake.dialogs.dropUnusedAnswers();
    }
}

} // namespace
} // namespace zl
