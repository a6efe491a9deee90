// The File Seek window on a folder tree made by the test, mapped to a
// drive letter: one match closes it, several wait for a pick, Halt then
// Use, nothing found, too many found.
#include <gtest/gtest.h>

#include <filesystem>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/Drives.h"
#include "core/ProgramState.h"
#include "library/ui/frmSeek.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Runs the File Seek window against a small folder tree that stands in for drive E. SeekWindow
// builds the tree, the program state and the fake services, and open() puts the pattern in
// s.browse.SeekPath and shows a window on them. The window hands its answer back through that same
// SeekPath, so the tests read it there after a search, a pick or a cancel. A test declares its
// SeekWindow before the window, so that the state outlives the window using it.
struct SeekWindow {
    TempFolder home, drive;
    ProgramState s;
    test::FakeServices fake;

    SeekWindow()
    {
        s.programFolder = home.path();
        fake.drives.drives = AssignDriveLetters(home.path(), {}, ParseDriveMap("E = " + drive.path()));
        // Only one/ and two/ have a .kvo file next to prog.exe; three/ is there to be searched and
        // passed over.
        for (const char* f : {"one/prog.exe", "one/a.kvo", "two/prog.exe", "two/b.kvo", "three/prog.exe"}) {
            fs::create_directories(fs::path(drive.file(f)).parent_path());
            test::writeFile(drive.file(f), "x");
        }
    }
    std::unique_ptr<frmSeek> open(const std::string& pattern)
    {
        s.browse.SeekPath = pattern;
        auto w = std::make_unique<frmSeek>(s, fake.services);
        w->show();
        return w;
    }
};

TEST(frmSeek, SeveralMatchesWaitForAPickAndOneClosesTheWindow)
{
    SeekWindow t;
    auto w = t.open("prog.exe");
    EXPECT_EQ(w->windowTitle(), QString("File Seek"));
    EXPECT_EQ(w->driveList()->currentText().left(2), QString("C:"));
    // The list starts on C:, so each search of the tree has to choose E first.
    ASSERT_TRUE(w->selectDrive('E'));
    EXPECT_FALSE(w->useButton()->isVisibleTo(w.get()));
    w->clickSearch();
    ASSERT_EQ(w->resultList()->count(), 2);   // not three/: no .kvo beside it
    EXPECT_EQ(w->foundLabel()->text(), QString(" 2 Occurances Found of prog.exe"));
    // The drive's root counts as a folder too: the root and its three subfolders make 4.
    EXPECT_EQ(w->foldersLabel()->text(), QString("4"));
    EXPECT_TRUE(w->useButton()->isVisibleTo(w.get()));
    EXPECT_EQ(w->pickLabel()->text(),
              QString("Double click (or single click and click on 'Use') on the occurance of prog.exe you want to use."));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("library-file-seek.png"))));
    ZL_EXPECT_WINDOW_FITS(*w, "frmSeek");
    // The last folder is entered first, so two/ fills row 0 and row 1 is the match in one/.
    w->resultList()->setCurrentRow(1);
    w->clickUse();
    EXPECT_EQ(t.s.browse.SeekPath, t.drive.file("one/prog.exe"));
    EXPECT_EQ(w->result(), QDialog::Accepted);

    // With this file gone two/ holds the only match left, so the search itself sets the path and
    // closes the window without a click on Use. The pattern in capitals finds the name in small
    // letters, and the path returned keeps the spelling of the disk.
    fs::remove(t.drive.file("one/prog.exe"));
    w = t.open("PROG.EXE");
    w->selectDrive('E');
    w->clickSearch();
    EXPECT_EQ(t.s.browse.SeekPath, t.drive.file("two/prog.exe"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(t.fake.dialogs.shown.empty());
}

TEST(frmSeek, HaltThenUseReturnsWhatWasFound)
{
    SeekWindow t;
    auto w = t.open("prog.exe");
    w->selectDrive('E');
    int steps = 0;
    // The answers are queued before the search, because clickSearch does not return until the
    // search has ended and the questions come up during it.
    t.fake.dialogs.answer(MsgAnswer::No);    // go on
    t.fake.dialogs.answer(MsgAnswer::Yes);   // halt
    w->setStepHook([&] {
        // Folders entered after the drive's root: two/ (the last first),
        // three/ (two/'s match is listed on leaving it), one/. Halt is
        // asked twice, the second time before one/ is entered.
        if (++steps <= 2)
            w->clickHalt();
    });
    w->clickSearch();
    ASSERT_EQ(t.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.fake.dialogs.shown[0].text, "Halt searching for file ?");
    EXPECT_EQ(t.fake.dialogs.shown[0].title, "                   Halt ?                    ");
    EXPECT_FALSE(w->searching());
    // A single match would close the window after a full search; after a halt it stays open and
    // waits for Use.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->useButton()->isVisibleTo(w.get()));
    ASSERT_EQ(w->resultList()->count(), 1);
    // The root, two/ and three/ were entered; one/ was not, so its match is missing from the list.
    EXPECT_EQ(w->foldersLabel()->text(), QString("3"));
    w->clickUse();
    EXPECT_EQ(t.s.browse.SeekPath, t.drive.file("two/prog.exe"));

    // Cancel outside a search: nothing chosen.
    w = t.open("prog.exe");
    // The same button cancels when no search is running: it empties SeekPath, so the pattern is
    // not left behind to be taken for a path.
    w->clickHalt();
    EXPECT_EQ(t.s.browse.SeekPath, "");
    EXPECT_FALSE(w->isVisible());
}

TEST(frmSeek, NothingFoundAndTooManyFoundSayWhy)
{
    SeekWindow t;
    auto w = t.open("iexplore.exe");
    w->selectDrive('E');
    t.fake.dialogs.answer(MsgAnswer::OK);
    w->clickSearch();
    ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.fake.dialogs.shown[0].text,
              "This file was not found on the E Drive.  Possible reasons include:\r\r    -  You do not own the correct "
              "version of this\r       Vehicle Program.\r\r    -  This program is on a different disk drive.");
    EXPECT_TRUE(w->isVisible());
    // A search that finds nothing leaves the pattern in place, unlike a cancel, which empties it.
    EXPECT_EQ(t.s.browse.SeekPath, "iexplore.exe");

    // The message of the first search is dropped so that the comparison below sees only those of
    // the second.
    t.fake.dialogs.shown.clear();
    w = t.open("*.*");
    w->selectDrive('E');
    // A limit of 3 is less than the four files in one/ and two/ alone, so this small tree is
    // enough to overflow the list.
    w->setResultLimit(3);
    t.fake.dialogs.answer(MsgAnswer::OK);
    w->clickSearch();
    EXPECT_EQ(t.fake.dialogs.texts(), std::vector<std::string>{"Too many entries found to display in listbox."});
    // The matches listed before the limit was reached are kept, and one of them can still be
    // picked with Use.
    EXPECT_EQ(w->resultList()->count(), 3);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->useButton()->isVisibleTo(w.get()));
}

} // namespace
} // namespace zl
