// Path splitting, the target check, the name check, test-name numbering and
// the run-number prompt.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeDialogs;
using test::TempFolder;
using test::writeFile;

// The cut is made at the last separator of either kind, so a path that mixes both still splits
// correctly. Only a .cfg ending, in any case, is taken off the base name; run1.dat keeps its
// ending. A file directly under the root leaves the folder empty, or just the drive.
TEST(SplitPath, Table)
{
    const struct {
        std::string path, folder, fileName, lastFolder, baseName;
    } cases[] = {
        {"  C:\\Prog\\zlgdata\\MyTests\\run1.CFG ", "C:\\Prog\\zlgdata\\MyTests", "run1.CFG", "MyTests", "run1"},
        {"run1.cfg", "", "run1.cfg", "", "run1"},
        {"C:\\run1.cfg", "C:", "run1.cfg", "C:", "run1"},
        {"/home/u/zlgdata/Cust/run1.dat", "/home/u/zlgdata/Cust", "run1.dat", "Cust", "run1.dat"},
        {"/home/u/zlgdata/Cust\\run1.cfg", "/home/u/zlgdata/Cust", "run1.cfg", "Cust", "run1"},
        {"\\run1.cfg", "", "run1.cfg", "", "run1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The outputs start as x, so an empty expected value proves that the call cleared them.
        // The path is both input and output and comes back trimmed.
        std::string folder = "x", path = c.path, fileName = "x", lastFolder = "x", baseName = "x";
        SplitPath(folder, path, fileName, lastFolder, baseName);
        EXPECT_EQ(path, Trim(c.path));
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(fileName, c.fileName);
        EXPECT_EQ(lastFolder, c.lastFolder);
        EXPECT_EQ(baseName, c.baseName);
    }
    // A blank path clears three of the outputs but leaves the base name as it was, so a caller
    // must not take the base name as a sign that a path was given.
    std::string folder = "f", path = "   ", fileName = "n", lastFolder = "l", baseName = "kept";
    SplitPath(folder, path, fileName, lastFolder, baseName);
    EXPECT_EQ(folder + fileName + lastFolder, "");
    EXPECT_EQ(baseName, "kept");
}

// CheckTargetPath reads the path from the store and leaves its answer there: 0 for a file that can
// be read, 2 for none in a place that can be reached, and 1 for a place or file that cannot be
// used.
class CheckTargetPathTest : public ::testing::Test {
protected:
    TempFolder home;
    ProgramState s;
    FakeDialogs d;
    void SetUp() override { s.programFolder = home.path(); }
};

TEST_F(CheckTargetPathTest, ResultsForExistingMissingAndUnreachableFiles)
{
    d.autoOk = true;   // the messages are expected
    writeFile(home.file("there.cfg"), "x");
    s.files.WorkFilePath = home.file("there.cfg");
    CheckTargetPath(s, d, 0);
    EXPECT_EQ(s.files.FileCheckResult, 0);

    // A missing file is an ordinary answer for a name that is about to be created, so it brings no
    // message even though messages are allowed here.
    s.files.WorkFilePath = home.file("missing.cfg");
    CheckTargetPath(s, d, 0);
    EXPECT_EQ(s.files.FileCheckResult, 2);
    EXPECT_TRUE(d.shown.empty());

    s.files.WorkFilePath = home.file("NoFolder/missing.cfg");
    // With 1 as the last argument the failure is only reported in the result; with 0 the user is
    // told as well. The result is the same either way.
    CheckTargetPath(s, d, 1);
    EXPECT_EQ(s.files.FileCheckResult, 1);
    EXPECT_TRUE(d.shown.empty());
    CheckTargetPath(s, d, 0);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].title, "Invalid File Name");
    EXPECT_EQ(d.shown[0].text.rfind("You have entered an invalid file name.\r\rFile names must be from 1 to 40", 0), 0u);

    // A folder is no file that can be read.
    s.files.WorkFilePath = home.path();
    CheckTargetPath(s, d, 1);
    EXPECT_EQ(s.files.FileCheckResult, 2);
}

TEST_F(CheckTargetPathTest, AFileThatStaysBusyIsAFailureAfterThreeRetries)
{
    d.autoOk = true;   // the messages are expected
    int attempts = 0;
    LibraryWindows w;
    s.files.WorkFilePath = home.file("busy.cfg");
    // This function replaces the attempt to open the file, so the test needs no file that is
    // really locked. Error 55 means already open and is tried again: one attempt and three retries
    // make four.
    CheckTargetPath(s, d, 0, w, [&](const std::string&) {
        ++attempts;
        return 55;
    });
    EXPECT_EQ(attempts, 4);
    EXPECT_EQ(s.files.FileCheckResult, 1);
    EXPECT_EQ(d.texts(), std::vector<std::string>{
                             "File already open.  You must shut down the program, then restart it to fix this problem."});

    // Freed during the retries: the file is there.
    attempts = 0;
    // The attempts give 55, 55 and then 0, so the third one succeeds within the allowed retries.
    CheckTargetPath(s, d, 0, w, [&](const std::string&) { return ++attempts < 3 ? 55 : 0; });
    EXPECT_EQ(s.files.FileCheckResult, 0);
}

TEST_F(CheckTargetPathTest, ExternalDriveNotReadyOffersAnotherLetter)
{
    // In this mode a drive that is not ready leads to a question and a new letter instead of a
    // plain message. The letter is asked for until it is valid, which makes six dialogs: the
    // question, then three prompts with two messages between them.
    s.files.ExternalDriveMode = 1;
    s.files.WorkFilePath = "A:\\run1.cfg";
    d.answer(MsgAnswer::Yes);
    d.answerText("");          // empty: asked again
    d.answer(MsgAnswer::OK);
    d.answerText("7");         // no letter
    d.answer(MsgAnswer::OK);
    d.answerText("e");
    CheckTargetPath(s, d, 0);   // a drive letter outside the program folder is no drive here
    EXPECT_EQ(s.files.FileCheckResult, 1);
    ASSERT_EQ(d.shown.size(), 6u);
    EXPECT_EQ(d.shown[0].title, "Try a Different Drive?");
    EXPECT_EQ(d.shown[0].text, "Drive A not ready, or an invalid path has been specified.\r\r"
                               "Would you like to specify a different drive letter?");
    EXPECT_EQ(d.shown[1].title, "Enter a Drive Letter");
    EXPECT_EQ(d.shown[2].text, "You must enter a letter from A - Z.  Try again.");
    // The preference counts letters from zero, so E is 4. The lower-case answer is turned into a
    // capital for the drive root, and the preferences are written to disk at once.
    EXPECT_EQ(s.prefs.Pref[kPrefFloppyDrive], 4);
    EXPECT_EQ(s.files.ExternalDriveRoot, "E:\\");
    EXPECT_TRUE(std::filesystem::exists(home.file("pref")));
}

TEST_F(CheckTargetPathTest, ALetterThatNamesNoDriveIsADriveThatIsNotReadyForEveryPath)
{
    const std::string stick = home.file("stick");
    std::filesystem::create_directories(stick);
    // Only C and E lead anywhere. The other letters must give an empty native path and never a
    // file name relative to the working folder.
    s.files.KnownDrives = {{'C', home.path(), "Home"}, {'E', stick, "STICK"}};
    struct Case {
        const char* path;
        std::string native;   // "" : not ready
    } cases[] = {
        {"A:\\1 Inertia Dyno - 3 Pulls.cfg", ""},
        {"a:\\x\\..\\..\\etc\\passwd", ""},
        {"D:\\", ""},
        {"Z:name.cfg", ""},
        {"E:\\run1.cfg", stick + "/run1.cfg"},
        {"e:\\Tests\\run1.cfg", stick + "/Tests/run1.cfg"},
        {"C:\\run1.cfg", home.file("run1.cfg")},
        // An older installation's path leads into the program folder.
        {"A:\\Zephlog\\zlgdata\\My-Tests\\run1.cfg", s.programFolder + "/zlgdata/My-Tests/run1.cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NativePath(s, c.path), c.native);
        // The two functions must agree: a path is on a drive that is not ready exactly when it has
        // no native form.
        EXPECT_EQ(OnDriveNotReady(s, c.path), c.native.empty());
        if (!c.native.empty())
            continue;
        s.files.WorkFilePath = c.path;
        // Asked quietly, so the check at the end can demand that no message at all was shown.
        CheckTargetPath(s, d, 1);
        EXPECT_EQ(s.files.FileCheckResult, 1);
    }
    EXPECT_TRUE(d.shown.empty());
}

// Repeats a whole string, because the std::string constructor with a count repeats a single byte
// and these characters take two or three.
std::string repeated(const std::string& character, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += character;
    return out;
}

// The name goes in and comes back through EnteredName. A refused name is replaced by the marker
// -~~~999, a name the user turns down becomes empty, and an accepted one may have gained its
// extension.
class ValidateFileNameTest : public ::testing::Test {
protected:
    ProgramState s;
    FakeDialogs d;
    std::string check(const std::string& name, int addCfg, const std::string& kind = "Test",
                      const LibraryWindows& w = {})
    {
        s.files.EnteredName = name;
        ValidateFileName(s, d, kind, addCfg, w);
        return s.files.EnteredName;
    }
};

TEST_F(ValidateFileNameTest, ForbiddenCharactersInTheirOrder)
{
    d.autoOk = true;   // the messages are expected
    // The star comes first in the name, yet the message is about the backslash: the forbidden
    // characters are tried in a fixed order, not in the order in which they stand in the name.
    EXPECT_EQ(check("a*b\\c", 0), "-~~~999");
    ASSERT_EQ(d.texts().size(), 1u);
    EXPECT_EQ(d.texts()[0], "The name you entered:\r\r      a*b\\c\r\rCan not be used because it contains this "
                            "character:\r\r      \\\r\rEnter a different name.");
    for (const char* name : {"a/b", "a:b", "a|b", "a>b", "a<b", "a?b", "a\"b", "a,b"})
        EXPECT_EQ(check(name, 0), "-~~~999") << name;
    d.shown.clear();
    // This kind keeps the check quiet; the caller sees the refusal only from the marker.
    EXPECT_EQ(check("a,b", 0, "no response"), "-~~~999");
    EXPECT_TRUE(d.shown.empty());
}

// The limit of 40 applies to the finished name. With the extension added, 36 characters make
// exactly 40 and pass, while 37 make 41 and are refused.
TEST_F(ValidateFileNameTest, NamesNoFileCanHaveAreRefused)
{
    d.autoOk = true;   // the messages are expected
    const std::string forty(40, 'x');
    const struct {
        std::string name;
        int addCfg;
        std::string result;
    } cases[] = {
        {"", 0, "-~~~999"},
        {"  ", 0, "-~~~999"},
        {".", 0, "-~~~999"},
        {"..", 0, "-~~~999"},
        {forty, 0, forty},
        {forty + "y", 0, "-~~~999"},
        {std::string(36, 'x'), 1, std::string(36, 'x') + ".CFG"},
        {std::string(37, 'x'), 1, "-~~~999"},
        // Characters are counted, not the bytes the disk spells them with.
        {repeated("\u00FC", 40), 0, repeated("\u00FC", 40)},
        {repeated("\u00FC", 41), 0, "-~~~999"},
        {repeated("\u65E5", 36), 1, repeated("\u65E5", 36) + ".CFG"},
        {repeated("\u65E5", 37), 1, "-~~~999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.name + "'");
        // Emptied for each row, so that a refused name must bring exactly one message of its own.
        d.shown.clear();
        EXPECT_EQ(check(c.name, c.addCfg), c.result);
        if (c.result == "-~~~999") {
            ASSERT_EQ(d.shown.size(), 1u);
            EXPECT_EQ(d.shown[0].title, "Invalid File Name");
        }
    }
}

TEST_F(ValidateFileNameTest, TheCfgExtensionIsAddedAfterTipNine)
{
    // The ending is recognised in small letters too, so nothing is added and the name keeps its
    // spelling.
    EXPECT_EQ(check("Run5.cfg", 1), "Run5.cfg");

    LibraryWindows w;
    int answer = 0;
    std::vector<int> tips;
    // The hook reads answer by reference, so changing that variable later changes the reply of the
    // same window.
    w.showInfoTip = [&](int tip) {
        tips.push_back(tip);
        return answer;
    };
    EXPECT_EQ(check("Run5", 1, "Test", w), "Run5.CFG");
    EXPECT_EQ(s.ui.InfoNoteText, "To possibly be a valid Test Name, your entry had to have a '.CFG' extension added, "
                                 "which changed it to:\r\r        Run5.CFG\r\rDo you want to use this name?");
    // Turning the name down gives an empty name, not the marker, so callers can tell the user's
    // own choice from a name that cannot be used.
    answer = 4;   // "No"
    EXPECT_EQ(check("Run5", 1, "Test", w), "");
    // With this value the tip is skipped and the longer name accepted. The count of two tips below
    // proves that the window was not shown again.
    s.config.InfoTipFlags[9] = 2;
    EXPECT_EQ(check("Run5", 1, "Test", w), "Run5.CFG");
    EXPECT_EQ(tips.size(), 2u);
    // A quiet check cannot ask about the added extension, so it gives back an empty name, even
    // though the tip is switched off.
    EXPECT_EQ(check("Run5", 1, "no response", w), "");
    EXPECT_TRUE(d.shown.empty());
}

TEST(TestNames, TrailingDigitsAndNextName)
{
    EXPECT_EQ(CountTrailingDigits("  Run123  "), 3);
    EXPECT_EQ(CountTrailingDigits("Run"), 0);
    EXPECT_EQ(CountTrailingDigits(""), 0);
    EXPECT_EQ(CountTrailingDigits("2024"), 4);

    // The number keeps its width, so Run99 comes round to Run00. A single digit is the exception
    // and grows: Run9 becomes Run10. A name with no digits gets a 1.
    const std::pair<std::string, std::string> names[] = {
        {"Run7", "Run8"}, {"Test09", "Test10"}, {"Run19", "Run20"}, {"Run99", "Run00"},
        {"9", "10"},      {"Run", "Run1"},      {"Run9", "Run10"},  {"", "1"},
    };
    for (const auto& [name, next] : names)
        EXPECT_EQ(NextTestName(name), next) << name;
}

// A program folder with an empty test folder "zlgdata/Cust".
struct TestFolder {
    // The temporary folder must be declared before the folder path, because members are set up in
    // this order and the path is built from it.
    TempFolder home;
    ProgramState s;
    std::string folder = home.file("zlgdata/Cust");
    TestFolder()
    {
        s.programFolder = home.path();
        std::filesystem::create_directories(folder);
    }
};

// The file of a test with another extension replaces its ".cfg" ending by
// the extension as the test's files spell it: as its file of that kind is
// spelt on the disk, else in the case of the test's own extension.
TEST(TestNames, AFileOfATestIsSpeltAsTheTestsFiles)
{
    TestFolder tf;
    const ProgramState& s = tf.s;
    const std::string& f = tf.folder;
    // The files cover each way of spelling: small letters throughout, a capital extension with no
    // data file beside it, and a data file in capitals next to a test in small letters.
    for (const char* name : {"ex.cfg", "ex.dat", "Run2.CFG", "run3.cfg", "RUN3.DAT"}) writeFile(f + "/" + name, "x");
    const struct {
        std::string test, ext, file;
    } cases[] = {
        {f + "/ex.cfg", ".LAP", f + "/ex.lap"},
        {f + "/ex.cfg ", ".DAT", f + "/ex.dat"},
        {f + "/Run2.CFG", ".DAT", f + "/Run2.DAT"},
        {f + "/run3.cfg", ".DAT", f + "/run3.DAT"},
        {f + "/run3.cfg", ".LAP", f + "/run3.lap"},
        {"C:\\ZLG\\zlgdata\\Bob\\run1.CFG", ".DAT", "C:\\ZLG\\zlgdata\\Bob\\run1.DAT"},
        {"/home/z/run1", ".DAT", "/home/z/run1.DAT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestFileOf(s, c.test, c.ext), c.file) << c.test << c.ext;
    // TestFileOf keeps the test's own name and borrows only the spelling of the extension. This
    // call gives the file as it really is on the disk, here with its name in capitals too.
    EXPECT_EQ(NativeTestFile(s, f + "/run3.cfg", ".DAT"), f + "/RUN3.DAT");
}

// The name offered for a new test passes over every test that is there
// (by any of its files, in any case) and every test the command made, and
// never comes round to one of them: past the last number of its digits it
// grows a digit.
TEST(TestNames, TheNameOfferedForANewTestIsFree)
{
    TestFolder tf;
    const ProgramState& s = tf.s;
    const std::string& folder = tf.folder;
    writeFile(folder + "/RUN3.DAT", "x");   // a test known by its data file only
    writeFile(folder + "/run4.lap", "x");
    // Fills every two-digit number from T00 to T99, so that coming round to T00 finds no free
    // name.
    for (int n = 0; n < 100; ++n)
        writeFile(folder + "/T" + (n < 10 ? "0" : "") + std::to_string(n) + ".cfg", "x");
    const struct {
        std::string previous;
        std::vector<std::string> made;
        std::string offered;
    } cases[] = {
        {"run1", {}, "run2"},
        {"run2", {}, "run5"},
        {"run2", {"Run5", "run6"}, "run7"},
        {"T09", {}, "T100"},
        {"T99", {"T100"}, "T101"},
        {"X99", {}, "X00"},   // a free name the rule comes to stays the rule's
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextFreeTestName(s, folder, c.previous, c.made), c.offered) << c.previous;
}

// Numbers above the highest run are dropped without a message as long as another one remains: 1,
// 5, 3 with a highest run of 4 gives 1, 3. A sixth number is cut off with a message. An answer
// with no usable number leaves the result alone, but an empty answer empties it.
TEST(AskRunNumbers, AnswersAndTheirResults)
{
    const struct {
        std::string answer, maxRun, result, message;
    } cases[] = {
        {"1, 5, 3", "4", "1, 3", ""},
        {"1,2,3,4,5,6", "9", "1, 2, 3, 4, 5", "Only 5 segments allowed."},
        {"2", "4", "2", ""},
        {"1 3", "9", "unchanged", "Use a comma (,) to separate the lap numbers, for example:  1, 2, 4."},
        {"7", "4", "unchanged", "Use a comma (,) to separate the lap numbers, for example:  1, 2, 4."},
        {"", "4", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        FakeDialogs d;
        d.autoOk = true;   // the messages are expected
        d.answerText(c.answer);
        // Set to a value no answer produces, so a result left alone can be told from one that was
        // emptied.
        std::string result = "unchanged";
        // The word passed here is built into the prompt twice, once with an ending added, so it
        // has to be a verb that takes a plain -ed.
        AskRunNumbers(d, "Graph", c.maxRun, "1", result);
        EXPECT_EQ(result, c.result);
        ASSERT_GE(d.shown.size(), 1u);
        EXPECT_EQ(d.shown[0].title, "Enter Run #s");
        EXPECT_EQ(d.shown[0].text, "Enter the run #s to be Graphed, separated by a comma (up to 5 max).  For example, "
                                   "to Graph runs 1 and 3, enter:\r\n\r\n    1, 3");
        // A row without a message must show the prompt and nothing more. For the others only the
        // last text shown is compared.
        if (c.message.empty())
            EXPECT_EQ(d.shown.size(), 1u);
        else
            EXPECT_EQ(d.shown.back().text, c.message);
    }
}

} // namespace
} // namespace zl
