// The library as the Open dialog lists it, and the folder commands with the
// names they refuse.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "core/Cp1252.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/SystemError.h"
#include "core/VbText.h"
#include "library/LibraryFixture.h"
#include "library/TestBrowser.h"
#include "library/TestFilter.h"
#include "support/FileStates.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::LibraryFixture;
using Entries = std::vector<std::string>;

// Four tests in one folder are listed in three orders. An entry's text and its place both depend
// on the order, so the checks compare whole lists, never single rows.
TEST(TestBrowser, ListsAFolderInEachOrder)
{
    LibraryFixture f;
    f.addShop();
    // The folder is asked for as "shop" although it stands on disk as "Shop", so each listing here
    // also relies on the name being found without regard to case.
    auto list = [&](int order, bool filter = false) {
        return ListFolder(f.s, f.d, kKindTest, "shop", order, filter);
    };
    // Starts from 1 because a listing that cleared the flag would go unnoticed if it began at 0.
    // Listing a folder must leave the open test's changed state alone.
    const int changed = f.s.test.TestChanged = 1;
    EXPECT_EQ(list(kOrderByName).entries, (Entries{"alpha.cfg", "bravo.cfg", "charlie.cfg", "legacy.cfg"}));
    EXPECT_EQ(list(kOrderByNameWithEngine).entries,
              (Entries{"alpha.cfg  (300)", "bravo.cfg  (120)", "charlie.cfg  (77)", "legacy.cfg  (v1.x)"}));
    // Sorted as text: engine numbers are not compared as numbers.
    EXPECT_EQ(list(kOrderByEngine).entries,
              (Entries{"120  (bravo.cfg)", "300  (alpha.cfg)", "77  (charlie.cfg)", "v1.x  (legacy.cfg)"}));
    EXPECT_EQ(f.s.test.TestChanged, changed);
    // files runs parallel to entries: row 0 reads "120  (bravo.cfg)" and files[0] is bravo.cfg. A
    // sort that moved only one of the two would make a row open the wrong test.
    EXPECT_EQ(list(kOrderByEngine).files, (Entries{"bravo.cfg", "alpha.cfg", "charlie.cfg", "legacy.cfg"}));
    EXPECT_EQ(CountBarText(list(kOrderByName), "Test", false), "4 Tests in Library");
    EXPECT_TRUE(f.d.shown.empty());

    // The filter: engine number greater than 100, legacy files never listed.
    auto& b = f.s.browse;
    b.FilterField[0] = 2;
    b.FilterItem[0] = 41;
    b.FilterKind[0] = kFieldNumber;
    b.FilterRelation[0] = kRelAfter;
    b.FilterValue1[0] = 100;
    // Of 300, 120 and 77 the first two pass. Compared as text, "77" would also beat "100" and
    // three rows would come back, so the 2 proves a numeric comparison. The 4 in the bar still
    // counts the legacy file.
    for (int order : {kOrderByName, kOrderByEngine}) {
        const FolderListing l = list(order, true);
        EXPECT_EQ(l.entries.size(), 2u);
        EXPECT_EQ(CountBarText(l, "Test", true), "2 Tests of 4 Fit Filter Specs");
    }
    EXPECT_TRUE(ListFolder(f.s, f.d, kKindTest, "nowhere", 0, false).folderBad);
}

// Turns a displayed row back into a file name. The order has to be the one the row was built with,
// since the same text splits differently: by name it is taken whole, parentheses included.
TEST(TestBrowser, ChosenFileFromEachOrdersEntry)
{
    EXPECT_EQ(ChosenFileFromEntry("run (2).cfg", kOrderByName, kKindTest), "run (2).cfg");
    EXPECT_EQ(ChosenFileFromEntry("a b.cfg  (300)", kOrderByNameWithEngine, kKindTest), "a b.cfg");
    // The engine name may hold parentheses itself, so the file is the last group: "SB (7)  (run
    // 2.cfg)" gives "run 2.cfg", not "7".
    EXPECT_EQ(ChosenFileFromEntry("SB (7)  (run 2.cfg)", kOrderByEngine, kKindTest), "run 2.cfg");
    // Only tests carry an engine number in their rows. For an engine file the whole entry is the
    // name, even with the engine order set.
    EXPECT_EQ(ChosenFileFromEntry("motor (1)", kOrderByEngine, kKindEngine), "motor (1)");
}

TEST(TestBrowser, PreviewOfATestAndOfALegacyFile)
{
    LibraryFixture f;
    f.d.autoOk = true;   // the messages are expected
    f.addShop();
    FilePreview p = PreviewFile(f.s, f.d, kKindTest, "Shop\\alpha.cfg", [](int i) { return "type" + std::to_string(i); });
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.bar, "Chosen File: alpha.cfg");
    EXPECT_EQ(p.top[1], "Engine #: 300");
    // rfind with position 0 can match only at the very start, so this is a starts-with check that
    // leaves the value after the label open.
    EXPECT_EQ(p.left[4].rfind("Time: ", 0), 0u);
    EXPECT_EQ(p.right[0].rfind("Pk Tq: ", 0), 0u);
    EXPECT_EQ(f.s.files.WorkFilePath, "Shop\\alpha.cfg");

    p = PreviewFile(f.s, f.d, kKindTest, "Shop\\legacy.cfg");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.top[0], "Preview: (v1.1)");

    // A failed preview must also empty WorkFilePath, which the successful preview above had
    // filled. A path left over would point later work at a file that is not the one chosen.
    p = PreviewFile(f.s, f.d, kKindTest, "Shop\\missing.cfg");
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.bar, "Chosen File: ");
    EXPECT_TRUE(f.s.files.WorkFilePath.empty());
}

// The preview heads the engine size "cid" and the peaks with the program's
// torque and power units: a test kept in metric units and one kept in
// English units, of the same engine and peaks, read alike with the program
// in either unit system.
TEST(TestBrowser, PreviewShowsEngineSizeAndPeaksInTheProgramsUnits)
{
    LibraryFixture f;
    f.d.autoOk = true;
    // Derived values and unit labels are rebuilt after the preferences are set, in that order. The
    // test switches systems several times on one fixture, so skipping this would leave values of
    // the previous system in use.
    auto useUnits = [&](bool metric) {
        f.s.prefs.Pref[kPrefMetric] = metric ? 1 : 0;
        f.s.prefs.Pref[kPrefTqHpUnits] = metric ? 1 : 0;   // Nm and kW, lb-ft and HP
        DerivePrefValues(f.s.prefs);
        SetUnitLabels(f.s.prefs);
    };
    // Writes one engine in either system. The program is switched first so that the test is kept
    // under the units its numbers are in: a bore of 4.0 becomes "101.6" and a stroke of 3.48
    // becomes "88.392", with the unit mark set to match.
    auto keep = [&](const std::string& name, bool metric) {
        useUnits(metric);
        const double length = metric ? 25.4 : 1.0;
        f.addTest("Units", name, "350", [&](ProgramState& st) {
            auto item = [&](int section, int i) -> std::string& { return st.specs.SpecStrings[st.layout.slot(section, i)]; };
            item(2, 0) = "0";
            item(2, 1) = Format(4.0 * length, "0.0##");
            item(2, 3) = Format(3.48 * length, "0.0##");
            item(2, 2) = "8";
            item(2, kEngineUnitMarkItem) = metric ? "METRIC" : "ENGLISH";
            item(3, 45) = metric ? "614.83" : "453.44";   // the same torque, in Nm or lb-ft
            item(3, 47) = metric ? "298.28" : "400.00";   // the same power, in kW or HP
        });
    };
    keep("english", false);
    keep("metric", true);
    // Skips the label and its ": " and lets Val read the leading number, so a unit after the value
    // does not matter. It needs a label; left[3] has none and is given to Val directly.
    auto number = [](const std::string& label) { return Val(label.substr(label.find(": ") + 2)); };
    // Both programs preview both tests, which gives four combinations. In two of them the kept
    // units differ from the program's and the preview has to convert; in the other two it must not
    // convert a second time.
    for (const bool metricProgram : {false, true}) {
        useUnits(metricProgram);
        for (const char* name : {"english", "metric"}) {
            SCOPED_TRACE(std::string(name) + (metricProgram ? " test, metric program" : " test, English program"));
            const FilePreview p = PreviewFile(f.s, f.d, kKindTest, std::string("Units\\") + name + ".cfg");
            ASSERT_TRUE(p.ok);
            // Sizes in the program's length and volume units, as on the main screen.
            const double length = metricProgram ? 25.4 : 1.0;
            EXPECT_NEAR(number(p.left[0]), 4.0 * length, 0.005) << p.left[0];
            EXPECT_NEAR(number(p.left[1]), 3.48 * length, 0.005) << p.left[1];
            if (metricProgram)
                EXPECT_NEAR(Val(p.left[3]), 349.85 * 16.387064, 0.5) << p.left[3];
            // The expected size follows from the kept items: 4.0 x 4.0 x pi / 4 x 3.48 x 8
            // cylinders = 349.85 cubic inches, and times 16.387064 about 5733 cc.
            EXPECT_NE(p.left[3].find(metricProgram ? " cc " : " cid "), std::string::npos) << p.left[3];
            if (!metricProgram)
                EXPECT_EQ(p.left[3].rfind("349.85 cid ", 0), 0u) << p.left[3];
            const std::string T = metricProgram ? "Nm" : "Tq", P = metricProgram ? "kW" : "HP";
            EXPECT_EQ(p.right[0].rfind("Pk " + T + ": ", 0), 0u) << p.right[0];
            // The English test's 453.44 has to read 614.83 in the metric program, and the metric
            // test's 614.83 has to read 453.44 in the English one. The tolerance covers rounding
            // of the kept two decimals.
            EXPECT_NEAR(number(p.right[0]), metricProgram ? 614.83 : 453.44, 0.05) << p.right[0];
            EXPECT_EQ(p.right[2].rfind("Pk " + P + ": ", 0), 0u) << p.right[2];
            EXPECT_NEAR(number(p.right[2]), metricProgram ? 298.28 : 400.0, 0.05) << p.right[2];
        }
    }
}

TEST(TestBrowser, DeletingATestKeepsItsRecording)
{
    LibraryFixture f;
    f.addShop();
    // Hashes of the whole library are taken before and after. Erasing the one .cfg from the first
    // set and comparing proves that the recording and every other file kept their contents too.
    const auto before = test::folderHashes(f.path("zlgdata"));
    ASSERT_TRUE(DeleteTestSpecFile(f.s, f.path("zlgdata/Shop/alpha.cfg")));
    auto after = before;
    after.erase("Shop/alpha.cfg");
    EXPECT_EQ(test::folderHashes(f.path("zlgdata")), after);
    // The second deletion of the same file has nothing to remove: it returns false and fills the
    // error text. The first call shows that the error argument may be left out.
    std::string error;
    EXPECT_FALSE(DeleteTestSpecFile(f.s, f.path("zlgdata/Shop/alpha.cfg"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(TestBrowser, DeletingAChosenFileOfEachKind)
{
    LibraryFixture f;
    f.addShop();
    const LibraryFileDeletion test = DeleteLibraryFile(f.s, kKindTest, "Shop", "alpha.cfg");
    EXPECT_TRUE(test.removed);
    EXPECT_EQ(test.path, f.path("zlgdata/Shop/alpha.cfg"));
    EXPECT_FALSE(f.exists("zlgdata/Shop/alpha.cfg"));
    EXPECT_TRUE(f.exists("zlgdata/Shop/alpha.dat"));   // the recording stays

    fs::create_directories(f.path("ENGINE"));
    test::writeFile(f.path("ENGINE/big block.eng"), "x");
    // A test's folder is looked up below zlgdata, while an engine's is given from the program's
    // root with a leading backslash. The resulting path uses forward slashes.
    const LibraryFileDeletion engine = DeleteLibraryFile(f.s, kKindEngine, "\\ENGINE", "big block.eng");
    EXPECT_TRUE(engine.removed);
    EXPECT_FALSE(f.exists("ENGINE/big block.eng"));

    const LibraryFileDeletion gone = DeleteLibraryFile(f.s, kKindVehicle, "\\VEHICLE", "nothing.veh");
    EXPECT_FALSE(gone.removed);
    // The path is filled in even though nothing was removed, so that the caller can name the file
    // in its message.
    EXPECT_EQ(gone.path, f.path("VEHICLE/nothing.veh"));
    EXPECT_FALSE(gone.error.empty());
}

// A file or folder command that fails names what it failed on and gives the
// reason by the system's error number, in the program's words.
TEST(TestBrowser, AFailedFileOrFolderCommandNamesItAndTheReason)
{
    LibraryFixture f;
    f.d.autoOk = true;   // the messages are expected
    const std::string missing = SystemErrorText(ENOENT);
    const LibraryFileDeletion gone = DeleteLibraryFile(f.s, kKindVehicle, "\\VEHICLE", "nothing.veh");
    EXPECT_EQ(gone.error, missing);
    const LibraryFileDeletion goneTest = DeleteLibraryFile(f.s, kKindTest, "My-Tests", "nothing.cfg");
    EXPECT_EQ(goneTest.error, missing);

    // The two commands name different paths: a failed copy gives the folder it was making, a
    // failed rename the folder it could not find. The lead line of the rename also contains the
    // old name.
    const struct {
        const char* what;
        std::function<bool(std::string&)> command;
        std::string lead, path;
    } cases[] = {
        {"copy", [&](std::string& n) { return CopyCustomerFolder(f.s, f.d, "Gone", n); },
         "Error encountered making Copy of Customer:", f.path("zlgdata/Other")},
        {"rename", [&](std::string& n) { return RenameCustomerFolder(f.s, f.d, "Gone", n); },
         "Error encountered renaming Gone:", f.path("zlgdata/Gone")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.d.shown.clear();
        // Set anew for each command because it is passed by reference and a command may change it.
        std::string name = "Other";
        EXPECT_FALSE(c.command(name));
        ASSERT_EQ(f.d.shown.size(), 1u);
        EXPECT_EQ(f.d.shown[0].text, FileFailureText(c.lead, c.path, missing));
        // A failed command must leave no half-made folder behind, or the next try with that name
        // would be refused as already existing.
        EXPECT_FALSE(f.exists("zlgdata/Other"));
    }
}

TEST(TestBrowser, SaveFolderIsMadeAndTheSavedFileBecomesCurrent)
{
    LibraryFixture f;
    std::string error;
    // Returns the folder to save into, or an empty string with the reason in error. Only a test
    // uses the given name; a vehicle goes to its fixed folder and the name is ignored.
    EXPECT_EQ(MakeSaveFolder(f.s, kKindTest, "New Shop", error), f.path("zlgdata/New Shop"));
    EXPECT_TRUE(fs::is_directory(f.path("zlgdata/New Shop")));
    EXPECT_EQ(MakeSaveFolder(f.s, kKindVehicle, "ignored", error), f.path("VEHICLE"));
    // A file where the folder should be: nothing saved, and said why.
    test::writeFile(f.path("zlgdata/Blocked"), "x");
    EXPECT_EQ(MakeSaveFolder(f.s, kKindTest, "Blocked", error), "");
    EXPECT_EQ(error, "The folder could not be made:\r\r    " + f.path("zlgdata/Blocked") +
                         "\r\rThe file has not been saved.");

    // The current test's name and folder are both taken from the full path. Saving an engine file
    // afterwards sets the engine name only and leaves the current test as it was.
    TakeSavedFile(f.s, kKindTest, f.path("zlgdata/New Shop/run7.cfg"));
    EXPECT_EQ(f.s.test.CurrentTestName, "run7.cfg");
    EXPECT_EQ(f.s.test.CurrentTestFolder, "New Shop");
    TakeSavedFile(f.s, kKindEngine, f.path("ENGINE/big.eng"));
    EXPECT_EQ(f.s.test.EngineFileName, "big.eng");
    EXPECT_EQ(f.s.test.CurrentTestName, "run7.cfg");
}

TEST(TestBrowser, NewFolderNamesStayOneFolderBelowTheLibrary)
{
    LibraryFixture f;
    f.d.autoOk = true;   // the messages are expected
    f.addShop();
    const auto before = LibraryFolders(f.s);
    struct Case { const char* name; const char* message; };
    // Separators are refused by character, but ".." has none and needs its own refusal, as does a
    // blank name. "shop" clashes with "Shop" because names are compared without regard to case.
    const Case cases[] = {
        {"..\\x", "Can not be used because it contains this character"},
        {"../x", "Can not be used because it contains this character"},
        {"/tmp/x", "Can not be used because it contains this character"},
        {"..", "You have entered an invalid file name."},
        {"shop", "This Customer Name already exists."},
        {"My-Tests", "This Customer Name already exists."},
        {"  ", "You have entered an invalid file name."},
    };
    for (const Case& c : cases) {
        f.d.shown.clear();
        std::string name = c.name;
        EXPECT_FALSE(AddCustomerFolder(f.s, f.d, name)) << c.name;
        ASSERT_EQ(f.d.shown.size(), 1u) << c.name;
        EXPECT_NE(f.d.shown[0].text.find(c.message), std::string::npos) << f.d.shown[0].text;
    }
    // Copying must apply the same name rules as adding. The disk is checked as well as the folder
    // list, because "../x" would land beside zlgdata, where the list would not show it.
    std::string copy = "..";
    EXPECT_FALSE(CopyCustomerFolder(f.s, f.d, "Shop", copy));
    EXPECT_EQ(LibraryFolders(f.s), before);
    EXPECT_FALSE(fs::exists(f.path("x")));
    EXPECT_FALSE(fs::exists(f.path("zlgdata/x")));

    // A copy never lands on an existing folder; a good name is made.
    f.d.shown.clear();
    std::string name = "Copy of Shop";
    ASSERT_TRUE(CopyCustomerFolder(f.s, f.d, "Shop", name));
    EXPECT_TRUE(f.exists("zlgdata/Copy of Shop/bravo.dat"));
    EXPECT_EQ(f.d.texts().back(), "Copy of Shop Added to end of list.");
}

// A folder name typed in an input box (the program's text: Windows-1252
// letters, characters beyond it as UTF-8) names the folder as the file
// system spells it, whole: made, copied or renamed to.
TEST(TestBrowser, TypedFolderNamesKeepEveryCharacter)
{
    LibraryFixture f;
    f.d.autoOk = true;   // the messages are expected
    f.addShop();
    std::string made = "K\u00FCnde \u2713";   // as the file system spells it (InputName)
    ASSERT_TRUE(AddCustomerFolder(f.s, f.d, made));
    EXPECT_TRUE(f.exists("zlgdata/K\u00FCnde \u2713"));
    EXPECT_EQ(made, "K\u00FCnde \u2713");
    // Message texts are in Windows-1252, so the text is converted before it is compared with the
    // UTF-8 literal. The name itself stays in UTF-8.
    EXPECT_EQ(cp1252ToUtf8(f.d.texts().back()), "K\u00FCnde \u2713 Added to end of list.");   // as a message shows it
    std::string copied = "Kopie \u65E5\u672C";
    ASSERT_TRUE(CopyCustomerFolder(f.s, f.d, "Shop", copied));
    EXPECT_TRUE(f.exists("zlgdata/Kopie \u65E5\u672C/bravo.dat"));
    std::string renamed = "Gar\u00E4ge";
    ASSERT_TRUE(RenameCustomerFolder(f.s, f.d, "Shop", renamed));
    EXPECT_TRUE(f.exists("zlgdata/Gar\u00E4ge/bravo.dat"));
}

TEST(TestBrowser, RenamingTheCurrentTestsFolderMovesTheCurrentTest)
{
    LibraryFixture f;
    f.d.autoOk = true;   // the messages are expected
    f.addShop();
    // Makes a test of the folder current before the rename. Its folder, full path and the
    // browser's selected folder must all follow, or a later save would go to a path that no longer
    // exists.
    f.openCurrent("Shop\\bravo.cfg");
    std::string name = "Garage";
    ASSERT_TRUE(RenameCustomerFolder(f.s, f.d, "Shop", name));
    EXPECT_EQ(f.s.test.CurrentTestFolder, "Garage");
    EXPECT_EQ(f.s.test.CurrentTestPath, f.path("zlgdata/Garage/bravo.cfg"));
    EXPECT_EQ(f.s.browse.SelectedTestFolder, "Garage");
    EXPECT_EQ(f.d.texts().back(), "Shop Renamed as Garage and added to end of list.");
    // The test still opens and saves under its new path.
    f.openCurrent("Garage\\bravo.cfg");
    EXPECT_EQ(f.s.files.FileOpFailed, 0);

    // The protected folders are recognised in any case, and the message repeats the name as it was
    // passed in. Nothing is renamed, so "Other" never appears.
    for (const char* fixed : {"EXAMPLES", "my-tests"}) {
        f.d.shown.clear();
        std::string to = "Other";
        EXPECT_FALSE(RenameCustomerFolder(f.s, f.d, fixed, to));
        EXPECT_EQ(f.d.texts().at(0), std::string("You can not rename the Customer called ") + fixed + ".");
    }
    EXPECT_FALSE(f.exists("zlgdata/Other"));
}

TEST(TestBrowser, DeletingAFolderAsksTwiceWithTheCountOfEveryTest)
{
    LibraryFixture f;
    f.d.autoOk = true;   // the messages are expected
    f.addShop();
    // Answers are queued before the call, one for each question. The count of 4 comes from the
    // caller and must appear in both questions.
    f.d.answer(MsgAnswer::Yes);
    f.d.answer(MsgAnswer::Yes);
    ASSERT_TRUE(DeleteCustomerFolder(f.s, f.d, "Shop", 4));
    EXPECT_EQ(f.d.shown[0].title, "Delete Shop");
    EXPECT_NE(f.d.shown[0].text.find("containing  4 tests ?"), std::string::npos);
    EXPECT_NE(f.d.shown[1].text.find("delete ALL 4 TESTS"), std::string::npos);
    EXPECT_EQ(f.d.texts().back(), "Shop Deleted.");
    EXPECT_FALSE(f.exists("zlgdata/Shop"));

    // A folder the user may not remove (its library folder read-only, as
    // an unprivileged user): said with the folder and the reason, never
    // "Deleted", and it stays.
    f.addShop();
    // Opens the way down to the folder for other users first. Without search permission on a
    // parent, the child would fail before reaching the deletion that is being tested.
    for (const std::string& p : {f.home.path(), f.path("zlgdata"), f.path("zlgdata/Shop")})
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    // Removing a folder needs write permission on its parent, so it is taken from zlgdata and not
    // from Shop.
    fs::permissions(f.path("zlgdata"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    f.d.shown.clear();
    f.d.answer(MsgAnswer::Yes);
    f.d.answer(MsgAnswer::Yes);
    // The child has its own copy of the fixture, so what it finds comes back only as an exit
    // value: 0 when the deletion failed and the message held the lead, the path and the reason.
    const int refused = test::RunUnprivileged([&] {
        const bool deleted = DeleteCustomerFolder(f.s, f.d, "Shop", 4);
        const std::string said = f.d.texts().empty() ? "" : f.d.texts().back();
        return !deleted && said.find("Error encountered deleting Shop:") == 0 &&
                       said.find(f.path("zlgdata/Shop")) != std::string::npos &&
                       said.find(SystemErrorText(EACCES)) != std::string::npos
                   ? 0
                   : 1;
    });
    // Write permission is given back so that the library can be changed and cleared away again.
    fs::permissions(f.path("zlgdata"), fs::perms::owner_write, fs::perm_options::add);
    f.d.dropUnusedAnswers();   // the questions were answered in the child
    EXPECT_EQ(refused, 0) << "the refused deletion was said as done or named nothing";
    EXPECT_TRUE(f.exists("zlgdata/Shop"));

    f.d.shown.clear();
    // This refusal spells the name "Examples" however it was passed in, and it comes before any
    // question, so no answers are queued.
    EXPECT_FALSE(DeleteCustomerFolder(f.s, f.d, "examples", 6));
    EXPECT_EQ(f.d.texts().at(0), "You can not delete the Customer called Examples.");
    EXPECT_FALSE(DeleteCustomerFolder(f.s, f.d, "EXAMPLES", 6));
    EXPECT_TRUE(f.exists("zlgdata/EXAMPLES"));
}

} // namespace
} // namespace zl
