// The Help buttons of the test library's windows opened from the main
// window: the Open dialog and the history window show their topics
// modeless, the filter and the Save dialog of a section modally.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "library/LibraryFixture.h"
#include "library/ui/Rtrvfile.h"
#include "library/ui/frmFilter.h"
#include "library/ui/frmHistory.h"
#include "library/ui/frmSaveFile.h"
#include "shell/HelpPages.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/frmMain.h"

namespace zl {
namespace {

QPushButton* helpButton(QWidget* w)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == "Help")
            return b;
    return nullptr;
}

HelpForm* shownHelp()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<HelpForm*>(top); h && h->isVisible())
            return h;
    return nullptr;
}

// What the help window showed while a modal window had it open.
struct SeenHelp {
    bool shown = false, modal = false;
    int topic = 0;
};

// Clicks Help of the modal window `W` once it is up, notes the help window
// the click opened, closes both.
template <class W> void clickHelpOfModal(const ProgramState& s, SeenHelp& seen)
{
    QTimer::singleShot(0, [&s, &seen] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window)
            return;
        QTimer::singleShot(0, [&s, &seen] {
            if (HelpForm* h = shownHelp()) {
                seen = {true, h->isModal(), s.ui.HelpTopic};
                h->reject();
            }
        });
        if (QPushButton* help = helpButton(window); help && help->isEnabled())
            help->click();
        window->reject();
    });
}

TEST(LibraryHelp, EachWindowOpensItsTopic)
{
    test::LibraryFixture l;
    l.d.autoOk = true;   // the messages are expected
    frmMain w(l.s, l.fake.services);

    w.menuItem("mnuFilLoad")->trigger();
    auto* open = w.findChild<Rtrvfile*>();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->button("Help")->isEnabled());
    open->button("Help")->click();
    HelpForm* help = shownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(l.s.ui.HelpTopic, kHelpOpenDialog);
    help->reject();

    SeenHelp filter;
    clickHelpOfModal<frmFilter>(l.s, filter);
    ASSERT_NE(open->button("Filter (find)"), nullptr);
    open->button("Filter (find)")->click();
    EXPECT_TRUE(filter.shown);
    EXPECT_TRUE(filter.modal);
    EXPECT_EQ(filter.topic, kHelpFilter);
    open->close();
    QApplication::processEvents();

    // The Save dialog while a section is kept: its help is modal.
    l.s.output.SectionMode = 1;
    SeenHelp save;
    clickHelpOfModal<frmSaveFile>(l.s, save);
    w.menuItem("mnuSaveAs")->trigger();
    l.s.output.SectionMode = 0;
    EXPECT_TRUE(save.shown);
    EXPECT_TRUE(save.modal);
    EXPECT_EQ(save.topic, kHelpSaveDialog);

    w.menuItem("mnuOpenHistory")->trigger();
    auto* history = w.findChild<frmHistory*>();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(history->menuItem("mnuHelp")->isEnabled());
    history->menuItem("mnuHelp")->trigger();
    help = shownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(l.s.ui.HelpTopic, kHelpHistoryFromMain);
    help->reject();
    history->close();
    QApplication::processEvents();
}

// The pages name the commands as the windows caption them.
TEST(LibraryHelp, PagesNameTheCommandsTheWindowsHave)
{
    test::LibraryFixture l;
    l.d.autoOk = true;
    frmMain w(l.s, l.fake.services);
    w.menuItem("mnuOpenHistory")->trigger();
    auto* history = w.findChild<frmHistory*>();
    ASSERT_NE(history, nullptr);
    const std::string clear = "'" + history->menuItem("mnuClearHistory")->text().toStdString() + "'";
    for (const char* page : {"hlphstt2.txt", "hlphstr2.txt", "hlphstg2.txt"}) {
        const std::string text = test::readFile(test::sourcePath(std::string("data/TEXT/") + page));
        EXPECT_EQ(text.find("'Remove'"), std::string::npos) << page;
        EXPECT_NE(text.find(clear), std::string::npos) << page;
    }
    EXPECT_NE(test::readFile(test::sourcePath("data/TEXT/hlphstt2.txt")).find("'Close History Log'"),
              std::string::npos);
    history->close();
    QApplication::processEvents();
    const std::string save = test::readFile(test::sourcePath("data/TEXT/helps0.txt"));
    EXPECT_NE(save.find("'Add New'"), std::string::npos);
    EXPECT_EQ(save.find("'New Folder'"), std::string::npos);
}

} // namespace
} // namespace zl
