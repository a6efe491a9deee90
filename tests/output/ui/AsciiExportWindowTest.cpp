// The ASCII export window: its options kept, Browse, Save File, and the
// hand-over of the written file to the e-mail window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "output/ui/FileOptns.h"
#include "output/ui/frmEmailing.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/TypedNames.h"

namespace zl {
namespace {

// Drives the ASCII export window with a two-by-two grid, a row of captions above a row of values,
// and reads back the file it writes. Browse answers and message boxes come from the fake dialogs,
// which must be set up before the click that needs them. The window works on the fixture's state
// and file name, so choices made in it can be checked there afterwards. The buttons are reached by
// index: 0 saves, 2 browses, and 3 saves and hands over to e-mail.
struct AsciiWindow : ::testing::Test {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    std::string fileName = "run3.txt";
    ResultsGrid grid;

    void SetUp() override
    {
        s.programFolder = folder.path();
        grid.resize(2, 2);
        grid.at(0, 0) = "RPM";
        grid.at(0, 1) = "Corr Tq";
        grid.at(1, 0) = "3000";
        grid.at(1, 1) = "412.3";
        s.config.AsciiOptions[1] = 1;
    }
};

TEST_F(AsciiWindow, KeepsItsChoicesAndWritesTheGrid)
{
    {
        // The window lives in an inner block, so it is already gone when the kept options and file
        // name are checked below.
        FileOptns w(s, fake.services, grid, fileName);
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.windowTitle().toStdString(), "Save as ASCII File");
        EXPECT_EQ(w.fileName()->text().toStdString(), "run3.txt");
        EXPECT_TRUE(w.option(1)->isChecked());
        EXPECT_FALSE(w.option(0)->isChecked());
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::buildFolderFile("ascii-export-window.png"))));
        ZL_EXPECT_WINDOW_FITS(w, "FileOptns, ASCII export");
        // With option 0 on, the file is comma-separated and keeps "Corr Tq" as it is. With it off,
        // as in the other tests, columns are padded to 14 characters and the blank in the caption
        // becomes an underscore.
        w.option(0)->setChecked(true);
        fake.dialogs.answerText(folder.file("picked.txt"));
        w.button(2)->click();
        EXPECT_EQ(fake.dialogs.shown.back().kind, "save");
        EXPECT_EQ(fake.dialogs.shown.back().title, "Save a File");
        EXPECT_EQ(w.fileName()->text().toStdString(), folder.file("picked.txt"));
        fake.dialogs.autoOk = true;
        w.button(0)->click();
        EXPECT_EQ(test::readFile(folder.file("picked.txt")), "RPM,Corr Tq\r\n3000,412.3\r\n");
        // Saving leaves the window open; button 1 is clicked separately.
        EXPECT_TRUE(w.isVisible());
        w.button(1)->click();
    }
    EXPECT_EQ(s.config.AsciiOptions[0], 1);
    EXPECT_EQ(fileName, folder.file("picked.txt"));
}

// A path picked with Browse whose name holds letters of Windows-1252 and
// characters beyond it: shown, written and named as it is.
TEST_F(AsciiWindow, APickedPathKeepsEveryCharacter)
{
    const std::string name = "Gr\u00FC\u00DF" "e \u20AC \u65E5\u672C \u2713.txt";   // as the file system spells it
    FileOptns w(s, fake.services, grid, fileName);
    w.show();
    fake.dialogs.answerText(folder.file(name));
    w.button(2)->click();
    EXPECT_EQ(w.fileName()->text(), QString::fromStdString(folder.file(name)));
    fake.dialogs.autoOk = true;
    w.button(0)->click();
    EXPECT_EQ(test::readFile(folder.file(name)), "RPM           Corr_Tq\r\n3000          412.3\r\n");
    ASSERT_FALSE(fake.dialogs.shown.empty());
    // The message text is converted to UTF-8 before comparing, because the path is held in UTF-8
    // here.
    EXPECT_EQ(asUtf8(fake.dialogs.shown.back().text), "ASCII Data File:\r\r    " + folder.file(name) + "\r\rWritten");
    w.button(1)->click();
}

// A name typed into the file name box is the exported file's name on the
// disk, exactly ("Ã±" stays "Ã±").
TEST_F(AsciiWindow, ATypedNameIsTheNameOnTheDisk)
{
    fake.dialogs.autoOk = true;
    for (const test::TypedName& n : test::kTypedNames) {
        SCOPED_TRACE(n.disk);
        FileOptns w(s, fake.services, grid, fileName);
        w.show();
        // The name is typed without a folder, and the file is then expected in the program folder.
        w.fileName()->setText(QString::fromUtf8(std::string(n.disk) + ".txt"));
        w.button(0)->click();
        EXPECT_EQ(test::readFile(folder.file(std::string(n.disk) + ".txt")),
                  "RPM           Corr_Tq\r\n3000          412.3\r\n");
        w.button(1)->click();
    }
}

TEST_F(AsciiWindow, SaveThenEmailHandsTheFileToTheEmailWindow)
{
    // These start nonzero so that the zero sum at the end shows they were cleared.
    s.mail.EmailGraphBitmap = 2;
    s.mail.EmailPdfReport = 1;
    std::string label;
    std::vector<std::string> attached;
    // The callback runs during the click on button 3, after the file name has been handed over.
    // The e-mail window exists only inside it, so its label and attachments are copied out for the
    // checks.
    FileOptns w(s, fake.services, grid, fileName, [&] {
        frmEmailing mail(s, fake.services);
        label = mail.attachmentLabel()->text().toStdString();
        attached = mail.attachments();
    });
    w.show();
    w.button(3)->click();
    // The bare "run3.txt" reaches the e-mail window as a full path in the program folder.
    EXPECT_EQ(attached, std::vector<std::string>{folder.file("run3.txt")});
    EXPECT_EQ(label, "ASCII File for emailing:\n\n" + folder.file("run3.txt"));
    EXPECT_EQ(s.mail.EmailGraphBitmap + s.mail.EmailPdfReport + s.mail.EmailAsciiFile, 0);
    EXPECT_EQ(test::readFile(folder.file("run3.txt")), "RPM           Corr_Tq\r\n3000          412.3\r\n");
}

} // namespace
} // namespace zl
