/*
 * Runs the exit sequence against a temporary program folder and prepared dialog answers, then
 * checks the return value, the questions asked and the files left behind. The quit question comes
 * first, and without a Yes nothing is written. After a Yes the sequence may ask about preferences
 * that failed to save, saves a changed test, writes the configuration and the shutdown marker, and
 * announces the fan being turned off for a USB box. Answers are used in the order they were
 * queued, so each test must queue them in the order the dialogs appear.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "core/ProgramState.h"
#include "library/LibraryWindows.h"
#include "library/QueryQuit.h"
#include "comms/UsbBox.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/SystemError.h"
#include "shell/ExitSequence.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeServices;
using test::readFile;
using test::TempFolder;

TEST(ExitSequence, YesWritesTheConfigurationAndTheShutdownMarker)
{
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    // A recognisable entry to look for in the written configuration.
    s.history.HistFile[0] = "C:\\ZLG\\zlgdata\\Smith\\run1.cfg";
    fake.dialogs.answer(MsgAnswer::Yes);

    EXPECT_TRUE(RunExitSequence(s, fake.dialogs, "Cam swap\r\nsecond line", {}));

    // The note text passed to the call is taken into the state, line break included.
    EXPECT_EQ(s.specs.notes.TestNotes, "Cam swap\r\nsecond line");
    // No test is loaded or changed and no save has failed, so the quit question is the only
    // dialog.
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    const auto& q = fake.dialogs.shown[0];
    EXPECT_EQ(q.text, "Quit Zephlog Data Analyzer ?");
    EXPECT_EQ(q.title, "");
    EXPECT_EQ(q.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(q.icon, MsgIcon::Question);

    EXPECT_EQ(readFile(folder.file("~~ok~~.kvo")), "Shutdown OK\r\n");
    const std::string config = readFile(folder.file("ZGConFig.KVO"));
    EXPECT_NE(config.find("C:\\ZLG\\zlgdata\\Smith\\run1.cfg\r\n"), std::string::npos);
}

TEST(ExitSequence, NoAndCancelKeepTheProgramAndWriteNothing)
{
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel}) {
        TempFolder folder;
        FakeServices fake;
        ProgramState s;
        s.programFolder = folder.path();
        // Even with a test loaded, No and Cancel must leave the folder empty: no test, no
        // configuration and no marker.
        s.test.TestLoaded = 1;
        fake.dialogs.answer(answer);
        EXPECT_FALSE(RunExitSequence(s, fake.dialogs, "note", {}));
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
        EXPECT_EQ(fake.dialogs.shown.size(), 1u);
    }
}

// Preferences whose save failed are asked about again at exit, naming the
// file and the reason: No keeps the program, with nothing written.
TEST(ExitSequence, PreferencesThatCouldNotBeSavedAreAskedAboutAgain)
{
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        TempFolder folder;
        FakeServices fake;
        ProgramState s;
        // The folder does not exist yet, so the save below fails with ENOENT.
        s.programFolder = folder.file("gone");
        EXPECT_FALSE(LoadSavePrefs(s, 2));
        // Now the folder is there and a save could succeed. The question must still come, with the
        // old reason, so the failure has to be remembered from the earlier attempt.
        std::filesystem::create_directories(s.programFolder);
        fake.dialogs.answer(MsgAnswer::Yes);   // quit?
        fake.dialogs.answer(answer);
        EXPECT_EQ(RunExitSequence(s, fake.dialogs, "note", {}), answer == MsgAnswer::Yes);
        ASSERT_EQ(fake.dialogs.shown.size(), 2u);
        const auto& q = fake.dialogs.shown[1];
        EXPECT_EQ(q.title, "Preferences Not Saved");
        EXPECT_EQ(q.defaultButton, 1);
        EXPECT_NE(q.text.find(folder.file("gone/pref")), std::string::npos) << q.text;
        EXPECT_NE(q.text.find(SystemErrorText(ENOENT)), std::string::npos) << q.text;
        // The marker appears only if the user agrees to leave without the preferences; after No
        // the program goes on and must not look shut down.
        EXPECT_EQ(std::filesystem::exists(folder.file("gone/~~ok~~.kvo")), answer == MsgAnswer::Yes);
    }
}

TEST(ExitSequence, TheConfigurationIsWrittenOnceAtExit)
{
    // The save of the current test adds it to the history, which writes the
    // configuration too; a configuration file that cannot be read (here a
    // folder) is asked about once, and kept, and no later write tries again.
    TempFolder folder;
    FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    s.programFolder = folder.path();
    std::filesystem::create_directories(folder.file("zlgdata/My-Tests"));
    // A folder under the configuration's name can be neither read nor replaced as a file, which
    // provokes the question about replacing it.
    std::filesystem::create_directory(folder.file("ZGConFig.KVO"));
    s.test.CurrentTestPath = folder.file("zlgdata/My-Tests/run1.cfg");
    s.test.CurrentTestFolder = "My-Tests";
    s.test.CurrentTestName = "run1.cfg";
    s.test.TestLoaded = 1;
    s.test.TestChanged = 1;   // a changed test is saved at exit
    fake.dialogs.answer(MsgAnswer::Yes);
    // The No is queued only when its question appears, because the quit question needs the Yes
    // first. If the question came twice it would be answered twice, and the count below would show
    // it.
    fake.dialogs.onShow = [&](const test::ShownDialog& d) {
        if (d.title == "Replace the configuration?") fake.dialogs.answer(MsgAnswer::No);   // keep it
    };
    EXPECT_TRUE(RunExitSequence(s, fake.dialogs, "note", {}));
    // The test itself is saved although the configuration could not be written.
    EXPECT_TRUE(std::filesystem::exists(folder.file("zlgdata/My-Tests/run1.cfg")));
    int questions = 0;
    for (const test::ShownDialog& d : fake.dialogs.shown)
        questions += d.title == "Replace the configuration?" ? 1 : 0;
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("ZGConFig.KVO")));
    // The hold on configuration writes is released by the end; a count left above 0 would mean an
    // unbalanced hold.
    EXPECT_EQ(s.config.ConfigWritesHeld, 0);
}

TEST(QueryQuit, CancelFlagByAnswer)
{
    struct Case { MsgAnswer answer; int cancel; };
    for (const Case& c : {Case{MsgAnswer::Yes, 0}, Case{MsgAnswer::No, 1}, Case{MsgAnswer::Cancel, 1}}) {
        FakeServices fake;
        ProgramState s;
        fake.dialogs.answer(c.answer);
        // 7 is neither of the expected results, so QueryQuit has to set the flag in both
        // directions, including the 0 for Yes.
        int cancel = 7;
        QueryQuit(s, fake.dialogs, cancel, {});
        EXPECT_EQ(cancel, c.cancel);
    }
}

} // namespace
} // namespace zl

namespace zl {
namespace exit_usb_test {

TEST(ExitSequence, UsbBoxFanMessageOnlyWithItsPort)
{
    // The logger settings are the same in both rounds; only the port differs, so it alone decides
    // whether the fan message appears.
    for (const int port : {0, 3}) {
        test::TempFolder folder;
        test::FakeServices fake;
        ProgramState s;
        s.programFolder = folder.path();
        // The layout gives the slot for the logger type on the next line, so it is set first.
        s.layout = dynoEditionSpecLayout();
        s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerTypeItem)] = "4";
        s.usb.UsbComPort = port;
        s.usb.UsbDeviceMini = 1;
        fake.dialogs.answer(MsgAnswer::Yes);
        // The second answer is for the fan message, which comes after the quit question and only
        // when there is a port.
        if (port == 3) fake.dialogs.answer(MsgAnswer::OK);
        EXPECT_TRUE(RunExitSequence(s, fake.dialogs, "", {}, &fake.services));
        const auto texts = fake.dialogs.texts();
        if (port == 0) {
            EXPECT_EQ(texts.size(), 1u);
            continue;
        }
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].rfind("Now turning off fan to Zephlog USB Mini logger.\r\rWhen you restart this Zephlog "
                                 "program to run actual tests, your fan will not be running",
                                 0),
                  0u);
        // The Mini's message says outright that the fan will not be running and carries no note.
        // The other wording, checked below, says "may not" and adds the note on switching the
        // power.
        EXPECT_EQ(texts[1].find("Note:"), std::string::npos);
    }
    EXPECT_NE(UsbFanOffMessage(0).find("your fan may not be running"), std::string::npos);
    EXPECT_NE(UsbFanOffMessage(0).find("\r\rNote:  Fan will stay off unless power to the Zephlog goes OFF and ON, "
                                       "then the fan comes back ON."),
              std::string::npos);
}

} // namespace exit_usb_test
} // namespace zl
