/*
 * Saves, loads, lists and deletes report formats as text files in the ReportFormats folder of a
 * temporary program folder, and checks both the files and the messages shown. A format is the
 * eleven ReportSpecs texts followed by the channel flags, so most tests fill a ProgramState
 * through FormatsFixture, call the function and read the file back. FakeDialogs records what is
 * shown; a question takes the answer queued before the call, and autoOk lets plain messages pass.
 * Names are matched without regard to capitals, which several tests rely on.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "calcmenu/ReportFormats.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::FakeDialogs;
using test::TempFolder;

struct FormatsFixture {
    TempFolder home;
    ProgramState s;
    FakeDialogs dialogs;
    FormatsFixture()
    {
        s.programFolder = home.path();
        s.config.ReportSpecs = {" 1", " 1", " 3", " 2", "0", "12.5", ".5", " 1", " 0", "Pull, second half", "9"};
        s.config.ReportChannelFlags[4] = 1;
        s.config.ReportChannelFlags[17] = 1;
        // Set beforehand so that the save test can tell whether saving a format disturbs the path
        // of the work file.
        s.files.WorkFilePath = "\\zlgdata\\EXAMPLES\\kept.cfg";
    }
    std::string file(const std::string& name) const { return home.file("ReportFormats/" + name); }
};

TEST(ReportFormats, SavedFileLayoutAndRoundTripWithAComma)
{
    FormatsFixture f;
    ASSERT_TRUE(SaveReportFormat(f.s, f.dialogs, "Pulls 1"));
    EXPECT_EQ(f.s.files.WorkFilePath, "\\zlgdata\\EXAMPLES\\kept.cfg");
    const std::string bytes = test::readFile(f.file("Pulls 1"));
    const auto lines = splitLines(bytes);
    ASSERT_EQ(lines.size(), 111u);
    EXPECT_EQ(lines[0], " 1");
    EXPECT_EQ(lines[9], "Pull, second half");
    EXPECT_EQ(lines[11], " 0 ");
    EXPECT_EQ(lines[14], " 1 ");   // flag 4
    EXPECT_EQ(lines[110], " 0 ");
    // Checked on the raw bytes, because the split lines no longer show how they ended.
    EXPECT_EQ(bytes.substr(0, 4), " 1\r\n");

    ProgramState other;
    other.programFolder = f.home.path();
    // Flag 5 is off in the saved format. Loading has to clear it, or the comparison of the whole
    // flag arrays below fails.
    other.config.ReportChannelFlags[5] = 1;
    ASSERT_TRUE(LoadReportFormat(other, f.dialogs, "pulls 1"));
    EXPECT_EQ(other.config.ReportSpecs, f.s.config.ReportSpecs);
    EXPECT_EQ(other.config.ReportChannelFlags, f.s.config.ReportChannelFlags);
    EXPECT_EQ(other.ui.HistoryCaller, 1);
    EXPECT_EQ(ReportFormatNames(f.s), std::vector<std::string>{"Pulls 1"});
}

TEST(ReportFormats, ShortFileKeepsTheRest)
{
    ConfigState cfg;
    cfg.ReportSpecs.fill("old");
    cfg.ReportChannelFlags[2] = 1;
    // Two lines reach specs 0 and 1 only. What the text does not cover keeps its value instead of
    // being emptied.
    ReadReportFormat("a\r\nb\r\n", cfg);
    EXPECT_EQ(cfg.ReportSpecs[1], "b");
    EXPECT_EQ(cfg.ReportSpecs[2], "old");
    EXPECT_EQ(cfg.ReportChannelFlags[2], 1);
}

// A format that can not be written (its folder marked read-only, refused as
// root too) is said with the file and the system's reason, not as a name
// the program can not use; a name that is the name of two formats in other
// capitals replaces neither.
TEST(ReportFormats, AFailedSaveNamesTheFileAndWhy)
{
    FormatsFixture f;
    const std::string folder = ReportFormatsFolder(f.s);
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // fs::permissions throws for a path that does not exist, so the folder must be there before
    // the first format is saved.
    fs::permissions(folder, writable, fs::perm_options::remove);
    f.dialogs.autoOk = true;   // the failure is expected
    EXPECT_FALSE(SaveReportFormat(f.s, f.dialogs, "abc"));
    // Write permission comes back before the second half, which puts its own files into this
    // folder.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(f.dialogs.texts(), std::vector<std::string>{"Could not write the file:\r\r    " + f.file("abc") +
                                                          "\r\rPermission denied\r\rError number: 70"});
    EXPECT_TRUE(fs::is_empty(folder));

    // Two names that differ only in capitals need a file system that tells them apart. "pulls"
    // then matches both and equals neither.
    test::writeFile(f.file("Pulls"), "mine");
    test::writeFile(f.file("PULLS"), "another");
    f.dialogs.shown.clear();
    EXPECT_FALSE(SaveReportFormat(f.s, f.dialogs, "pulls"));
    ASSERT_EQ(f.dialogs.shown.size(), 2u);
    EXPECT_NE(f.dialogs.shown[0].text.find(f.file("PULLS")), std::string::npos) << f.dialogs.shown[0].text;
    EXPECT_NE(f.dialogs.shown[0].text.find(f.file("Pulls")), std::string::npos) << f.dialogs.shown[0].text;
    EXPECT_EQ(f.dialogs.shown[1].text, "Try entering a different name.");
    EXPECT_EQ(test::readFile(f.file("Pulls")), "mine");
    EXPECT_EQ(test::readFile(f.file("PULLS")), "another");
}

TEST(ReportFormats, ExistingNameAnsweredNoKeepsTheFile)
{
    FormatsFixture f;
    ASSERT_TRUE(SaveReportFormat(f.s, f.dialogs, "Pulls"));
    const std::string before = test::readFile(f.file("Pulls"));
    // Changed after the first save, so an overwrite would show in the file: spec 4 goes from
    // "12.5" to "1000".
    f.s.config.ReportSpecs[4] = "1000";
    // The queued No answers the overwrite question; autoOk takes care of the message that follows
    // it.
    f.dialogs.answer(MsgAnswer::No);
    f.dialogs.autoOk = true;
    EXPECT_FALSE(SaveReportFormat(f.s, f.dialogs, "PULLS"));
    ASSERT_EQ(f.dialogs.shown.size(), 2u);
    EXPECT_EQ(f.dialogs.shown[0].title, "Name Already Exists");
    EXPECT_EQ(f.dialogs.shown[0].text,
              "This name:\r\r      PULLS\r\rAlready exists.  Do you want to use this name anyway and overwrite the "
              "current Report Format Settings saved to this name?\r\r    " + f.file("Pulls"));
    EXPECT_EQ(f.dialogs.shown[0].defaultButton, 1);
    EXPECT_EQ(f.dialogs.shown[1].text, "Try entering a different name.");
    EXPECT_EQ(test::readFile(f.file("Pulls")), before);

    f.dialogs.answer(MsgAnswer::Yes);
    EXPECT_TRUE(SaveReportFormat(f.s, f.dialogs, "PULLS"));
    // The new content goes into the existing "Pulls" although "PULLS" was typed, so the list still
    // has one name.
    EXPECT_EQ(splitLines(test::readFile(f.file("Pulls")))[4], "1000");
    EXPECT_EQ(ReportFormatNames(f.s).size(), 1u);
}

TEST(ReportFormats, NamesThatWouldLeaveTheFolderAreRefused)
{
    FormatsFixture f;
    // This file lies one level above the formats folder, exactly where "../victim" would lead.
    test::writeFile(f.home.file("victim"), "keep");
    f.dialogs.autoOk = true;
    const std::string tooLong(41, 'a');
    for (const std::string& name : {std::string("../victim"), std::string(".."), std::string("a\\..\\..\\victim"),
                                    std::string("/tmp/x"), std::string("a:b"), std::string("x?"), tooLong}) {
        // Emptied for each name, so the three messages counted below are one each from save, load
        // and delete.
        f.dialogs.shown.clear();
        EXPECT_FALSE(SaveReportFormat(f.s, f.dialogs, name)) << name;
        EXPECT_FALSE(LoadReportFormat(f.s, f.dialogs, name)) << name;
        EXPECT_FALSE(DeleteReportFormat(f.s, f.dialogs, name)) << name;
        ASSERT_EQ(f.dialogs.shown.size(), 3u) << name;
        for (const auto& d : f.dialogs.shown)
            EXPECT_EQ(d.text, "The program can not use this name.  Try again, using just letters and numbers (not "
                              "special characters).");
    }
    EXPECT_EQ(test::readFile(f.home.file("victim")), "keep");

    f.dialogs.shown.clear();
    // A blank name gets a message of its own, not the one for unusable characters.
    EXPECT_FALSE(SaveReportFormat(f.s, f.dialogs, "  "));
    EXPECT_EQ(f.dialogs.texts(), std::vector<std::string>{"You must enter some type of name before a Report Format can be saved."});
    EXPECT_FALSE(LoadReportFormat(f.s, f.dialogs, "Nothing"));
    EXPECT_EQ(f.dialogs.texts().back(), "File appears to be missing.");
}

TEST(ReportFormats, DeleteAsksFirst)
{
    FormatsFixture f;
    ASSERT_TRUE(SaveReportFormat(f.s, f.dialogs, "Old"));
    // One answer is queued per question. After No the file must still exist, and only the second
    // call may remove it.
    f.dialogs.answer(MsgAnswer::No);
    EXPECT_FALSE(DeleteReportFormat(f.s, f.dialogs, "Old"));
    EXPECT_TRUE(fs::exists(f.file("Old")));
    f.dialogs.answer(MsgAnswer::Yes);
    EXPECT_TRUE(DeleteReportFormat(f.s, f.dialogs, "Old"));
    EXPECT_EQ(f.dialogs.shown.back().title, "Delete Format?");
    EXPECT_EQ(f.dialogs.shown.back().text, "Do you want to permanently delete Old ?");
    EXPECT_FALSE(fs::exists(f.file("Old")));
}

} // namespace
} // namespace zl
