// Documents and web pages through a recording Processes: each path or
// address is handed over as one argument, and a failure names it.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ProgramState.h"
#include "shell/Documents.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::sourcePath;
using test::TempFolder;
using test::writeFile;

// Each test gets its own temporary program folder, program state and fakes. d and p are references
// into fake, so fake has to stay declared before them.
struct DocumentsTest : ::testing::Test {
    TempFolder home;
    ProgramState s;
    test::FakeServices fake;
    test::FakeDialogs& d = fake.dialogs;
    test::FakeProcesses& p = fake.processes;

    // Paths built with s.path() then resolve inside the temporary folder, which is how the tests
    // can lay out TEXT and the readme files themselves.
    void SetUp() override { s.programFolder = home.path(); }

    // An executable file the user could pick as the PDF viewer.
    std::string viewer(const std::string& name)
    {
        writeFile(home.file(name), "#!/bin/sh\n");
        // The execute permission is what sets this file apart from notes.txt further down, which
        // is written without it and is refused as a viewer.
        fs::permissions(home.file(name), fs::perms::owner_all);
        return home.file(name);
    }
};

TEST_F(DocumentsTest, TextDocumentsAndWebPagesGoToTheDesktopAsOneArgument)
{
    // Blanks, a semicolon, a command substitution and quotes: a shell would split or run this
    // name. The target must equal it character for character, so nothing may be quoted, escaped or
    // cut on the way.
    const std::string path = home.file("a b; $(rm -rf x) 'q'.txt");
    d.autoOk = true;   // the messages are expected
    ShowTextDocument(fake.services, path, "Help on Preferences");
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].what, "document");
    EXPECT_EQ(p.calls[0].target, path);
    EXPECT_EQ(d.texts(), std::vector<std::string>{"When you are finished viewing the Help on Preferences document, "
                                                  "click on the [X] box in the upper right corner to return to the "
                                                  "Zephlog Analyzer."});

    // The address also serves as the display name, so the message shows it in single quotes.
    ShowWebPage(fake.services, kMakerWebSite, kMakerWebSite);
    EXPECT_EQ(p.calls.back().what, "url");
    EXPECT_EQ(p.calls.back().target, "https://www.vantorell.example/");
    EXPECT_EQ(d.texts().back(), "When you are finished viewing the 'https://www.vantorell.example/' web site, click "
                                "on the [X] box in the upper right corner to return to the Zephlog Analyzer.");

    // The desktop says no: the message names what was to be opened.
    p.result = false;
    // Only the last message is compared from here on, so the check does not depend on how many
    // messages come before the failure.
    ShowTextDocument(fake.services, path, "X");
    EXPECT_EQ(d.texts().back(), "An appropriate viewer was not found on your system.\r\r    " + path);
    ShowWebPage(fake.services, kRemoteHelpDownload2, kRemoteHelpDownload2);
    EXPECT_EQ(d.texts().back(), "We could not locate Internet Explorer on your computer.  Use your normal web browser "
                                "and visit:\r\r    https://www.vantorell.example/support/remote-help-2\r\rTo see any "
                                "info on recent updates on this and other Vantorell products.");
}

TEST_F(DocumentsTest, PdfGoesToThePickedViewerElseToTheDesktop)
{
    const std::string doc = s.path("\\TEXT\\DynoSupp.pdf");
    d.autoOk = true;   // the messages are expected
    // No viewer is stored yet, so the manual goes out as a "document" for the desktop to open.
    ShowPdfDocument(s, fake.services, kSupplementPdf);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].what, "document");
    EXPECT_EQ(p.calls[0].target, doc);
    EXPECT_EQ(d.texts(), std::vector<std::string>{"When finished viewing the manual in Acrobat, click in the [x] box "
                                                  "in the upper right corner of Acrobat to return to the Zephlog "
                                                  "Analyzer."});

    // With a viewer stored, the call changes to "program": the viewer is the target and the manual
    // its single argument.
    s.config.PdfViewerPath = viewer("reader");
    ShowPdfDocument(s, fake.services, kInstallationPdf);
    EXPECT_EQ(p.calls.back().what, "program");
    EXPECT_EQ(p.calls.back().target, home.file("reader"));
    EXPECT_EQ(p.calls.back().args, std::vector<std::string>{s.path("\\TEXT\\ZLGINSTR.pdf")});
}

TEST_F(DocumentsTest, AFailingStoredViewerAsksToFindOneAgain)
{
    const std::string old = "C:\\Program Files\\Adobe\\Reader 9.0\\Reader\\ACRORD32.EXE";
    const std::string doc = s.path("\\TEXT\\DynoSupp.pdf");
    s.config.PdfViewerPath = old;
    // Only this target fails; other programs still start, which the second part needs when the
    // newly picked viewer is run. Setting p.result to false would refuse those too.
    p.failing = {old};
    d.answer(MsgAnswer::OK);    // how to return
    d.answer(MsgAnswer::No);    // not again
    ShowPdfDocument(s, fake.services, kSupplementPdf);
    ASSERT_EQ(d.shown.size(), 2u);
    EXPECT_EQ(d.shown[1].title, "Try Finding Acrobat or Acrobat Reader Again?");
    // The message shows a readable command line with the document in quotes. The quotes belong to
    // the message only: the arguments checked further down hold the bare path.
    EXPECT_EQ(d.shown[1].text, "Problem running:\r\r  " + doc + "\r\rWith:\r\r" + old + " \"" + doc
                                   + "\"\r\rThe program could not be started.  Do you want to try to find Acrobat "
                                     "or Acrobat Reader again?");
    EXPECT_EQ(d.shown[1].buttons, MsgButtons::YesNo);
    // After No the stored path stays as it was, and the single call shows that the desktop is not
    // tried as a substitute.
    EXPECT_EQ(s.config.PdfViewerPath, old);
    EXPECT_EQ(p.calls.size(), 1u);

    // Yes offers the file chooser; the program picked is kept and used.
    d.shown.clear();
    const std::string picked = viewer("okular");
    d.answer(MsgAnswer::OK);
    d.answer(MsgAnswer::Yes);
    d.answerText(picked);
    ShowPdfDocument(s, fake.services, kSupplementPdf);
    ASSERT_EQ(d.shown.size(), 3u);
    EXPECT_EQ(d.shown[2].kind, "open");
    EXPECT_EQ(s.config.PdfViewerPath, picked);
    EXPECT_EQ(p.calls.back().target, picked);
    EXPECT_EQ(p.calls.back().args, std::vector<std::string>{doc});

    // A file that is no program is not kept; the desktop gets the document.
    s.config.PdfViewerPath = old;
    writeFile(home.file("notes.txt"), "x");
    d.shown.clear();
    d.answer(MsgAnswer::OK);
    d.answer(MsgAnswer::Yes);
    d.answerText(home.file("notes.txt"));
    // One more OK than in the run before, for the message that refuses the file; that message is
    // shown[3].
    d.answer(MsgAnswer::OK);
    ShowPdfDocument(s, fake.services, kSupplementPdf);
    EXPECT_EQ(d.shown[3].text, "This file is not a program that can be started:\r\r    " + home.file("notes.txt"));
    // The failing viewer is forgotten as well, not restored, and an empty path is the state in
    // which documents go to the desktop.
    EXPECT_EQ(s.config.PdfViewerPath, "");
    EXPECT_EQ(p.calls.back().what, "document");
    // Nothing left in the queue means that each prepared answer was asked for, so no expected
    // dialog was skipped.
    EXPECT_EQ(d.pendingAnswers(), 0u);
}

TEST_F(DocumentsTest, ReadmeIsCopiedFirstAndProFeaturesFillTheTextWindow)
{
    LibraryWindows w;
    std::string shownText;
    int shownKind = 0;
    // Stands in for the text window and records what it is given. shownKind stays 0 until the
    // first call, which is how the checks below see that a missing file opens no window.
    w.showTextReport = [&](const std::string& text, int kind, const std::vector<std::string>&) {
        shownText = text;
        shownKind = kind;
    };
    d.autoOk = true;   // the messages are expected
    ShowReadme(s, fake.services, w);
    EXPECT_EQ(d.texts().back(), "Readme.doc file not found.\r\r    " + s.path("\\readme.doc"));
    ShowProFeatures(s, fake.services, w);
    EXPECT_EQ(d.texts().back(), "Pro-Feat.txt file not found.");
    EXPECT_EQ(shownKind, 0);
    // One that is there but is no file is named as there.
    fs::create_directories(home.file("TEXT/Pro-Feat.txt"));
    ShowProFeatures(s, fake.services, w);
    EXPECT_NE(d.texts().back().find(s.path(kProFeaturesFile)), std::string::npos) << d.texts().back();
    EXPECT_EQ(d.texts().back().find("not found"), std::string::npos) << d.texts().back();
    EXPECT_EQ(shownKind, 0);
    // The shipped file is copied in below under a lower-case name. Where file names ignore case,
    // this folder would be in its way.
    fs::remove(home.file("TEXT/Pro-Feat.txt"));
    EXPECT_TRUE(p.calls.empty());

    // The shipped files.
    fs::create_directories(home.file("TEXT"));
    fs::copy_file(sourcePath("data/readme.doc"), home.file("readme.doc"));
    // The stale copy proves that readme1.doc is overwritten on each showing and not merely created
    // when absent.
    writeFile(home.file("readme1.doc"), "older copy");
    fs::copy_file(sourcePath("data/TEXT/pro-feat.txt"), home.file("TEXT/pro-feat.txt"));
    ShowReadme(s, fake.services, w);
    EXPECT_EQ(readFile(home.file("readme1.doc")), readFile(home.file("readme.doc")));
    ASSERT_EQ(p.calls.size(), 1u);
    // The viewer gets the copy, not readme.doc itself.
    EXPECT_EQ(p.calls[0].target, home.file("readme1.doc"));
    EXPECT_EQ(d.texts().back(), "When you are finished viewing the README.DOC document, click on the [X] box in the "
                                "upper right corner to return to the Zephlog Analyzer.");

    ShowProFeatures(s, fake.services, w);
    EXPECT_EQ(shownKind, -2);
    // The length is 2 characters for the line break plus 29 for the title, 31 in all.
    EXPECT_EQ(shownText.substr(0, 31), "\r\nZephlog Analyzer Pro Features");
    EXPECT_EQ(s.report.TextWindowKind, -2);
}

// Reads the files from the source tree, without the fixture. The 8 leading characters show that
// the file is a PDF, and the end marker that it was not cut short.
TEST(ShippedDocuments, ThePdfDocumentsAreThere)
{
    for (const char* name : {"DynoSupp", "ZLGINSTR"}) {
        const std::string bytes = readFile(sourcePath(std::string("data/TEXT/") + name + ".pdf"));
        EXPECT_EQ(bytes.substr(0, 8), "%PDF-1.4") << name;
        EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << name;
    }
}

} // namespace
} // namespace zl
