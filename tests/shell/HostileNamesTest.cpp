// Names from outside the program that would lead out of the program folder:
// a backup set restored one file at a time and whole, an older installation
// imported whole, and a test taken in from the external drive. Each hostile
// name is refused with a message that names it, the rest goes on, and
// nothing appears outside the program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "library/Backup.h"
#include "library/MediaCopy.h"
#include "library/PathHelpers.h"
#include "library/Restore.h"
#include "library/SpecFile.h"
#include "shell/ExternalDrive.h"
#include "shell/ProgramImport.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::readFile;
using test::sourcePath;
using test::TempFolder;
using test::writeFile;

constexpr MsgAnswer Yes = MsgAnswer::Yes;
constexpr MsgAnswer No = MsgAnswer::No;

const std::string kOutsideNote = ": its name points outside the program folder";

// An entry of a set's library folder ("ZLG37-Backup" or "ZLGDATA"): '/'
// separates folders on the disk, every other character is part of a name.
struct Hostile {
    std::string entry;
    const char* what;
    bool named;   // refused with a message that names it (links and folders
                  // the set has no place for are passed over, and named in
                  // the end message)
};

const Hostile kHostile[] = {
    {"My-Tests/..\\..\\..\\..\\outside\\f1.cfg", "a file climbing with ..\\", true},
    {"..\\..\\..\\outside/f2.cfg", "a folder climbing with ..\\", true},
    {"C:\\outside/f3.cfg", "a folder named as a drive", true},
    {"My-Tests/C:\\f4.cfg", "a file named as on a drive", true},
    {"My-Tests/\\f5.cfg", "a file named from the root", true},
    {"My-Tests/.\\..\\f6.cfg", "a file named with . and ..", true},
    {"Away/f7.cfg", "a folder that is a link out of the program folder", true},
    {"My-Tests/dir.cfg/f8.cfg", "a folder named like a file", false},
    {"@Linked", "a link on the media to a folder outside", false},
};

// The good files of every set.
const std::map<std::string, std::string> kGood = {
    {"My-Tests/good.cfg", "good spec"}, {"My-Tests/good.dat", "good data"}, {"Other/o.cfg", "other spec"}};

// top/outside: where the names climb to; top/p/prog: the program folder;
// top/p/ZLG20: an older installation; top/stick: the media in drive E.
struct Folders {
    TempFolder top;
    std::string outside = top.file("outside");
    std::string prog = top.file("p/prog");
    std::string older = top.file("p/ZLG20");
    std::string stick = top.file("stick");
    test::FakeServices fake;
    test::FakeDialogs& d = fake.dialogs;
    ProgramState s;
    FileCopier copier;
    BackupFrame frame;

    Folders()
    {
        for (const auto& f : {outside, prog, stick})
            fs::create_directories(f);
        writeFile(outside + "/secret.cfg", "not to be taken");
        fs::create_directories(prog + "/zlgdata");
        fs::create_directory_symlink(outside, prog + "/zlgdata/Away");
        s.programFolder = prog;
        s.layout = dynoEditionSpecLayout();
        s.files.ExternalDriveRoot = "E:\\";
        Volume c, e;
        c.letter = 'C';
        c.mountFolder = top.path();
        e.letter = 'E';
        e.mountFolder = stick;
        fake.drives.drives = {c, e};
        // The refusals and the end messages need no answer; the questions
        // are answered by their titles, and each file dialog by the next
        // of `picks` (cancelled when there is none).
        d.autoOk = true;
        d.onShow = [this](const test::ShownDialog& x) {
            if (x.kind == "open") {
                if (picks.empty()) {
                    d.answerCancel();
                } else {
                    d.answerText(picks.front());
                    picks.erase(picks.begin());
                }
            } else if (const auto it = byTitle.find(x.title); it != byTitle.end()) {
                d.answer(it->second);
            }
        };
    }
    std::map<std::string, MsgAnswer> byTitle = {
        {"Continue with Restore Process?", Yes}, {"Restore Backup Copies of Zephlog Analyzer Files?", Yes},
        {"Continue?", Yes}, {"Restore All Program Settings?", No}, {"Restore Another?", Yes},
        {"Copy Files from Zephlog Analyzer?", Yes}, {"Copy Additional Files?", No}};
    std::vector<std::string> picks;
    // The hostile entries and the good files in `library` ('@': a link to
    // the folder outside).
    void makeSet(const std::string& library) const
    {
        for (const Hostile& h : kHostile) {
            if (h.entry[0] == '@') {
                fs::create_directory_symlink(outside, library + "/" + h.entry.substr(1));
                continue;
            }
            const fs::path path = library + "/" + h.entry;
            fs::create_directories(path.parent_path());
            if (h.entry.find("dir.cfg") != std::string::npos)
                fs::create_directories(path);   // the folder, with nothing in it
            else
                writeFile(path.string(), "hostile");
        }
        for (const auto& [name, bytes] : kGood) {
            fs::create_directories(fs::path(library + "/" + name).parent_path());
            writeFile(library + "/" + name, bytes);
        }
    }
    // Every file below `top` but in the program folder, on the media and in
    // the older installation.
    std::vector<std::string> filesElsewhere() const
    {
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(top.path()); it != fs::recursive_directory_iterator(); ++it) {
            const std::string p = it->path().string();
            if (p.rfind(prog + "/", 0) == 0 || p.rfind(stick + "/", 0) == 0 || p.rfind(older + "/", 0) == 0)
                continue;
            if (!it->is_directory() || it->is_symlink())
                found.push_back(p);
        }
        return found;
    }
    // The refusals shown, each naming its entry.
    std::vector<std::string> refusals(const std::string& verb) const
    {
        std::vector<std::string> out;
        for (const auto& x : d.shown)
            if (x.text.size() > kOutsideNote.size() &&
                x.text.compare(x.text.size() - kOutsideNote.size(), kOutsideNote.size(), kOutsideNote) == 0)
                out.push_back(x.text);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](const std::string& t) {
            return t.find(" was not " + verb + kOutsideNote) != std::string::npos;
        }));
        return out;
    }
    static bool names(const std::vector<std::string>& refusals, const std::string& entry)
    {
        // The message names the entry as it is on the disk ('\' between
        // folders of a backup set, '/' in a path of this system).
        return std::any_of(refusals.begin(), refusals.end(), [&](const std::string& t) {
            return t.find(entry) != std::string::npos;
        });
    }
};

TEST(HostileNames, RestoreAllRefusesEachAndRestoresTheRest)
{
    Folders f;
    writeFile(f.stick + "/ZLGBK1", "ZLG Backup Count\r\n");
    f.makeSet(f.stick + "/ZLG37-Backup");
    Restore(f.s, f.fake.services, f.frame, f.copier, 0);

    EXPECT_EQ(f.filesElsewhere(), std::vector<std::string>{f.outside + "/secret.cfg"});
    for (const auto& [name, bytes] : kGood)
        EXPECT_EQ(readFile(f.prog + "/zlgdata/" + name), bytes) << name;
    const auto refusals = f.refusals("restored");
    int named = 0;
    for (const Hostile& h : kHostile) {
        if (!h.named)
            continue;
        ++named;
        EXPECT_TRUE(Folders::names(refusals, "E:\\ZLG37-Backup\\" + Replace(h.entry, "/", "\\"))
                    || Folders::names(refusals, "E:\\ZLG37-Backup\\" + h.entry.substr(0, h.entry.find('/'))))
            << h.what << "\n" << ::testing::PrintToString(refusals);
    }
    EXPECT_EQ(static_cast<int>(refusals.size()), named);
    const auto texts = f.d.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "3 Files restored from E:\r\r" + std::to_string(named)
                            + " files or folders were not restored: their names point outside the program folder."
                            + "\r\r2 entries were not restored: a backup holds only the files directly inside its "
                              "folders, not folders, links or other entries:\r    "
                            + f.stick + "/ZLG37-Backup/Linked\r    " + f.stick + "/ZLG37-Backup/My-Tests/dir.cfg"),
              texts.end())
        << ::testing::PrintToString(texts);
}

TEST(HostileNames, RestoreOneRefusesEachPickAndRestoresAGoodOne)
{
    Folders f;
    writeFile(f.stick + "/ZLGBK1", "ZLG Backup Count\r\n");
    const std::string set = f.stick + "/ZLG37-Backup";
    f.makeSet(set);
    writeFile(f.stick + "/x.cfg", "in the media's root");
    fs::create_symlink(f.outside + "/secret.cfg", set + "/My-Tests/link.cfg");
    const struct {
        std::string picked;
        bool named;
    } picks[] = {
        {set + "/My-Tests/..\\..\\..\\..\\outside\\f1.cfg", true},
        {set + "/..\\..\\..\\outside/f2.cfg", true},
        {set + "/C:\\outside/f3.cfg", true},
        {set + "/My-Tests/\\f5.cfg", true},
        {set + "/Away/f7.cfg", true},
        {set + "/My-Tests/good.cfg\0/../../x.cfg"s, true},   // a name with a NUL byte
        {set + "/My-Tests/../../x.cfg", false},   // "..": the media's root, no part of the set
        {set + "/My-Tests/./../../x.cfg", false},
        {set + "/My-Tests/link.cfg", false},       // a link to outside
        {set + "/My-Tests/dir.cfg", false},        // a folder named like a file
        {"/abs.cfg", false},
    };
    for (const auto& p : picks)
        f.picks.push_back(p.picked);
    f.picks.push_back(set + "/My-Tests/good.dat");
    Restore(f.s, f.fake.services, f.frame, f.copier, 1);

    EXPECT_EQ(f.filesElsewhere(), std::vector<std::string>{f.outside + "/secret.cfg"});
    EXPECT_EQ(readFile(f.prog + "/zlgdata/My-Tests/good.cfg"), "good spec");
    EXPECT_EQ(readFile(f.prog + "/zlgdata/My-Tests/good.dat"), "good data");
    EXPECT_FALSE(fs::exists(f.prog + "/x.cfg"));
    const auto refusals = f.refusals("restored");
    size_t named = 0;
    for (const auto& p : picks)
        if (p.named) {
            ++named;
            EXPECT_TRUE(Folders::names(refusals, p.picked)) << p.picked;
        }
    EXPECT_EQ(refusals.size(), named);
    EXPECT_EQ(f.d.texts().back(), "2 Files restored from E:\r\r6 files or folders were not restored: their names "
                                  "point outside the program folder.");
}

TEST(HostileNames, ImportAllRefusesEachAndCopiesTheRest)
{
    Folders f;
    f.makeSet(f.older + "/ZLGDATA");
    fs::create_directories(f.older + "/VEHICLE");
    writeFile(f.older + "/VEHICLE/..\\..\\..\\outside\\v.veh", "hostile");
    writeFile(f.older + "/VEHICLE/car.veh", "car");
    ImportAllCommand(f.s, f.fake.services, f.frame, f.copier, {});

    EXPECT_EQ(f.filesElsewhere(), std::vector<std::string>{f.outside + "/secret.cfg"});
    for (const auto& [name, bytes] : kGood)
        EXPECT_EQ(readFile(f.prog + "/zlgdata/" + name), bytes) << name;
    EXPECT_EQ(readFile(f.prog + "/VEHICLE/car.veh"), "car");
    const auto refusals = f.refusals("copied");
    int named = 1;
    EXPECT_TRUE(Folders::names(refusals, f.older + "/VEHICLE/..\\..\\..\\outside\\v.veh"));
    for (const Hostile& h : kHostile) {
        if (!h.named)
            continue;
        ++named;
        const std::string folder = h.entry.substr(0, h.entry.find('/'));
        EXPECT_TRUE(Folders::names(refusals, f.older + "/ZLGDATA/" + h.entry)
                    || Folders::names(refusals, f.older + "/ZLGDATA/" + folder))
            << h.what << "\n" << ::testing::PrintToString(refusals);
    }
    EXPECT_EQ(static_cast<int>(refusals.size()), named);
    // The link and the folder among the files are no names from outside:
    // they are passed over, and named as such.
    EXPECT_EQ(f.d.texts().back(), "Earlier Version files copied to this program.\r\r" + std::to_string(named)
                                      + " files or folders were not copied: their names point outside the program "
                                        "folder.\r\r2 entries were not copied: an import copies only the files "
                                        "directly inside its folders, not folders, links or other entries:\r    "
                                      + f.older + "/ZLGDATA/Linked\r    " + f.older + "/ZLGDATA/My-Tests/dir.cfg");
}

TEST(HostileNames, ATestFromTheExternalDriveIsRefusedByItsPathAndAGoodOneArrives)
{
    Folders f;
    const std::string example = sourcePath("data/zlgdata/EXAMPLES/3 Absorber Dyno - Steps and Sweep");
    const auto putTest = [&](const std::string& base) {
        fs::create_directories(fs::path(base).parent_path());
        for (const char* ext : {".cfg", ".dat", ".lap"})
            fs::copy_file(example + ext, base + ext);
    };
    putTest(f.stick + "/..\\..\\outside\\t1");
    putTest(f.stick + "/C:\\t2");
    putTest(f.stick + "/sub/..\\t3");
    putTest(f.stick + "/good");
    fs::create_directories(f.prog + "/zlgdata/Cust");
    LibraryWindows w;
    // The Save dialog as it takes the test in under the name the user gives.
    w.showSaveDialog = [&](bool) {
        f.s.files.WorkFilePath = f.prog + "/zlgdata/Cust/taken.cfg";
        f.s.files.SaveMode = 3;
        SaveFile(f.s, f.d, w);
        f.s.test.CurrentTestPath = f.s.files.WorkFilePath;
        SplitCurrentTestPath(f.s);
    };
    const std::vector<std::string> refused = {f.stick + "/..\\..\\outside\\t1.cfg", f.stick + "/C:\\t2.cfg",
                                              f.stick + "/sub/..\\t3.cfg", f.stick + "/sub/../good.cfg",
                                              f.stick + "/good.cfg\0x"s};
    f.picks = refused;
    f.picks.push_back(f.stick + "/good.cfg");
    ASSERT_TRUE(OpenFromExternalDrive(f.s, f.fake.services, w));

    EXPECT_EQ(f.filesElsewhere(), std::vector<std::string>{f.outside + "/secret.cfg"});
    for (const char* ext : {".cfg", ".dat", ".lap"})
        EXPECT_EQ(readFile(f.prog + "/zlgdata/Cust/taken" + ext), readFile(example + ext)) << ext;
    const auto refusals = f.refusals("copied");
    ASSERT_EQ(refusals.size(), refused.size()) << ::testing::PrintToString(f.d.texts());
    for (const auto& p : refused)
        EXPECT_TRUE(Folders::names(refusals, p)) << p;
}

} // namespace
} // namespace zl
