// The Help menu's documents and web pages on the main window, with a
// recording Processes.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>

#include "core/ProgramState.h"
#include "graphs/ui/AnlsRprt.h"
#include "shell/Documents.h"
#include "shell/ui/frmMain.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// The program folder is a temporary one holding only the shipped TEXT files and the readme, and
// the fake Processes records each open in calls, so the test compares targets without starting a
// viewer or browser.
TEST(frmMain, HelpMenuShowsTheShippedDocumentsAndWebPages)
{
    test::TempFolder folder;
    // Without the recursive option fs::copy takes the files directly inside TEXT and leaves out
    // its subfolders.
    fs::copy(test::sourcePath("data/TEXT"), folder.file("TEXT"));
    fs::copy_file(test::sourcePath("data/readme.doc"), folder.file("readme.doc"));
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    frmMain w(s, fake.services);
    auto& calls = fake.processes.calls;
    fake.dialogs.autoOk = true;   // the messages are expected

    for (const char* item : {"mnuUsersManual", "mnuDisplaySupplement", "mnuHardware", "mnuReadme", "mnuQWNPro",
                             "mnuWeb", "mnuRemoteAssistance2"})
        ASSERT_TRUE(w.menuItem(item)->isEnabled()) << item;

    // The manual gives a message in place of an open. Because calls is still empty after it, the
    // indexes used below start at 0.
    w.menuItem("mnuUsersManual")->trigger();
    EXPECT_EQ(fake.dialogs.texts().back(), "Option Not Yet available.");
    EXPECT_TRUE(calls.empty());

    // The trigger order fixes which entry of calls belongs to which item. The size is asserted
    // first, so a missing open ends the test before calls is indexed out of range.
    w.menuItem("mnuDisplaySupplement")->trigger();
    w.menuItem("mnuHardware")->trigger();
    w.menuItem("mnuReadme")->trigger();
    w.menuItem("mnuWeb")->trigger();
    w.menuItem("mnuRemoteAssistance2")->trigger();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].target, s.path("\\TEXT\\DynoSupp.pdf"));
    EXPECT_TRUE(fs::exists(calls[0].target));
    EXPECT_EQ(calls[1].target, s.path("\\TEXT\\ZLGINSTR.pdf"));
    // Only readme.doc was placed in the folder, so an existing readme1.doc shows that the command
    // made the copy it opens.
    EXPECT_EQ(calls[2].target, folder.file("readme1.doc"));
    EXPECT_TRUE(fs::exists(calls[2].target));
    EXPECT_EQ(calls[3].target, kMakerWebSite);
    EXPECT_EQ(calls[4].target, kRemoteHelpDownload2);

    // This item shows a window of the program itself, which is found by its type among the visible
    // top-level widgets.
    w.menuItem("mnuQWNPro")->trigger();
    AnlsRprt* features = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<AnlsRprt*>(top); r && r->isVisible())
            features = r;
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->windowTitle(), QString("Pro-Feat.txt File"));
    EXPECT_TRUE(features->textBox()->toPlainText().contains("Zephlog Analyzer Pro Features"));
    EXPECT_TRUE(features->grab().save(QString::fromStdString(test::buildFolderFile("shell-pro-features.png"))));
    features->close();
}

} // namespace
} // namespace zl
