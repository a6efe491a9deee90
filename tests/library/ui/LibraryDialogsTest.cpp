// The Open-a-test and Save dialogs driven through their real controls on a
// fixture library.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QApplication>

#include "core/VbText.h"
#include "core/ShownPath.h"
#include "core/InputFile.h"
#include "library/LibraryFixture.h"
#include "library/TestFilter.h"
#include "library/ui/Rtrvfile.h"
#include "library/ui/frmSaveFile.h"
#include "core/Cp1252.h"
#include "library/ui/frmHistory.h"
#include "library/HistoryLog.h"
#include "library/HistoryView.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/FileStates.h"
#include "support/TypedNames.h"
#include <QTableWidget>

namespace zl {
namespace {

using test::buildFolderFile;
namespace fs = std::filesystem;
using test::LibraryFixture;

// The entries from top to bottom, so that one comparison checks both what is listed and its order.
QStringList texts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// The whole text must match: with engine numbers shown, alpha is found as "alpha.cfg  (300)" and
// not as "alpha.cfg". Gives the first match, or -1 when there is none.
int row(const QListWidget& list, const QString& text)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text() == text)
            return i;
    return -1;
}

// Looks for the name inside the logged paths, so "bravo.cfg" is found in a full path. Both sides
// are lowered first, because the log need not keep the capitals of the file on the disk. Unused
// log rows are empty and are passed over.
bool historyHolds(const ProgramState& s, const std::string& name)
{
    return std::any_of(s.history.HistFile.begin(), s.history.HistFile.end(), [&](const std::string& f) {
        return !f.empty() && LCase(f).find(LCase(name)) != std::string::npos;
    });
}

// The library with the Open dialog's Save dialog, scripted per test.
struct Library : LibraryFixture {
    // What the test does in the Save dialog once it is up. Left empty, the dialog is simply
    // cancelled. It may be set anew between two clicks on Open, as each dialog looks it up when
    // its timer fires.
    std::function<void(frmSaveFile&)> onSave;
    // Counts the Save dialogs asked for, so a test can tell a cancelled save from one that was
    // never offered.
    int saveDialogs = 0;
    LibraryWindows windows;

    Library()
    {
        // Stands in for the program's Save dialog with a real frmSaveFile on the same state, so a
        // save made here changes the library the Open dialog works on.
        windows.showSaveDialog = [this](bool) {
            ++saveDialogs;
            frmSaveFile dialog(s, fake.services, windows);
            // exec() below does not return until the dialog closes, so the script is queued
            // beforehand and runs from the dialog's own event loop. With the dialog as context,
            // the timer is dropped if the dialog goes first.
            QTimer::singleShot(0, &dialog, [this, &dialog] {
                if (onSave)
                    onSave(dialog);
                // A script that leaves the dialog up, say after a refused name, would keep exec()
                // waiting for ever; rejecting it ends the loop.
                if (dialog.isVisible())
                    dialog.reject();
            });
            dialog.exec();
        };
    }
    std::unique_ptr<Rtrvfile> openDialog()
    {
        // Kind 0 is a test file, which gives the title "Open Test File". It is set before the
        // window is built, as the engine test for the Save dialog also does with its kind.
        s.files.SpecFileKind = 0;
        auto w = std::make_unique<Rtrvfile>(s, fake.services, windows);
        w->show();
        return w;
    }
    // Calls the dialog's own click handler with the row, without a mouse event; the tests that
    // check real mouse and key input send their events to the window instead. The text must be the
    // one listed at that moment.
    void chooseFolder(Rtrvfile& w, const char* folder) { w.clickFolder(row(*w.folderList(), folder)); }
    void chooseFile(Rtrvfile& w, const char* file) { w.clickFile(row(*w.fileList(), file)); }
};

TEST(Rtrvfile, ListsPreviewsAndOpensATest)
{
    Library l;
    l.addTest("Shop", "alpha", "300");
    // The function changes the specs the test is written with, here its notes, which the preview
    // must then show.
    l.addTest("Shop", "bravo", "120", [](ProgramState& st) { st.specs.notes.TestNotes = "Blown motor\r\n"; });
    l.addTest("Shop", "charlie", "77");
    auto w = l.openDialog();
    EXPECT_EQ(w->windowTitle(), "Open Test File");
    // The current test's folder comes up first.
    EXPECT_EQ(w->folderList()->currentItem()->text(), "EXAMPLES");
    // The count is of the chosen folder, not of the whole library: it is 6 for EXAMPLES here and 3
    // once Shop is chosen.
    EXPECT_EQ(w->countBar()->text(), "6 Tests in Library");

    l.chooseFolder(*w, "Shop");
    EXPECT_EQ(w->countBar()->text(), "3 Tests in Library");
    EXPECT_EQ(w->filterLine()->text(), "Files Not Filtered (all files listed)");
    // This order puts the engine number behind the name after two blanks, so from here on a file
    // has to be looked up by that longer text.
    w->orderOption(kOrderByNameWithEngine)->setChecked(true);
    EXPECT_EQ(texts(*w->fileList()), (QStringList{"alpha.cfg  (300)", "bravo.cfg  (120)", "charlie.cfg  (77)"}));

    l.chooseFile(*w, "bravo.cfg  (120)");
    EXPECT_EQ(w->chosenBar()->text(), "Chosen File: bravo.cfg");
    EXPECT_TRUE(w->previewLabel(0)->text().contains("Engine #: 120"));
    // The notes are stored with "\r\n"; the text box hands back "\n" alone.
    EXPECT_EQ(w->notesBox()->toPlainText(), "Blown motor\n");

    // Filtered: engine numbers of 100 and more.
    auto& b = l.s.browse;
    // Sets by hand the state the filter window leaves on closing, both flags at 1 and the
    // condition in the first place of each array, so that window is not needed here.
    b.FilterActive = 1;
    b.FilterJustClosed = 1;
    b.FilterField[0] = 2;
    b.FilterItem[0] = 41;
    b.FilterKind[0] = kFieldNumber;
    // With the limit at 100, the engines 300 and 120 fit and 77 does not, hence "2 Tests of 3"
    // below.
    b.FilterRelation[0] = kRelAfter;
    b.FilterValue1[0] = 100;
    // The dialog takes up a changed filter when it is activated; it lists Shop again under the
    // filter and keeps that folder chosen.
    w->activateDialog();
    EXPECT_EQ(w->folderList()->currentItem()->text(), "Shop");
    EXPECT_EQ(w->countBar()->text(), "2 Tests of 3 Fit Filter Specs");
    EXPECT_EQ(w->filterLine()->text(), "Files Filtered (all files not listed)  Click on Filter to list all files.");
    EXPECT_TRUE(w->grab().save(QString::fromStdString(buildFolderFile("library-open-dialog.png"))));
    ZL_EXPECT_WINDOW_FITS(*w, "Rtrvfile");

    l.chooseFile(*w, "alpha.cfg  (300)");
    w->button("Open")->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/alpha.cfg"));
    EXPECT_EQ(l.s.test.CurrentTestFolder, "Shop");
    // Opening a test puts it at the top of the log. The compare ignores case, since the logged
    // path may differ in its capitals.
    EXPECT_EQ(LCase(l.s.history.HistFile[0]), LCase(l.s.test.CurrentTestPath));
    // The order picked in the dialog is kept in the program state and so outlives the window.
    EXPECT_EQ(l.s.browse.TestListOrder, kOrderByNameWithEngine);
    // The text after << is only worked out when the check fails, that is when a message exists, so
    // front() is not called on an empty list.
    EXPECT_TRUE(l.d.shown.empty()) << l.d.texts().front();
}

// What the dialog shows of the chosen folder and file.
QStringList shown(const Rtrvfile& w)
{
    // The places in the result are fixed: folder, count, file list, chosen file, notes, then three
    // preview labels. The keys test reads place 3, the chosen file, so a new entry belongs at the
    // end.
    QStringList out{w.folderList()->currentItem() ? w.folderList()->currentItem()->text() : QString(),
                    w.countBar()->text(), texts(*w.fileList()).join("|"), w.chosenBar()->text(),
                    w.notesBox()->toPlainText()};
    for (int i = 0; i < 3; ++i)
        out << w.previewLabel(i)->text();
    return out;
}

// Tab until `target` has the keyboard (at most once round the window).
bool tabTo(QWidget& window, QWidget* target)
{
    // The limit of 40 presses ends the walk when the target can not be reached by Tab; the result
    // is then false instead of an endless loop.
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// The folder Shop, its test bravo and Open, walked by the mouse and by the
// keys alone: both show the same and open the same test.
TEST(Rtrvfile, KeysAloneChooseAFolderAndAFileAsClicksDo)
{
    // Filled in two rounds, mouse first and keys second, each on a library of its own, and
    // compared after the loop.
    QStringList byMouse, byKeys;
    std::string openedByMouse, openedByKeys;
    for (const bool keys : {false, true}) {
        Library l;
        l.addTest("Shop", "alpha", "300");
        l.addTest("Shop", "bravo", "120", [](ProgramState& st) { st.specs.notes.TestNotes = "Blown motor\r\n"; });
        auto w = l.openDialog();
        w->activateWindow();
        // Key presses need an active window: until then the application has no focus widget and
        // tabTo could not succeed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QWindow* h = w->windowHandle();
        const int shop = row(*w->folderList(), "Shop");
        ASSERT_GE(shop, 0);
        if (!keys) {
            auto click = [&](QListWidget* list, int r) {
                // The event goes to the top window at the middle of the row, so Qt itself finds
                // the widget under the pointer. The row's rectangle is in viewport coordinates and
                // has to be mapped to the window first.
                QTest::mouseClick(h, Qt::LeftButton, {},
                                  list->viewport()->mapTo(w.get(), list->visualItemRect(list->item(r)).center()));
            };
            click(w->folderList(), shop);
            click(w->fileList(), row(*w->fileList(), "bravo.cfg"));
            byMouse = shown(*w);
            QTest::mouseClick(h, Qt::LeftButton, {}, w->button("Open")->mapTo(w.get(), w->button("Open")->rect().center()));
            // Taken relative to the library's root, so that the paths of two separate libraries
            // can be compared.
            openedByMouse = fs::relative(l.s.test.CurrentTestPath, l.path("")).generic_string();
            continue;
        }
        ASSERT_TRUE(tabTo(*w, w->folderList()));
        // Up or Down to the folder: every folder passed lists its own tests.
        const Qt::Key toward = shop > w->folderList()->currentRow() ? Qt::Key_Down : Qt::Key_Up;
        // Each press must move the highlight, or the ASSERT_NE ends the test; without it a list
        // that ignores the key would loop for ever.
        while (w->folderList()->currentRow() != shop) {
            const int before = w->folderList()->currentRow();
            QTest::keyClick(h, toward);
            ASSERT_NE(w->folderList()->currentRow(), before);
            const QString folder = w->folderList()->currentItem()->text();
            // The folder is chosen by the move alone, with no Space or Return needed.
            EXPECT_EQ(l.s.browse.SelectedTestFolder, folder.toStdString());
        }
        EXPECT_EQ(w->countBar()->text(), "2 Tests in Library");
        ASSERT_TRUE(tabTo(*w, w->fileList()));
        // At first the file list may have no current entry, hence the null test before its text is
        // read. The count limits the presses to one for each file.
        for (int i = 0; i < w->fileList()->count() && (w->fileList()->currentItem() == nullptr ||
                                                      w->fileList()->currentItem()->text() != "bravo.cfg");
             ++i)
            QTest::keyClick(h, Qt::Key_Down);
        // Down alone moves over the files; Space then chooses the one under the highlight as a
        // click would, and Return presses Open.
        QTest::keyClick(h, Qt::Key_Space);
        byKeys = shown(*w);
        QTest::keyClick(h, Qt::Key_Return);
        openedByKeys = fs::relative(l.s.test.CurrentTestPath, l.path("")).generic_string();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(l.d.shown.empty()) << l.d.texts().front();
    }
    EXPECT_EQ(byKeys, byMouse);
    // Two empty results would also be equal, so this and the path below pin down what both rounds
    // must have reached.
    EXPECT_TRUE(byKeys[3] == "Chosen File: bravo.cfg") << byKeys.join("\n").toStdString();
    EXPECT_EQ(openedByKeys, openedByMouse);
    EXPECT_EQ(openedByKeys, "zlgdata/Shop/bravo.cfg");
}

// A test whose data file is there but does not read is refused by what is
// there, naming the file; the click on Open comes through the window.
TEST(Rtrvfile, ATestWhoseDataFileDoesNotReadIsRefusedByWhatIsThere)
{
    // Builds the whole refusal expected: the path as shown to the user, the reason, and that the
    // file was left alone. Line breaks in these messages are a bare "\r".
    const auto named = [](const std::string& dat, const std::string& what) {
        return "The file:\r\r    " + ShownPath(dat) + "\r\r" + what +
               ".  It has been left as it is.\r\rThe test has not been opened.";
    };
    // Each case puts something in the place of the data file. An empty reason marks the missing
    // file, which has a message of its own.
    const struct {
        const char* name;
        std::function<void(const std::string&)> plant;
        std::string what;
    } cases[] = {
        {"missing", [](const std::string&) {}, {}},
        {"a folder", [](const std::string& dat) { fs::create_directory(dat); },
         "is not a file that can be read (Is a directory)"},
        {"a pipe", [](const std::string& dat) { test::PlantFile(dat, test::FileKind::Pipe, "", 0); },
         "is not a file that can be read (Not a file (a pipe, a device or a socket))"},
        {"a device", [](const std::string& dat) { test::PlantFile(dat, test::FileKind::Zero, "", 0); },
         "is not a file that can be read (Not a file (a pipe, a device or a socket))"},
        {"larger than any recording",
         [](const std::string& dat) {
             test::writeFile(dat, "");
             // One byte past the limit is the smallest size that must be refused. Growing the
             // empty file gives it that size without writing the bytes.
             fs::resize_file(dat, static_cast<uintmax_t>(kDataFileLimit) + 1);   // sparse
         },
         "is larger than any file of its kind (File too large)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Library l;
        // The false leaves out the data file, so its place is free for what the case plants.
        l.addTest("Shop", "broken", "1", {}, false);
        const std::string dat = l.path("zlgdata/Shop/broken.dat");
        c.plant(dat);
        // Taken after planting and before the dialog is built, so listing, preview and refusal are
        // all covered by the compare at the end.
        const auto before = test::FileFingerprint(dat);
        auto w = l.openDialog();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QWindow* h = w->windowHandle();
        auto click = [&](QListWidget* list, int r) {
            // An ASSERT in a lambda leaves the lambda alone: with no such row there is no click,
            // the failure is recorded and the test runs on.
            ASSERT_GE(r, 0);
            QTest::mouseClick(h, Qt::LeftButton, {},
                              list->viewport()->mapTo(w.get(), list->visualItemRect(list->item(r)).center()));
        };
        click(w->folderList(), row(*w->folderList(), "Shop"));
        click(w->fileList(), row(*w->fileList(), "broken.cfg"));
        l.d.autoOk = true;   // the refusal is expected
        QTest::mouseClick(h, Qt::LeftButton, {}, w->button("Open")->mapTo(w.get(), w->button("Open")->rect().center()));
        // Exactly one message: the refusal must not be followed by a second one. The check also
        // guards the index 0 below.
        ASSERT_EQ(l.d.texts().size(), 1u) << ::testing::PrintToString(l.d.texts());
        EXPECT_EQ(l.d.texts()[0],
                  c.what.empty() ? "This test is missing the required data file, and can not be opened.\r\r    " +
                                       ShownPath(dat)
                                 : named(dat, c.what));
        EXPECT_TRUE(w->isVisible());
        // The refused test must not have become the current one on the way.
        EXPECT_NE(l.s.test.CurrentTestName, "broken.cfg");
        EXPECT_EQ(test::FileFingerprint(dat), before);
    }
}

TEST(Rtrvfile, RefusesTestsWithoutDataAndDeletesFromExamples)
{
    Library l;
    l.d.autoOk = true;   // the messages are expected
    l.addTest("Shop", "nodata", "1", {}, false);
    auto w = l.openDialog();
    // The dialog opens on the folder of the current test, EXAMPLES, so no folder has to be chosen
    // first.
    l.chooseFile(*w, QString(test::kExample1).append(".cfg").toUtf8().constData());
    w->button("Delete")->click();
    EXPECT_EQ(l.d.texts().back(), "You can not delete files from Examples.");

    l.chooseFolder(*w, "Shop");
    l.chooseFile(*w, "nodata.cfg");
    w->button("Open")->click();
    EXPECT_EQ(l.d.texts().back(), "This test is missing the required data file, and can not be opened.\r\r    " +
                                      ShownPath(l.path("zlgdata/Shop/nodata.dat")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(l.s.test.CurrentTestName, "nodata.cfg");

    // A delete takes the test's spec file; its recording stays, byte for byte.
    l.addTest("Shop", "gone", "2");
    // Both recordings are read before the delete, to be compared in full afterwards.
    const std::string dat = test::readFile(l.path("zlgdata/Shop/gone.dat"));
    const std::string lap = test::readFile(l.path("zlgdata/Shop/gone.lap"));
    // The test was added while the dialog was up; clicking the folder again makes it list the new
    // file.
    w->clickFolder(row(*w->folderList(), "Shop"));
    l.chooseFile(*w, "gone.cfg");
    // Answers are queued before the click, because the question comes up and is answered while
    // click() is still running.
    l.d.answer(MsgAnswer::Yes);
    w->button("Delete")->click();
    EXPECT_EQ(l.d.shown.back().title, "Delete a Test File");
    // The extra sentence is kept for the test that is open, which this one is not.
    EXPECT_EQ(l.d.shown.back().text.find("This is the test open now"), std::string::npos);
    EXPECT_FALSE(l.exists("zlgdata/Shop/gone.cfg"));
    EXPECT_EQ(test::readFile(l.path("zlgdata/Shop/gone.dat")), dat);
    EXPECT_EQ(test::readFile(l.path("zlgdata/Shop/gone.lap")), lap);
    EXPECT_EQ(texts(*w->fileList()), QStringList{"nodata.cfg"});
    // The first entry was deleted: nothing is highlighted.
    EXPECT_EQ(w->fileList()->currentRow(), -1);
}

// A test that can not be read, double-clicked in the list: its refusal is
// said once and nothing more (no "You must choose"); the window stays and
// the test open before stays open.
TEST(Rtrvfile, AnUnreadableTestDoubleClickedIsRefusedOnce)
{
    // Damaged: bytes of no spec file in its place.
    for (const auto kind : {test::FileKind::Missing, test::FileKind::OverLimit}) {
        // The kind Missing serves here as the mark for the damaged file; nothing is missing on the
        // disk in that round.
        SCOPED_TRACE(kind == test::FileKind::Missing ? "damaged" : test::FileKindName(kind));
        Library l;
        l.d.autoOk = true;
        l.addTest("Shop", "alpha", "300");
        l.addTest("Shop", "bad", "1");
        const std::string path = l.path("zlgdata/Shop/bad.cfg");
        // The length is given with the bytes: three control bytes, eight characters of " no test"
        // and the line end make 13.
        if (kind == test::FileKind::Missing)
            test::writeFile(path, std::string("\x01\x02\x03 no test\r\n", 13));
        else
            test::PlantFile(path, kind, test::readFile(path), kSpecFileLimit);
        const std::string before = l.s.test.CurrentTestPath;
        auto w = l.openDialog();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QWindow* h = w->windowHandle();
        const auto at = [&](QListWidget* list, int r) {
            return list->viewport()->mapTo(w.get(), list->visualItemRect(list->item(r)).center());
        };
        QTest::mouseClick(h, Qt::LeftButton, {}, at(w->folderList(), row(*w->folderList(), "Shop")));
        ASSERT_EQ(w->countBar()->text(), "2 Tests in Library");
        QTest::mouseDClick(h, Qt::LeftButton, {}, at(w->fileList(), row(*w->fileList(), "bad.cfg")));
        // Lets whatever the double-click has queued run now, so that a second message would be
        // counted by the next check.
        QApplication::processEvents();
        // With autoOk an unexpected message would be answered unnoticed; the count is what catches
        // it.
        ASSERT_EQ(l.d.shown.size(), 1u) << ::testing::PrintToString(l.d.texts());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(l.s.test.CurrentTestPath, before);

        // The good test beside it opens with a double-click.
        QTest::mouseDClick(h, Qt::LeftButton, {}, at(w->fileList(), row(*w->fileList(), "alpha.cfg")));
        QApplication::processEvents();
        // Still the one message from before: opening the good test adds none.
        EXPECT_EQ(l.d.shown.size(), 1u) << ::testing::PrintToString(l.d.texts());
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/alpha.cfg"));
    }
}

// Deleting the spec file of the test open now says so in the question and
// leaves no test open.
TEST(Rtrvfile, DeletingTheCurrentTestLeavesNoTestOpen)
{
    Library l;
    l.addTest("Shop", "alpha", "300");
    l.addTest("Shop", "bravo", "120");
    // The test is open before the dialog is built, so the dialog comes up on Shop and alpha can be
    // picked at once.
    l.openCurrent("Shop\\alpha.cfg");
    ASSERT_EQ(l.s.test.TestLoaded, 1);
    // Covers the whole data folder, so answering No is shown to change nothing in any customer's
    // files.
    const auto before = test::folderHashes(l.path("zlgdata"));
    auto w = l.openDialog();
    l.chooseFile(*w, "alpha.cfg");
    l.d.answer(MsgAnswer::No);   // not sure
    w->button("Delete")->click();
    EXPECT_NE(l.d.shown.back().text.find("This is the test open now."), std::string::npos) << l.d.shown.back().text;
    EXPECT_EQ(test::folderHashes(l.path("zlgdata")), before);
    EXPECT_EQ(l.s.test.TestLoaded, 1);

    l.d.answer(MsgAnswer::Yes);
    w->button("Delete")->click();
    EXPECT_FALSE(l.exists("zlgdata/Shop/alpha.cfg"));
    EXPECT_EQ(l.s.test.TestLoaded, 0);
    // With no test open there is nothing to save, so the changed mark must be cleared as well, or
    // a later Open would ask about saving.
    EXPECT_EQ(l.s.test.TestChanged, 0);
    EXPECT_TRUE(l.exists("zlgdata/Shop/alpha.dat"));
    // Both queued answers were used, so each of the two clicks did ask.
    EXPECT_EQ(l.d.pendingAnswers(), 0u);
}

TEST(Rtrvfile, FolderCommandsRefuseUnsafeNamesAndKeepTheCurrentTestUsable)
{
    Library l;
    l.d.autoOk = true;   // the messages are expected
    l.addTest("Shop", "alpha", "300");
    l.openCurrent("Shop\\alpha.cfg");
    auto w = l.openDialog();
    EXPECT_EQ(w->folderList()->currentItem()->text(), "Shop");
    // The folder list before the refused commands; it must read the same after them.
    const QStringList before = texts(*w->folderList());

    // Right click on a folder highlights it and opens the folder menu.
    const QRect r = w->folderList()->visualItemRect(w->folderList()->item(0));
    // The handler takes a point in the list's own coordinates, here the middle of the first row.
    w->rightClickFolders(r.center());
    EXPECT_EQ(w->folderList()->currentRow(), 0);
    EXPECT_TRUE(w->folderMenu()->isVisible());
    w->folderMenu()->close();
    // The right click moved the highlight to the first folder; the commands below work on the
    // chosen one, so Shop is chosen again.
    l.chooseFolder(*w, "Shop");

    // Names that step out of the data folder, give an absolute path, or belong to folders the
    // library already has.
    for (const char* bad : {"..\\x", "/tmp/zl-outside", "My-Tests", "EXAMPLES"}) {
        l.d.answerText(bad);
        w->addFolder();
    }
    // Copying and renaming ask for a name of their own, so each has to turn down a bad one itself.
    l.d.answerText("..\\y");
    w->copyFolder();
    l.d.answerText("My-Tests");
    w->renameFolder();
    EXPECT_EQ(texts(*w->folderList()), before);
    // The unchanged list is not enough: a folder made elsewhere would not be listed, so the disk
    // is looked at too.
    EXPECT_FALSE(fs::exists("/tmp/zl-outside"));
    EXPECT_FALSE(l.exists("x"));
    EXPECT_FALSE(l.exists("y"));
    EXPECT_FALSE(l.exists("zlgdata/x"));

    l.d.answerText("Garage");
    w->renameFolder();
    EXPECT_EQ(w->folderList()->currentItem()->text(), "Garage");
    EXPECT_EQ(texts(*w->fileList()), QStringList{"alpha.cfg"});
    // The current test lies in the renamed folder, so its path has to follow from Shop to Garage.
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Garage/alpha.cfg"));
    // The current test still saves under its own name.
    l.s.files.SaveMode = 2;
    l.s.files.SpecFileKind = 0;
    // Saves to the path held in the state. Had the rename left the old one there, the save would
    // fail or bring Shop back, and the next two checks look for that.
    SaveFile(l.s, l.d);
    EXPECT_EQ(l.s.files.FileOpFailed, 0);
    EXPECT_FALSE(l.exists("zlgdata/Shop"));

    // The current test's folder is not deleted.
    w->deleteFolder();
    EXPECT_EQ(l.d.texts().back(),
              "You can not delete the Customer called Garage, as this is the Customer where the current test alpha "
              "is stored.");
}

// A name typed into the folder commands is the folder's name on the disk,
// the Open dialog lists every test by its name as its characters, sorted as
// its characters without regard to case, and opens the test it lists.
TEST(Rtrvfile, TypedNamesAreTheNamesOnTheDiskAndListAsTyped)
{
    Library l;
    l.d.autoOk = true;   // the messages are expected
    l.addTest("Shop", "alpha", "300");
    // In each entry, disk is the UTF-8 name on the disk, and text is the form the program's input
    // box hands over.
    for (const test::TypedName& n : test::kTypedNames)
        l.addTest("Shop", n.disk, "1", {}, false);
    for (const char* name : {"\u00E9a", "\u00C9bc", "\u00D1"})
        l.addTest("Shop", name, "1", {}, false);
    l.openCurrent("Shop\\alpha.cfg");
    auto w = l.openDialog();
    l.chooseFolder(*w, "Shop");
    EXPECT_EQ(texts(*w->fileList()),
              (QStringList{"25\u00C2\u00B0 Run.cfg", "alpha.cfg", "Caf\u00C3\u00A9.cfg",
                           "Gr\u00FC\u00DF" "e \u20AC \u2713 \u65E5\u672C.cfg", "\u00C3\u00B1.cfg", "\u00E9a.cfg",
                           "\u00C9bc.cfg", "\u00D1.cfg"}));
    for (const test::TypedName& n : test::kTypedNames) {
        SCOPED_TRACE(n.disk);
        l.chooseFile(*w, (std::string(n.disk) + ".cfg").c_str());
        EXPECT_EQ(w->chosenBar()->text(), QString::fromUtf8("Chosen File: " + std::string(n.disk) + ".cfg"));
        // The work path is the folder and the file joined by a backslash, with the name still in
        // its UTF-8 form.
        EXPECT_EQ(l.s.files.WorkFilePath, std::string("Shop\\") + n.disk + ".cfg");

        l.d.answerText(n.text);
        w->addFolder();
        EXPECT_TRUE(fs::is_directory(l.path(std::string("zlgdata/") + n.disk)));
        EXPECT_GE(row(*w->folderList(), QString::fromUtf8(n.disk)), 0);
    }
    // Renaming offers the folder's name as its characters; the new name is
    // the name typed.
    const test::TypedName& n = test::kTypedNames[0];
    l.chooseFolder(*w, n.disk);
    l.d.answerText(std::string(n.text) + " 2");
    w->renameFolder();
    // Searched from the back for the latest input box, because messages answered by autoOk may
    // have been shown after it.
    const auto asked = std::find_if(l.d.shown.rbegin(), l.d.shown.rend(), [](const test::ShownDialog& d) { return d.kind == "input"; });
    ASSERT_NE(asked, l.d.shown.rend());
    EXPECT_EQ(asked->name, n.text);
    EXPECT_TRUE(fs::is_directory(l.path(std::string("zlgdata/") + n.disk + " 2")));
    // The old name is gone, so the folder was renamed and not copied.
    EXPECT_FALSE(fs::exists(l.path(std::string("zlgdata/") + n.disk)));
}

TEST(Rtrvfile, SaveQuestionNoOpensWithoutAHistoryRow)
{
    Library l;
    l.addTest("Shop", "bravo", "120");
    // Marks the open test as changed, which is what makes Open ask about saving first.
    l.s.test.TestChanged = 1;
    auto w = l.openDialog();
    l.chooseFolder(*w, "Shop");
    l.chooseFile(*w, "bravo.cfg");
    l.d.answer(MsgAnswer::No);
    w->button("Open")->click();
    EXPECT_EQ(l.d.shown.back().title, "Update Current File before Opening New Test");
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/bravo.cfg"));
    // Opening without unsaved changes does log the test, as the first test here shows; after a No
    // to the save question it must not.
    EXPECT_FALSE(historyHolds(l.s, "bravo.cfg"));
    EXPECT_FALSE(w->isVisible());
}

TEST(Rtrvfile, SaveThenOpenCancelledKeepsTheTestAndItsChanges)
{
    Library l;
    l.addTest("Shop", "bravo", "120");
    l.addTest("Shop", "mine", "5");
    l.openCurrent("Shop\\mine.cfg");
    l.s.test.TestChanged = 1;
    // Different notes make the change visible, both in the state after a cancelled save and in the
    // file after a real one.
    l.s.specs.notes.TestNotes = "Changed notes\r\n";
    const std::string current = l.s.test.CurrentTestPath;
    auto w = l.openDialog();
    l.chooseFile(*w, "bravo.cfg");
    l.d.answer(MsgAnswer::Yes);
    // Yes leads to the Save dialog, and this script cancels it there. Open must then give up
    // altogether, since going on would lose the changed notes.
    l.onSave = [](frmSaveFile& dialog) { dialog.cancelButton()->click(); };
    w->button("Open")->click();
    EXPECT_EQ(l.saveDialogs, 1);
    EXPECT_EQ(l.s.test.CurrentTestPath, current);
    EXPECT_EQ(l.s.test.TestChanged, 1);
    EXPECT_EQ(l.s.specs.notes.TestNotes, "Changed notes\r\n");
    EXPECT_TRUE(w->isVisible());

    // Saved under a new name, the chosen test then opens.
    l.d.answer(MsgAnswer::Yes);
    l.onSave = [](frmSaveFile& dialog) {
        dialog.nameBox()->setText("mine2");
        dialog.okButton()->click();
    };
    w->button("Open")->click();
    // A name typed without an ending gets ".CFG" in capitals, and a file system that tells case
    // apart needs it spelled so here.
    EXPECT_TRUE(l.exists("zlgdata/Shop/mine2.CFG"));
    EXPECT_NE(test::readFile(l.path("zlgdata/Shop/mine2.CFG")).find("Changed notes"), std::string::npos);
    // After the save the chosen test is open, not mine2, which was the current one for a moment on
    // the way.
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/bravo.cfg"));
    EXPECT_FALSE(w->isVisible());
}

TEST(frmSaveFile, OffersNoExamplesAndAsksForAFolderFirst)
{
    LibraryFixture l;
    l.d.autoOk = true;   // the messages are expected
    l.addTest("Shop", "alpha", "300");
    frmSaveFile dialog(l.s, l.fake.services, {});
    EXPECT_EQ(dialog.windowTitle(), "Save a Test File");
    QStringList entries;
    for (int i = 0; i < dialog.folderList()->count(); ++i)
        entries << dialog.folderList()->itemText(i);
    // Entry 0 is the command to add a customer, and the customers follow by name. That makes Shop
    // index 2, which is used below.
    EXPECT_EQ(entries, (QStringList{"Add New Customer", "My-Tests", "Shop"}));
    // The current test lies in EXAMPLES: no folder is chosen, and the list
    // says what the save needs rather than showing nothing.
    EXPECT_EQ(dialog.folderList()->currentIndex(), -1);
    EXPECT_EQ(dialog.folderList()->placeholderText(), "(choose a Customer)");
    EXPECT_EQ(dialog.nameBox()->text(), QString(test::kExample1) + ".cfg");
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(buildFolderFile("library-save-dialog.png"))));
    ZL_EXPECT_WINDOW_FITS(dialog, "frmSaveFile");
    dialog.clickOk();
    EXPECT_EQ(l.d.texts().back(), "You must choose a Customer first.");

    // An existing name asks first; No keeps the dialog for another name.
    dialog.folderList()->setCurrentIndex(2);
    // The blanks round the name are dropped before the compare, so this is the existing alpha.cfg.
    dialog.nameBox()->setText(" alpha ");
    l.d.answer(MsgAnswer::No);
    dialog.show();
    dialog.clickOk();
    EXPECT_EQ(l.d.shown.back().title, "Test Name Already Exists");
    EXPECT_EQ(l.d.shown.back().text,
              "This Test file already exists.  Do you want to replace it with the current  specs\r\r    " +
                  l.home.file("zlgdata/Shop/alpha.cfg"));
    EXPECT_EQ(l.d.shown.back().defaultButton, 1);   // Enter keeps the file
    EXPECT_TRUE(dialog.isVisible());
    // Staying visible does not tell whether a file was written; saved() is what a caller can go
    // by.
    EXPECT_FALSE(dialog.saved());

    // A new name gets ".CFG"; the data and lap files come along.
    dialog.nameBox()->setText("beta");
    dialog.clickOk();
    EXPECT_TRUE(dialog.saved());
    EXPECT_TRUE(l.exists("zlgdata/Shop/beta.CFG"));
    EXPECT_TRUE(l.exists("zlgdata/Shop/beta.dat"));
    // Saving under another name makes the new file the current test, in the folder it was saved
    // to.
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/beta.CFG"));
    EXPECT_EQ(l.s.test.CurrentTestFolder, "Shop");
}

// A name that is the name of two tests in other capitals replaces neither:
// the refusal names both, and the dialog stays for another name.
TEST(frmSaveFile, ANameOfTwoFilesIsRefusedByName)
{
    LibraryFixture l;
    l.d.autoOk = true;   // the refusal is expected
    // Needs a file system that tells capitals apart; on another the second file would take the
    // place of the first.
    l.addTest("Shop", "Twin Name", "1");
    l.addTest("Shop", "TWIN NAME", "2");
    const auto before = test::folderHashes(l.path("zlgdata"));
    frmSaveFile dialog(l.s, l.fake.services, {});
    dialog.show();
    dialog.folderList()->setCurrentIndex(2);
    QWindow* h = dialog.windowHandle();
    dialog.nameBox()->clear();
    dialog.nameBox()->setFocus();
    // Matches both files when case is ignored and neither when it is not, so there is no exact
    // match to prefer.
    QTest::keyClicks(dialog.nameBox(), "twin name");
    QTest::mouseClick(h, Qt::LeftButton, {}, dialog.okButton()->mapTo(&dialog, dialog.okButton()->rect().center()));
    ASSERT_FALSE(l.d.shown.empty());
    const std::string said = l.d.shown.back().text;
    EXPECT_NE(said.find(l.path("zlgdata/Shop/Twin Name.cfg")), std::string::npos) << said;
    EXPECT_NE(said.find(l.path("zlgdata/Shop/TWIN NAME.cfg")), std::string::npos) << said;
    EXPECT_NE(said.find("None of them has been replaced"), std::string::npos) << said;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.saved());
    // No file may have been replaced or added, the recordings included.
    EXPECT_EQ(test::folderHashes(l.path("zlgdata")), before);
}

// Names typed with letters of Windows-1252 and with characters beyond it
// name the files as typed (file names here are UTF-8), and show so.
TEST(frmSaveFile, TypedNamesKeepEveryCharacter)
{
    LibraryFixture l;
    l.d.autoOk = true;   // the messages are expected
    l.addTest("Shop", "alpha", "300");
    frmSaveFile dialog(l.s, l.fake.services, {});
    dialog.show();
    dialog.clickAddNew();
    dialog.newFolderBox()->setText(QString::fromUtf8("K\u00FCnde \u65E5"));
    // Called directly, as if the entry of the name had been finished; it makes the folder and
    // chooses it for the saves that follow.
    dialog.newFolderEntered();
    EXPECT_TRUE(l.exists("zlgdata/K\u00FCnde \u65E5"));
    for (const char* typed : {"Gr\u00FC\u00DF" "e", "\u65E5\u672C \u2713"}) {
        SCOPED_TRACE(typed);
        dialog.nameBox()->setText(QString::fromUtf8(typed));
        // Brings the dialog back for the second name if the first save has closed it.
        dialog.show();
        dialog.clickOk();
        EXPECT_TRUE(dialog.saved());
        EXPECT_TRUE(l.exists("zlgdata/K\u00FCnde \u65E5/" + std::string(typed) + ".CFG"));
        EXPECT_TRUE(l.exists("zlgdata/K\u00FCnde \u65E5/" + std::string(typed) + ".dat"));
        // Names in the state are compared through asUtf8, as they are not held there in a form to
        // be compared with UTF-8 directly.
        EXPECT_EQ(asUtf8(l.s.test.CurrentTestName), std::string(typed) + ".CFG");
        EXPECT_EQ(asUtf8(l.s.test.CurrentTestFolder), "K\u00FCnde \u65E5");
    }
}

TEST(frmSaveFile, NewFolderBoxMakesOnlySafeFolders)
{
    LibraryFixture l;
    l.d.autoOk = true;   // the messages are expected
    frmSaveFile dialog(l.s, l.fake.services, {});
    dialog.show();
    dialog.clickAddNew();
    EXPECT_TRUE(dialog.newFolderBox()->isEnabled());
    // Index 0 is the entry "Add New Customer", so the list and the opened box agree.
    EXPECT_EQ(dialog.folderList()->currentIndex(), 0);
    for (const char* bad : {"..\\up", "/abs", "My-Tests"}) {
        dialog.newFolderBox()->setText(bad);
        dialog.newFolderEntered();
        // A refused name leaves the box open for another try; it closes once a folder has been
        // made, as checked at the end.
        EXPECT_TRUE(dialog.newFolderBox()->isEnabled()) << bad;
    }
    EXPECT_FALSE(l.exists("up"));
    EXPECT_FALSE(fs::exists("/abs"));
    dialog.newFolderBox()->setText("Dyno Day");
    dialog.newFolderEntered();
    EXPECT_TRUE(l.exists("zlgdata/Dyno Day"));
    EXPECT_EQ(dialog.folderList()->currentText(), "Dyno Day");
    EXPECT_FALSE(dialog.newFolderBox()->isEnabled());
}

TEST(frmSaveFile, EngineFilesKeepTheirNameAndFolder)
{
    LibraryFixture l;
    // The kind is read when the dialog is built, so it and the engine's path have to be set
    // before.
    l.s.files.SpecFileKind = kKindEngine;
    l.s.test.EngineFilePath = l.path("ENGINE/small block");
    frmSaveFile dialog(l.s, l.fake.services, {});
    EXPECT_EQ(dialog.windowTitle(), "Save a Engine File");
    // The dialog is never shown in this test, so isVisible() would be false for any control.
    // isVisibleTo() tells whether this one would show along with the dialog.
    EXPECT_FALSE(dialog.folderList()->isVisibleTo(&dialog));
    dialog.nameBox()->setText("big block");
    dialog.clickOk();
    // Unlike a test, an engine file gets no ending, and it goes into the folder of the current
    // engine file.
    EXPECT_TRUE(l.exists("ENGINE/big block"));
    EXPECT_EQ(l.s.test.EngineFileName, "big block");
}

} // namespace
} // namespace zl

namespace zl {
namespace {

TEST(frmHistory, ShowsTheLogAndOpensAPickedTest)
{
    Library l;
    l.addTest("Shop", "alpha", "300");
    l.openCurrent("Shop\\alpha.cfg");
    AddTestToHistory(l.s, l.d, 1);
    // Opened and logged second, so the example stands on top and alpha becomes the second entry of
    // the log.
    l.openCurrent(std::string("EXAMPLES\\") + test::kExample1 + ".cfg");
    AddTestToHistory(l.s, l.d, 1);
    l.s.ui.HistoryCaller = kHistoryLogMode;
    l.s.ui.HistoryView = 1;
    frmHistory w(l.s, l.fake.services, l.windows);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Test History");
    EXPECT_EQ(w.grid()->item(0, 0)->text(), "Test File and Path");
    // Row 0 holds the headings, so the second entry is in row 2. The path is shown in small
    // letters and without the part up to the data folder.
    EXPECT_EQ(w.grid()->item(2, 0)->text(), "/shop/alpha.cfg");
    EXPECT_EQ(w.grid()->item(2, 6)->text(), "300");
    EXPECT_TRUE(w.helpLine()->text().startsWith("Click on Test Title (1st Column) to Open that test."));
    EXPECT_FALSE(w.menuItem("mnuGraphTheseTests")->isVisible());
    EXPECT_TRUE(w.menuItem("mnuPrintPrint")->isEnabled());
    EXPECT_TRUE(w.grab().save(QString::fromStdString(buildFolderFile("library-history-window.png"))));
    ZL_EXPECT_WINDOW_FITS(w, "frmHistory");

    l.d.answer(MsgAnswer::Yes);
    // clickCell counts the tests from 0 and leaves out the heading row: its 1 is row 2 of the
    // grid.
    w.clickCell(1, kHistColSave);
    EXPECT_EQ(w.grid()->item(2, kHistColSave)->text(), "Yes");
    w.clickCell(1, kHistColPath);
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/alpha.cfg"));
    EXPECT_FALSE(w.isVisible());
    // Opening a test from the log also ends the view, so the mode must be back at 0.
    EXPECT_EQ(l.s.ui.HistoryView, 0);
}

// The History Log by keys: the arrows only move over the grid (no mark
// changes on the way); Space on a cell is a click on it.
TEST(frmHistory, SpaceOnACellIsItsClickAndTheArrowsOnlyMove)
{
    Library l;
    l.addTest("Shop", "alpha", "300");
    l.openCurrent("Shop\\alpha.cfg");
    AddTestToHistory(l.s, l.d, 1);
    l.openCurrent(std::string("EXAMPLES\\") + test::kExample1 + ".cfg");
    AddTestToHistory(l.s, l.d, 1);
    l.s.ui.HistoryCaller = kHistoryLogMode;
    l.s.ui.HistoryView = 1;
    frmHistory w(l.s, l.fake.services, l.windows);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QWindow* h = w.windowHandle();
    w.grid()->setFocus();
    // Starts on the first test, above alpha's row, so that one press of Down has to land on alpha.
    w.grid()->setCurrentCell(1, 0);
    // Kept to show that passing over the cell with the arrows leaves its mark as it was.
    const QString mark = w.grid()->item(2, kHistColSave)->text();
    // Right goes over the columns the user sees (the log folds away those
    // of the graph's picks).
    for (int i = 0; i < kHistColSave && w.grid()->currentColumn() < kHistColSave; ++i)
        QTest::keyClick(h, Qt::Key_Right);
    QTest::keyClick(h, Qt::Key_Down);
    ASSERT_EQ(w.grid()->currentRow(), 2);
    ASSERT_EQ(w.grid()->currentColumn(), kHistColSave);
    EXPECT_EQ(w.grid()->item(2, kHistColSave)->text(), mark);
    // Queued only now, after the arrows: Space is the key that brings up the question.
    l.d.answer(MsgAnswer::Yes);
    QTest::keyClick(h, Qt::Key_Space);
    EXPECT_EQ(w.grid()->item(2, kHistColSave)->text(), "Yes");
    // Back to the path and Space: the test opens, as a click on it does.
    w.grid()->setFocus();
    // Here the row is the grid's own, heading included, so alpha is 2, where clickCell would take
    // 1.
    w.grid()->setCurrentCell(2, kHistColPath);
    QTest::keyClick(h, Qt::Key_Space);
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/alpha.cfg"));
    EXPECT_FALSE(w.isVisible());
}

} // namespace
} // namespace zl
