#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "core/ProgramFolder.h"
#include "core/SystemError.h"
#include "support/FakeServices.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zl {
namespace {

using test::TempFolder;
using test::readFile;
using test::writeFile;
namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProgramFolder, FromTheEnvironment)
{
    {
        EnvVar a("ZEPHLOG_HOME", "/data/zl/"), b("XDG_DATA_HOME", "/xdg"), c("HOME", "/home/u");
        EXPECT_EQ(programFolderFromEnvironment(), "/data/zl");
    }
    {
        EnvVar a("ZEPHLOG_HOME", ""), b("XDG_DATA_HOME", "/xdg"), c("HOME", "/home/u");
        EXPECT_EQ(programFolderFromEnvironment(), "/xdg/zephlog");
    }
    {
        // A relative XDG_DATA_HOME is not valid and is passed over.
        EnvVar a("ZEPHLOG_HOME", nullptr), b("XDG_DATA_HOME", "rel"), c("HOME", "/home/u");
        EXPECT_EQ(programFolderFromEnvironment(), "/home/u/.local/share/zephlog");
    }
    {
        // A relative ZEPHLOG_HOME is taken from the working directory, once.
        EnvVar a("ZEPHLOG_HOME", "./rel/zl/"), b("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(programFolderFromEnvironment(), (fs::current_path() / "rel/zl").string());
    }
}

TEST(AtomicFile, StaleTemporaryFilesAreRemoved)
{
    TempFolder home;
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    const char* const stale[] = {".ZGConFig.KVO.a1b2c3.tmp", ".1 Inertia Dyno - 3 Pulls.cfg.zz9x0q.tmp"};
    const char* const kept[] = {".notes.tmp", "ZGConFig.KVO.a1b2c3.tmp", ".x.ABCDEF.tmp", "run1.cfg"};
    for (const char* name : stale) {
        writeFile(home.file(name), "half a file");
        fs::last_write_time(home.file(name), old);
    }
    for (const char* name : kept) {
        writeFile(home.file(name), "x");
        fs::last_write_time(home.file(name), old);
    }
    // One a writer holds now, however old; one a killed write left a moment
    // ago (no writer holds it).
    std::string writing;
    const int fd = createTemporaryBeside(home.file("pref"), writing);
    ASSERT_GE(fd, 0);
    fs::last_write_time(writing, old);
    writeFile(home.file(".pref2.k1l2d3.tmp"), "cut short a second ago");
    EXPECT_EQ(removeStaleTemporaryFiles(home.path()), 3);
    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(home.file(name))) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(home.file(name))) << name;
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_FALSE(fs::exists(home.file(".pref2.k1l2d3.tmp")));

    // Below a folder: every folder under it, but no folder behind a link
    // (it may be anyone's), and no subfolder by the one-folder sweep.
    TempFolder elsewhere;
    fs::create_directories(home.file("zlgdata/My-Tests/deep"));
    fs::create_directory_symlink(elsewhere.path(), home.file("zlgdata/linked"));
    const std::string below[] = {home.file("zlgdata/.a.cfg.q1w2e3.tmp"), home.file("zlgdata/My-Tests/deep/.b.dat.r4t5y6.tmp")};
    const std::string behindLink = elsewhere.file(".c.lap.u7i8o9.tmp");
    for (const std::string& path : {below[0], below[1], behindLink}) {
        writeFile(path, "half");
        fs::last_write_time(path, old);
    }
    EXPECT_EQ(removeStaleTemporaryFiles(home.path()), 0);
    EXPECT_EQ(removeStaleTemporaryFilesBelow(home.path()), 2);
    for (const std::string& path : below)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(behindLink));
    EXPECT_TRUE(fs::exists(writing));
    ::close(fd);
}

class ProgramPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home.file("zlgdata/EXAMPLES"));
        fs::create_directories(home.file("TEXT"));
        fs::create_directories(home.file("ENGINE"));
        writeFile(home.file("zlgdata/EXAMPLES/Demo.CFG"), "x");
        writeFile(home.file("TEXT/Warning.txt"), "x");
        writeFile(home.file("ZGConFig.KVO"), "x");
    }
    std::string at(const std::string& rel) const { return home.path() + "/" + rel; }
    TempFolder home;
};

TEST_F(ProgramPaths, ProgramPathsMatchNamesWithoutRegardToCase)
{
    const struct { const char* programPath; const char* native; } cases[] = {
        {"\\zlgdata\\examples", "zlgdata/EXAMPLES"},
        {"\\ZLGDATA\\Examples\\demo.cfg", "zlgdata/EXAMPLES/Demo.CFG"},
        {"text\\WARNING.TXT", "TEXT/Warning.txt"},
        {"/TEXT//warning.txt", "TEXT/Warning.txt"},
        {"\\zgconfig.kvo", "ZGConFig.KVO"},
        {"\\zlgdata\\My-Tests\\New.cfg", "zlgdata/My-Tests/New.cfg"},   // not there: kept as given
        {"\\zlgdata\\examples\\", "zlgdata/EXAMPLES/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveProgramPath(home.path(), c.programPath), at(c.native)) << c.programPath;
    EXPECT_EQ(resolveProgramPath(home.path(), ""), home.path());
    EXPECT_EQ(resolveProgramPath(home.path() + "/", "\\TEXT"), at("TEXT"));
}

// Two tests whose names differ only in case are two tests: each one's
// companion files, asked for with the program's upper-case extensions, are
// its own, never its twin's.
TEST_F(ProgramPaths, ATestsFilesAreItsOwnNotThoseOfItsTwinInOtherCase)
{
    for (const char* f : {"Twin Name.cfg", "Twin Name.dat", "Twin Name.lap", "TWIN NAME.cfg", "TWIN NAME.dat",
                          "TWIN NAME.lap"})
        writeFile(home.file(std::string("zlgdata/EXAMPLES/") + f), f);
    const struct { const char* programPath; const char* native; } cases[] = {
        {"\\zlgdata\\EXAMPLES\\Twin Name.DAT", "zlgdata/EXAMPLES/Twin Name.dat"},
        {"\\zlgdata\\EXAMPLES\\Twin Name.LAP", "zlgdata/EXAMPLES/Twin Name.lap"},
        {"\\zlgdata\\EXAMPLES\\TWIN NAME.DAT", "zlgdata/EXAMPLES/TWIN NAME.dat"},
        {"\\zlgdata\\EXAMPLES\\TWIN NAME.LAP", "zlgdata/EXAMPLES/TWIN NAME.lap"},
        {"\\zlgdata\\EXAMPLES\\Twin Name.cfg", "zlgdata/EXAMPLES/Twin Name.cfg"},
        {"\\zlgdata\\examples\\twin name.dat", "zlgdata/EXAMPLES/Twin Name.dat"},
        {"\\zlgdata\\examples\\TWIN NAMe.dat", "zlgdata/EXAMPLES/TWIN NAME.dat"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveProgramPath(home.path(), c.programPath), at(c.native)) << c.programPath;
        EXPECT_EQ(resolveStoredPath(home.path(), c.programPath), at(c.native)) << c.programPath;
    }
}

// A clock a day ahead: every folder of a test counts as long unchanged.
int64_t aDayLater() { return std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count() + 86400; }

// Names not on the disk as spelled (a test's files asked for with the
// program's upper-case extensions, files that are not there) are looked for
// in a folder read once, and found as the folder read each time finds them.
TEST_F(ProgramPaths, AFolderIsReadOnceWhileItStaysAsItWas)
{
    for (const char* f : {"Twin Name.cfg", "Twin Name.dat", "TWIN NAME.dat"})
        writeFile(home.file(std::string("zlgdata/EXAMPLES/") + f), f);
    FolderListings listings(aDayLater);
    const char* asked[] = {"\\zlgdata\\EXAMPLES\\Twin Name.DAT", "\\zlgdata\\EXAMPLES\\TWIN NAME.DAT",
                           "\\zlgdata\\EXAMPLES\\Twin Name.LAP", "\\zlgdata\\examples\\twin name.CFG",
                           "\\Halvex.txt", "\\KestrodyneCert.kvo", "\\zgconfig.kvo", "\\Engine\\x.eng"};
    for (int round = 0; round < 3; ++round)
        for (const char* p : asked) {
            EXPECT_EQ(resolveProgramPath(home.path(), p, &listings), resolveProgramPath(home.path(), p)) << p;
            EXPECT_EQ(resolveStoredPath(home.path(), p, &listings), resolveStoredPath(home.path(), p)) << p;
        }
    // The program folder, zlgdata, EXAMPLES and ENGINE, once each.
    EXPECT_EQ(listings.reads(), 4u);
}

// What the program writes, renames or removes in a folder already read is
// seen at the next look: at once in a folder that changed a moment ago (the
// start of a new program folder), and in one long unchanged whenever the
// file system gives the change a time of its own.
TEST_F(ProgramPaths, AFolderReadIsReadAgainOnceItChanged)
{
    const std::string examples = at("zlgdata/EXAMPLES");
    auto changedAt = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(examples.c_str(), &st), 0);
        return std::pair(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    };
    for (const bool longUnchanged : {false, true}) {
        SCOPED_TRACE(longUnchanged ? "long unchanged" : "changed a moment ago");
        fs::remove_all(examples);
        fs::create_directories(examples);
        writeFile(examples + "/Demo.CFG", "x");
        FolderListings listings(longUnchanged ? aDayLater : nullptr);
        auto look = [&](const char* name) {
            return resolveProgramPath(home.path(), std::string("\\zlgdata\\EXAMPLES\\") + name, &listings);
        };
        const struct {
            const char* step;
            std::function<void()> change;
            const char* asked;
            const char* found;
        } steps[] = {
            {"before", [] {}, "LATE.CFG", "LATE.CFG"},
            {"written", [&] { ASSERT_TRUE(writeFileAtomic(examples + "/Late.cfg", "x")); }, "LATE.CFG", "Late.cfg"},
            {"renamed", [&] { fs::rename(examples + "/Late.cfg", examples + "/Later.Cfg"); }, "LATER.CFG", "Later.Cfg"},
            {"renamed away", [] {}, "LATE.CFG", "LATE.CFG"},
            {"removed", [&] { fs::remove(examples + "/Demo.CFG"); }, "demo.cfg", "demo.cfg"},
            {"written again", [&] { writeFile(examples + "/DEMO.cfg", "x"); }, "demo.cfg", "DEMO.cfg"},
        };
        for (const auto& st : steps) {
            const auto before = changedAt();
            st.change();
            // A file system whose clock gave the change the time the folder
            // had already is left to the moment's rule above.
            if (longUnchanged && std::string(st.step) != "before" && std::string(st.step) != "renamed away" &&
                changedAt() == before)
                continue;
            EXPECT_EQ(look(st.asked), examples + "/" + st.found) << st.step;
        }
        EXPECT_GE(listings.reads(), 1u);
    }
}

TEST_F(ProgramPaths, StoredPaths)
{
    const struct { const char* stored; const char* native; } cases[] = {
        {"C:\\Zephlog\\zlgdata\\Examples\\DEMO.cfg", "zlgdata/EXAMPLES/Demo.CFG"},
        {"d:/old/ZLGDATA/x/a.cfg", "zlgdata/x/a.cfg"},
        {"C:\\Program Files\\Zephlog\\engine\\E1.eng", "ENGINE/E1.eng"},
        {"C:\\Users\\engine\\zlgdata\\a.cfg", "zlgdata/a.cfg"},   // zlgdata wins
        {"\\ZGCURDAT.KVO", "ZGCURDAT.KVO"},
        {"\\zgconfig.kvo", "ZGConFig.KVO"},
        {"zlgdata\\examples", "zlgdata/EXAMPLES"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveStoredPath(home.path(), c.stored), at(c.native)) << c.stored;

    EXPECT_EQ(resolveStoredPath(home.path(), ""), "");
    // Any other drive path names a drive, never a place from the root.
    for (const char* onADrive : {"C:\\Users\\x\\a.cfg", "A:\\1 Inertia Dyno - 3 Pulls.cfg", "a:\\", "E:name.cfg"})
        EXPECT_EQ(resolveStoredPath(home.path(), onADrive), "") << onADrive;
    // Native absolute paths stay as they are; a missing one is matched
    // without regard to case.
    EXPECT_EQ(resolveStoredPath(home.path(), "/no/such/place.cfg"), "/no/such/place.cfg");
    EXPECT_EQ(resolveStoredPath(home.path(), at("zlgdata/EXAMPLES")), at("zlgdata/EXAMPLES"));
    EXPECT_EQ(resolveStoredPath(home.path(), at("ZLGDATA/examples/demo.cfg")), at("zlgdata/EXAMPLES/Demo.CFG"));
}

// A test's path lines and the History Log store a path inside the program
// folder relative to it; read back, it is this folder's, and so is an old
// full path into the test folder of another program folder.
TEST_F(ProgramPaths, PathsInsideTheProgramFolderAreStoredRelativeToIt)
{
    const struct { std::string path, stored; } written[] = {
        {at("zlgdata/EXAMPLES/Demo.CFG"), "\\zlgdata\\EXAMPLES\\Demo.CFG"},
        {at("VEHICLE/Untitled"), "\\VEHICLE\\Untitled"},
        {at("zlgdata/My-Tests/../Shop/a.cfg"), "\\zlgdata\\Shop\\a.cfg"},
        {"/media/stick/run1.cfg", "/media/stick/run1.cfg"},              // outside: as it is
        {home.path() + "-old/zlgdata/a.cfg", home.path() + "-old/zlgdata/a.cfg"},
        {"C:\\Zephlog\\zlgdata\\a.cfg", "C:\\Zephlog\\zlgdata\\a.cfg"},
        {"\\zlgdata\\EXAMPLES\\Demo.CFG", "\\zlgdata\\EXAMPLES\\Demo.CFG"},
        {"", ""},
    };
    for (const auto& c : written)
        EXPECT_EQ(StoredPathOf(home.path(), c.path), c.stored) << c.path;

    const struct { std::string stored, native; } read[] = {
        {"\\zlgdata\\examples\\demo.cfg", at("zlgdata/EXAMPLES/Demo.CFG")},
        {at("zlgdata/EXAMPLES/Demo.CFG"), at("zlgdata/EXAMPLES/Demo.CFG")},
        {"/srv/old-zephlog/ZLGDATA/Examples/DEMO.cfg", at("zlgdata/EXAMPLES/Demo.CFG")},   // another program folder
        {"/home/dyno/Desktop/run1.cfg", "/home/dyno/Desktop/run1.cfg"},                    // no test folder: kept
        {"/home/dyno/ENGINE/run1.cfg", "/home/dyno/ENGINE/run1.cfg"},                      // tests only by zlgdata
        {"C:\\Zephlog\\zlgdata\\a.cfg", "C:\\Zephlog\\zlgdata\\a.cfg"},                    // older drive paths: as they were
        // A path that climbs back out of the other folder's tests leads
        // nowhere into this folder: it is read as the path it names.
        {"/srv/old-zephlog/zlgdata/../../../etc/run1.cfg", "/etc/run1.cfg"},
        {"", ""},
    };
    for (const auto& c : read)
        EXPECT_EQ(ReadStoredPath(home.path(), c.stored), c.native) << c.stored;
}

TEST_F(ProgramPaths, FirstMatchingFileInSortedOrder)
{
    const std::string ex = at("zlgdata/EXAMPLES");
    writeFile(ex + "/b.cfg", "x");
    writeFile(ex + "/a.dat", "x");
    writeFile(ex + "/C.cfg", "x");
    fs::create_directory(ex + "/A.cfg");   // a folder is no file
    EXPECT_EQ(firstMatchingFile(ex, "*.cfg"), ex + "/b.cfg");
    EXPECT_EQ(firstMatchingFile(ex, "*.CFG"), ex + "/b.cfg");
    EXPECT_EQ(firstMatchingFile(ex, "c*"), ex + "/C.cfg");
    EXPECT_EQ(firstMatchingFile(ex, "?.dat"), ex + "/a.dat");
    EXPECT_EQ(firstMatchingFile(ex, "*.lap"), "");
    EXPECT_EQ(firstMatchingFile(at("missing"), "*.cfg"), "");
    writeFile(ex + "/.cfg", "x");
    EXPECT_EQ(firstMatchingFile(ex, "*.cfg"), ex + "/.cfg");
}

TEST_F(ProgramPaths, StarDotStarListsFilesWithoutAnExtensionToo)
{
    const std::string engines = at("ENGINE");
    writeFile(engines + "/Big Block", "x");
    writeFile(engines + "/small.eng", "x");
    EXPECT_EQ(matchingFiles(engines, "*.*"), (std::vector<std::string>{"Big Block", "small.eng"}));
    EXPECT_EQ(matchingFiles(engines, "big*.*"), (std::vector<std::string>{"Big Block"}));
    EXPECT_EQ(matchingFiles(engines, "*.eng"), (std::vector<std::string>{"small.eng"}));
}

// '*' and '?' go over characters and letters match as UCase changes them:
// a name on the disk in UTF-8 (or the Windows-1252 bytes of an older
// installation) and a typed pattern in the program's text.
TEST_F(ProgramPaths, WildcardsMatchCharacterByCharacter)
{
    const std::string ex = at("zlgdata/EXAMPLES");
    for (const char* name : {"Gr\u00FC\u00DFe.CFG", "\u65E5\u672C.cfg", "\u03A9mega.cfg", "M\xFCller.cfg", "Ab.cfg"})
        writeFile(ex + "/" + name, "x");
    const struct { std::string pattern; std::vector<std::string> found; } cases[] = {
        {utf8ToCp1252("GR\u00DC*"), {"Gr\u00FC\u00DFe.CFG"}},
        {utf8ToCp1252("gr\u00FC?e.cfg"), {"Gr\u00FC\u00DFe.CFG"}},
        {"gr??e.cfg", {"Gr\u00FC\u00DFe.CFG"}},
        {"gr????e.cfg", {}},
        {"??.cfg", {"Ab.cfg", "\u65E5\u672C.cfg"}},
        {"\u03C9*", {"\u03A9mega.cfg"}},
        {utf8ToCp1252("M\u00DCLLER.*"), {"M\xFCller.cfg"}},
        {"m?ller.cfg", {"M\xFCller.cfg"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchingFiles(ex, c.pattern), c.found) << c.pattern;
}

// A name from outside (a backup set, an older installation, a card, a name
// read from a file) becomes a path inside its folder, or nothing.
TEST_F(ProgramPaths, NamesFromOutsideStayInsideTheirFolder)
{
    const std::string outside = home.file("outside");
    fs::create_directories(outside);
    fs::create_symlink(outside, home.file("zlgdata/Away"));
    fs::create_symlink(outside + "/x.cfg", home.file("zlgdata/EXAMPLES/away.cfg"));
    const std::string folder = home.file("zlgdata");
    const struct { std::string name; const char* inside; } cases[] = {
        {"examples\\demo.cfg", "zlgdata/EXAMPLES/Demo.CFG"},
        {"New Cust/run1.cfg", "zlgdata/New Cust/run1.cfg"},
        {"run 12:30.cfg", "zlgdata/run 12:30.cfg"},   // a colon inside a name is no drive
        {"..", nullptr},
        {"..\\outside\\r1.cfg", nullptr},
        {"EXAMPLES\\..\\..\\outside\\r1.cfg", nullptr},
        {"EXAMPLES/../x.cfg", nullptr},
        {".", nullptr},
        {".\\x.cfg", nullptr},
        {"", nullptr},
        {"a\\\\b", nullptr},
        {"C:\\tmp", nullptr},
        {"c:x.cfg", nullptr},
        {"Cust\\D:", nullptr},
        {"\\abs.cfg", nullptr},
        {"/abs.cfg", nullptr},
        {"Cust\\", nullptr},
        {std::string("x\0.cfg", 6), nullptr},
        {"Away\\x.cfg", nullptr},            // a link out of the folder
        {"EXAMPLES/away.cfg", nullptr},
    };
    for (const auto& c : cases) {
        const bool plain = c.inside != nullptr || c.name.rfind("Away", 0) == 0 || c.name == "EXAMPLES/away.cfg";
        EXPECT_EQ(IsNameInside(c.name), plain) << c.name;
        EXPECT_EQ(ResolveInside(folder, c.name), c.inside ? at(c.inside) : std::string()) << c.name;
    }
    // The folder itself may be a link, and may not exist yet.
    fs::create_symlink(folder, home.file("library"));
    EXPECT_EQ(ResolveInside(home.file("library"), "examples/demo.cfg"), home.file("library/EXAMPLES/Demo.CFG"));
    EXPECT_EQ(ResolveInside(home.file("none"), "a/b.cfg"), home.file("none/a/b.cfg"));
    EXPECT_EQ(ResolveInside("", "a.cfg"), "");
}

TEST(ProgramFolder, SeedCopiesMissingFilesAndNeverOverwrites)
{
    TempFolder shipped, home;
    fs::create_directories(shipped.file("TEXT"));
    fs::create_directories(shipped.file("zlgdata/EXAMPLES"));
    fs::create_directories(shipped.file("empty"));
    writeFile(shipped.file("TEXT/help0.txt"), "shipped help");
    writeFile(shipped.file("TEXT/new.txt"), "shipped new");
    writeFile(shipped.file("zlgdata/EXAMPLES/demo.cfg"), "shipped demo");
    writeFile(shipped.file("pref"), "shipped pref");

    const std::string target = home.file("zephlog");
    fs::create_directories(target + "/text");
    writeFile(target + "/text/HELP0.TXT", "user help");
    writeFile(target + "/pref", "user pref");

    std::string error;
    ASSERT_TRUE(seedProgramFolder(target, shipped.path(), &error)) << error;
    EXPECT_EQ(readFile(target + "/text/HELP0.TXT"), "user help");
    EXPECT_EQ(readFile(target + "/pref"), "user pref");
    EXPECT_EQ(readFile(target + "/text/new.txt"), "shipped new");
    EXPECT_EQ(readFile(target + "/zlgdata/EXAMPLES/demo.cfg"), "shipped demo");
    EXPECT_TRUE(fs::is_directory(target + "/empty"));
    EXPECT_FALSE(fs::exists(target + "/TEXT"));   // no second folder beside "text"

    // Seeding again changes nothing the user has edited.
    writeFile(target + "/zlgdata/EXAMPLES/demo.cfg", "edited");
    ASSERT_TRUE(seedProgramFolder(target, shipped.path(), &error)) << error;
    EXPECT_EQ(readFile(target + "/zlgdata/EXAMPLES/demo.cfg"), "edited");

    // A shipped file or folder the user removed comes back.
    fs::remove(target + "/text/new.txt");
    fs::remove_all(target + "/zlgdata");
    ASSERT_TRUE(seedProgramFolder(target, shipped.path(), &error)) << error;
    EXPECT_EQ(readFile(target + "/text/new.txt"), "shipped new");
    EXPECT_EQ(readFile(target + "/zlgdata/EXAMPLES/demo.cfg"), "shipped demo");

    // A folder the user keeps elsewhere behind a link is seeded through it;
    // a name the user holds as a file where a folder is shipped is kept, and
    // said.
    {
        TempFolder linked;
        const std::string elsewhere = linked.file("tests-elsewhere");
        fs::create_directories(elsewhere + "/EXAMPLES");
        fs::create_symlink(elsewhere, target + "/zlgdata-link");
        fs::remove_all(target + "/zlgdata");
        fs::rename(target + "/zlgdata-link", target + "/zlgdata");
        ASSERT_TRUE(seedProgramFolder(target, shipped.path(), &error)) << error;
        EXPECT_TRUE(fs::is_symlink(target + "/zlgdata"));
        EXPECT_EQ(readFile(elsewhere + "/EXAMPLES/demo.cfg"), "shipped demo");
        fs::remove(target + "/zlgdata");
        fs::remove_all(target + "/empty");
        writeFile(target + "/empty", "user's file");
        EXPECT_FALSE(seedProgramFolder(target, shipped.path(), &error));
        EXPECT_EQ(error, FileFailureText("This folder could not be made:", target + "/empty", SystemErrorText(ENOTDIR)));
        EXPECT_EQ(readFile(target + "/empty"), "user's file");
        EXPECT_EQ(readFile(target + "/zlgdata/EXAMPLES/demo.cfg"), "shipped demo");
        fs::remove(target + "/empty");
        fs::create_directories(target + "/empty");
    }

    // Shipped data that cannot be read is said, by its folder.
    EXPECT_FALSE(seedProgramFolder(target, shipped.file("missing"), &error));
    EXPECT_EQ(error, FileFailureText("This folder could not be read:", shipped.file("missing"), SystemErrorText(ENOENT)));

    // A new installation: a folder missing, empty, or holding only the maps
    // a user prepares for the first start.
    const struct { std::vector<const char*> there; bool fresh; } firstStarts[] = {
        {{}, true},
        {{"DriveMap.txt"}, true},
        {{"COMPORTS.TXT", "drivemap.txt"}, true},
        {{"pref"}, false},
        {{"sub/DriveMap.txt"}, false},
    };
    for (const auto& c : firstStarts) {
        TempFolder folder;
        for (const char* name : c.there) {
            fs::create_directories(fs::path(folder.file(name)).parent_path());
            writeFile(folder.file(name), "x");
        }
        bool fresh = !c.fresh;
        ASSERT_TRUE(seedProgramFolder(folder.path(), shipped.path(), &error, &fresh)) << error;
        EXPECT_EQ(fresh, c.fresh) << ::testing::PrintToString(c.there);
    }
    bool fresh = false;
    ASSERT_TRUE(seedProgramFolder(home.file("new/zephlog"), shipped.path(), &error, &fresh));
    EXPECT_TRUE(fresh);

    EXPECT_FALSE(seedProgramFolder(target, shipped.file("absent"), &error));
    EXPECT_FALSE(error.empty());
    writeFile(home.file("plainfile"), "x");
    EXPECT_FALSE(seedProgramFolder(home.file("plainfile/sub"), shipped.path(), &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace zl
