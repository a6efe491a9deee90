#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QPointer>

#include "core/ConfigFile.h"
#include "core/ProgramFolder.h"
#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/AtomicFile.h"
#include "core/VbText.h"
#include "shell/InfoTips.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmCmmdIntro.h"
#include "shell/ui/frmIntroHelp.h"
#include "shell/ui/frmPref.h"
#include "specs/ui/frmLoggerOrientation.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/ShownWindow.h"

namespace zl {
namespace {

using test::buildFolderFile;

// Runs `click` on the modal window of type W once it is up.
template <class W>
void whenTipShown(std::function<void(W*)> click)
{
    QTimer::singleShot(0, [click] {
        if (W* window = test::ShownWindow<W>()) click(window);
        else ADD_FAILURE() << "the window did not open";
    });
}

// The flag of tip n is line 1719 + n of the configuration file.
std::string configLine(const std::string& folder, int line)
{
    std::string bytes;
    readWholeFile(folder + "/ZGConFig.KVO", bytes);
    const auto lines = splitLines(bytes);
    return line <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line - 1)] : "";
}

TEST(frmIntroHelp, DontShowAgainLastsAcrossARestartPlainOkDoesNot)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    whenTipShown<frmIntroHelp>([](frmIntroHelp* w) {
        w->dontShowAgain()->setChecked(true);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
    });
    EXPECT_EQ(ShowInfoTip(s, fake.dialogs, 2, nullptr), 2);
    EXPECT_EQ(s.ui.ChildFormOpen, 0);
    whenTipShown<frmIntroHelp>([](frmIntroHelp* w) { QTest::mouseClick(w->okButton(), Qt::LeftButton); });
    ShowInfoTip(s, fake.dialogs, 6, nullptr);
    EXPECT_EQ(s.config.InfoTipFlags[2], 2);
    EXPECT_EQ(s.config.InfoTipFlags[6], 1);

    ASSERT_TRUE(SaveLoadConfig(s, fake.dialogs, 1));
    EXPECT_EQ(Val(configLine(folder.path(), 1719 + 2)), 2);
    ProgramState next;
    next.programFolder = folder.path();
    SaveLoadConfig(next, fake.dialogs, 0);
    next.startup.MainEnteredFresh = 1;
    EXPECT_FALSE(StartupTipDue(next, 2, true));
    EXPECT_EQ(next.config.InfoTipFlags[6], 0);
}

TEST(frmIntroHelp, TipThreeAskedAndAnsweredNo)
{
    test::FakeServices fake;
    ProgramState s;
    whenTipShown<frmIntroHelp>([](frmIntroHelp* w) {
        EXPECT_EQ(w->okButton()->text(), QString("Yes"));
        EXPECT_TRUE(w->noButton()->isVisible());
        EXPECT_EQ(w->windowTitle(), QString("Intro to Changing Specs?"));
        QTest::mouseClick(w->noButton(), Qt::LeftButton);
    });
    EXPECT_EQ(ShowInfoTip(s, fake.dialogs, 3, nullptr), kTipAnsweredNo);
    EXPECT_EQ(s.ui.InfoNoteId, 4);
}

// Every tip whose window asks Yes/No or shows a picture, laid out with its
// own text.
TEST(frmIntroHelp, EveryTipFitsItsWindow)
{
    test::FakeServices fake;
    ProgramState s;
    for (int tip : {2, 3, 9}) {
        SCOPED_TRACE(tip);
        bool shown = false;
        whenTipShown<frmIntroHelp>([&shown, tip](frmIntroHelp* w) {
            shown = true;
            ZL_EXPECT_WINDOW_FITS(*w, "frmIntroHelp, tip " + std::to_string(tip));
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        ShowInfoTip(s, fake.dialogs, tip, nullptr);
        EXPECT_TRUE(shown);
    }
}

TEST(frmIntroHelp, DesignedWindowHelpMessageAndPicture)
{
    test::FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    for (int tip : {4, 11, 23}) {
        s.ui.InfoNoteId = tip;
        frmIntroHelp w(s, fake.dialogs);
        EXPECT_EQ(w.textLabel()->text(), QString("Label1"));
        EXPECT_TRUE(w.noButton()->isHidden());
    }
    s.ui.InfoNoteId = 2;
    frmIntroHelp w(s, fake.dialogs);
    w.show();
    // The first tip of a start has nothing on its edges: its pointer would
    // be a stray mark on the tip's top edge, pointing at nothing.
    for (int line = 1; line <= 8; ++line)
        EXPECT_FALSE(w.pointerLine(line)->isVisible()) << line;
    QTest::mouseClick(w.helpButton(), Qt::LeftButton);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].title, "");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.grab().save(QString::fromStdString(buildFolderFile("tip-2.png"))));
    ZL_EXPECT_WINDOW_FITS(w, "frmIntroHelp, tip 2");
}

TEST(frmCmmdIntro, CancelAndEscapeClose)
{
    frmCmmdIntro w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QString("Summary of Windows Commands"));
    EXPECT_EQ(w.callouts().size(), 9u);
    EXPECT_TRUE(w.grab().save(QString::fromStdString(buildFolderFile("command-intro.png"))));
    ZL_EXPECT_WINDOW_FITS(w, "frmCmmdIntro");
    QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // Escape leaves it as Cancel does, whichever control has the focus.
    w.show();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST(frmAbout, VersionLabelRightClickAndOk)
{
    test::FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    s.programFolder = test::sourcePath("data");
    {
        frmAbout w(s, fake.services);
        w.show();
        EXPECT_EQ(w.versionLabel()->text(), QString("Dyno Zephlog v3.7     A.103"));
        EXPECT_FALSE(w.logo()->pixmap().isNull());
        EXPECT_TRUE(w.printButton()->isEnabled());
        QTest::mouseClick(w.versionLabel(), Qt::RightButton);
        EXPECT_TRUE(fake.dialogs.shown.empty());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.grab().save(QString::fromStdString(buildFolderFile("about.png"))));
        ZL_EXPECT_WINDOW_FITS(w, "frmAbout");
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    s.edition.DynoRpmLimit = 3400;
    s.edition.DynoModelKind = 1;
    frmAbout w(s, fake.services);
    w.show();
    EXPECT_TRUE(w.versionLabel()->text().endsWith(" QORA"));
    QTest::mouseClick(w.versionLabel(), Qt::RightButton);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_NE(fake.dialogs.shown[0].text.find("3400 RPM."), std::string::npos);
    // A click on the background closes the window.
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(5, w.height() - 5));
    EXPECT_FALSE(w.isVisible());
}

// The information windows as a person meets them: Escape closes each,
// wherever the keyboard is in it (a question tip answers No), and a window
// of which one is open at a time, asked for again, comes to the front
// instead of opening a second time (the Preferences close when their owner
// takes the activation, so they are never asked for twice).
TEST(InformationWindows, EscapeClosesThemAndOneOfAKindComesToTheFront)
{
    test::TempFolder folder;
    test::FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    ASSERT_TRUE(test::seedTestProgramFolder(folder.path()));
    s.programFolder = folder.path();
    LoadSavePrefs(s, 2);
    QWidget owner;
    owner.resize(400, 300);
    owner.show();

    // The top-level windows of the row's kind that are on the screen.
    auto shown = [](const char* className) {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits(className)) ++n;
        return n;
    };
    // Escape where the window's keyboard is: its focused control.
    auto escape = [](QWidget* w) {
        QWidget* focus = w->focusWidget();
        QTest::keyClick(focus ? focus : w, Qt::Key_Escape);
    };
    struct Row {
        const char* name;
        const char* className;
        std::function<QWidget*()> open;   // a window that stays (nullptr: a modal one, run by `modal`)
        std::function<void()> modal;
        const char* png;
        bool oneOfAKind = false;   // else it closes when its owner takes the activation
    };
    int tipAnswer = 0;
    const Row rows[] = {
        {"About", "zl::frmAbout", [&] { return ShowAbout(s, fake.services, &owner); }, {}, "info-about.png", true},
        {"Preferences", "zl::frmPref", [&] { return ShowPreferences(s, fake.services, &owner); }, {},
         "info-preferences.png"},
        {"Summary of Windows Commands", "zl::frmCmmdIntro", {},
         [&] {
             frmCmmdIntro w(&owner);
             w.exec();
         },
         nullptr},
        {"tip 2", "zl::frmIntroHelp", {}, [&] { tipAnswer = ShowInfoTip(s, fake.dialogs, 2, &owner); }, nullptr},
        {"tip 3 (a question)", "zl::frmIntroHelp", {},
         [&] { tipAnswer = ShowInfoTip(s, fake.dialogs, 3, &owner); }, nullptr},
        {"Installation Orientation", "zl::frmLoggerOrientation", {},
         [&] { ShowLoggerOrientation(s, 0, &owner); }, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }, 2000));
        if (row.modal) {
            bool closed = false, seen = false;
            QTimer::singleShot(0, [&] {
                QWidget* w = QApplication::activeModalWidget();
                seen = w && w->inherits(row.className) && QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
                if (!seen) {
                    if (w) w->close();
                    return;
                }
                const QPointer<QWidget> kept(w);
                escape(w);
                closed = !kept || !kept->isVisible();   // a dialog hides as it is done
                QTimer::singleShot(0, [w = kept] {
                    // One that took no Escape is ended, so that the run goes on.
                    if (auto* dialog = qobject_cast<QDialog*>(w.data()); dialog && dialog->isVisible())
                        dialog->QDialog::done(QDialog::Rejected);
                });
            });
            tipAnswer = 0;
            row.modal();
            EXPECT_TRUE(seen);
            EXPECT_TRUE(closed) << "Escape closes it";
            EXPECT_TRUE(shown(row.className) == 0);
            if (std::string(row.name) == "tip 3 (a question)") {
                EXPECT_EQ(tipAnswer, 4) << "Escape answers the question No";
            }
            continue;
        }
        QPointer<QWidget> w = row.open();
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 2000));
        EXPECT_TRUE(w->grab().save(QString::fromStdString(buildFolderFile(row.png))));
        // Asked again from its owner: the same window, in front.
        if (row.oneOfAKind) {
            owner.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }, 2000));
            EXPECT_EQ(row.open(), w.data());
            EXPECT_EQ(shown(row.className), 1);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 2000));
        }
        ASSERT_TRUE(w);
        escape(w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 2000));
        EXPECT_EQ(shown(row.className), 0);
    }
}

} // namespace
} // namespace zl
