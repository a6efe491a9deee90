// The backup over random sequences of media: one to three sticks, some of
// them small, the one just written put back (as a new mount, with new file
// numbers), the next one put in while the question whether to go on to a
// new media is up, or taken out at another moment (during the copy, while
// "Stop Backup?" is up) with the next one or none put in, leftovers of
// earlier backups and the user's own files on them, tests whose names
// differ only in case, and a failure at one write, rename or removal. After each run the sticks are checked against what the run
// may have done to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <regex>
#include <set>

#include "core/VbText.h"
#include "library/BackupRig.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::BackupRig;
using test::filesBelow;
using Step = FileCopier::Step;

// Every entry below `folder`: a file by its bytes, a folder as "<folder>".
std::map<std::string, std::string> treeBelow(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
        const std::string rel = fs::relative(e.path(), folder).string();
        tree[rel] = e.is_directory() ? std::string("<folder>") : test::readFile(e.path().string());
    }
    return tree;
}

std::string firstPart(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

bool isBackupEntry(const std::string& rootName)
{
    return rootName.rfind("ZLG37-Backup", 0) == 0 || rootName.rfind("ZLGBK", 0) == 0 || rootName == "Vehicle"
           || rootName == "ENGINE" || rootName == "GraphFormats";
}

// A marker another run left: not this run's, whatever it says.
const std::string kOtherRunMarker = "ZLG Backup Count\r\nRun feedfacefeedface Part 2\r\n";

struct Stick {
    std::string path;
    long long space = -1;                        // bytes left on it; -1 for no limit
    std::map<std::string, std::string> before;   // its tree before the run
    bool agreed = false;                         // the user chose to overwrite what it held
    bool takenOutAtQuestion = false;             // swapped for the next one while the question was up
    bool takenOutMidRun = false;                 // taken out during the copy or while "Stop Backup?" was up
};

struct Model {
    explicit Model(unsigned seed) : rng(seed) {}
    std::mt19937 rng;
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return pick(100) < percent; }
};

// The files of the program folder that a backup copies, by where they go
// on the media.
std::map<std::string, std::string> sourcesByPlace(const std::string& prog)
{
    std::map<std::string, std::string> places;
    for (const auto& [rel, bytes] : filesBelow(prog)) {
        if (rel.rfind("zlgdata/", 0) == 0 && std::count(rel.begin(), rel.end(), '/') > 2)
            continue;   // in a folder of a customer folder: no place in the set
        if (rel.rfind("zlgdata/", 0) == 0)
            places["ZLG37-Backup/" + rel.substr(8)] = bytes;
        else if (rel.find('/') == std::string::npos)
            places["ZLG37-Backup/" + rel] = bytes;
        else
            places[rel] = bytes;
    }
    return places;
}

// What the runs came to, so that the test can tell its sequences reach
// every case it is meant to try.
struct Reached {
    int spanned = 0;          // a whole backup on two or three parts
    int putBack = 0;          // its own part put back, and known
    int twinsWhole = 0;       // a whole backup of twins
    int leftoverSpanned = 0;  // a whole backup over a leftover ".old" on two parts or more
    int failures[3] = {0, 0, 0};   // a write, rename, removal made to fail
    int overwritten = 0;      // a part put in place over an earlier backup
    int swappedAtQuestion = 0;   // a whole backup whose media was swapped while the question was up
    int keptAside = 0;        // ... over an earlier backup, which stays aside on the media taken out
    int takenOutDuringCopy = 0;   // a media taken out between two files ...
    int takenOutAtStop = 0;       // ... or while "Stop Backup?" was up
    int takenOutWithPart = 0;     // ... keeping the files copied to it as a part
    int takenOutOldKept = 0;      // ... keeping the backup it held before
};

void runOne(unsigned seed, Reached& reached)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    Model m(seed);
    BackupRig r;
    r.d.autoOk = true;

    // The library: one to three customer folders, perhaps a pair of tests
    // whose names differ only in case; a root folder's files and settings.
    const int customers = 1 + m.pick(3);
    for (int c = 0; c < customers; ++c) {
        const std::string folder = "zlgdata/Cust" + std::to_string(c) + "/";
        const int files = 1 + m.pick(4);
        for (int f = 0; f < files; ++f)
            r.put(folder + "run" + std::to_string(f) + (f % 2 ? ".dat" : ".cfg"),
                  std::string(200 + m.pick(1500), static_cast<char>('a' + c + f)));
    }
    const bool twins = m.chance(40);
    if (twins) {
        r.put("zlgdata/Cust0/Twin Name.cfg", "Twin Name's specs");
        r.put("zlgdata/Cust0/TWIN NAME.cfg", "TWIN NAME's specs, other ones");
        r.put("zlgdata/Cust0/Twin Name.dat", std::string(500, 't'));
        r.put("zlgdata/Cust0/TWIN NAME.dat", std::string(700, 'T'));
    }
    if (m.chance(60))
        r.put("ENGINE/e1.eng", std::string(300 + m.pick(500), 'e'));
    // A folder named like a test in a customer folder: the set has no place
    // for it, and each end names it (chosen by the seed, so that the
    // sequences stay as they were).
    const bool folderNamedLikeATest = seed % 3 == 0;
    if (folderNamedLikeATest)
        r.put("zlgdata/Cust0/Old run.cfg/run9.dat", "in a folder of a customer folder");
    r.put("Pref", "pref\r\n");
    const auto programBefore = treeBelow(r.prog);
    const auto sources = sourcesByPlace(r.prog);

    // The sticks: some hold an earlier backup, what an unfinished one left,
    // another run's marker, and the user's own files.
    std::vector<Stick> sticks(1 + m.pick(3));
    for (size_t k = 0; k < sticks.size(); ++k) {
        Stick& st = sticks[k];
        st.path = r.top.file("stick" + std::to_string(k + 1) + "-0");
        fs::create_directories(st.path);
        if (m.chance(35)) {
            BackupRig::putIn(st.path, "ZLGBK1", "ZLG Backup Count\r\n");
            BackupRig::putIn(st.path, "ZLG37-Backup/Gone/old.cfg", "an old test");
            BackupRig::putIn(st.path, "ENGINE/old.eng", "an old engine");
        }
        if (m.chance(k == 0 ? 50 : 20))
            BackupRig::putIn(st.path, "ZLG37-Backup.old/ZLG37-Backup/A/keep.cfg", "the only copy");
        if (m.chance(20))
            BackupRig::putIn(st.path, "ZLG37-Backup.new/ZLG37-Backup/A/half.cfg", "half a backup");
        if (m.chance(20))
            BackupRig::putIn(st.path, "ZLGBK2", kOtherRunMarker);
        if (m.chance(50)) {
            BackupRig::putIn(st.path, "mine.txt", "the user's own");
            BackupRig::putIn(st.path, "Docs/letter.txt", "a letter");
            fs::create_directories(st.path + "/Empty");
        }
        if (m.chance(k == 0 ? 70 : 40))
            st.space = test::kMarkerBytes + 1500 + m.pick(6000);
        st.before = treeBelow(st.path);
    }

    size_t inDrive = 0;
    std::set<size_t> used{0};
    int mounts = 0;
    const auto insert = [&](size_t k) {
        sticks[inDrive].space = r.copier.spaceLeft;
        inDrive = k;
        used.insert(k);
        r.useStick(sticks[k].path);
        r.copier.spaceLeft = sticks[k].space;
    };
    // The stick in the drive taken out and put back: the same files under
    // new numbers, as a media mounted again.
    const auto remount = [&] {
        Stick& st = sticks[inDrive];
        const std::string again = st.path.substr(0, st.path.rfind('-')) + "-" + std::to_string(++mounts);
        fs::copy(st.path, again, fs::copy_options::recursive);
        fs::remove_all(st.path);
        st.path = again;
        r.useStick(again);
    };
    // The stick in the drive taken out and stick `k` put in at the same
    // mount point (none: the mount point stays empty).
    const auto swapInPlace = [&](std::optional<size_t> k, bool atQuestion) {
        Stick& out = sticks[inDrive];
        const std::string mount = out.path;
        const std::string away = out.path.substr(0, out.path.rfind('-')) + "-" + std::to_string(++mounts);
        fs::rename(out.path, away);
        out.path = away;
        out.space = r.copier.spaceLeft;
        (atQuestion ? out.takenOutAtQuestion : out.takenOutMidRun) = true;
        if (!k)
            return;
        Stick& in = sticks[*k];
        fs::rename(in.path, mount);
        in.path = mount;
        inDrive = *k;
        used.insert(*k);
        r.copier.spaceLeft = in.space;
    };
    const auto nextUnused = [&]() -> std::optional<size_t> {
        for (size_t k = 0; k < sticks.size(); ++k)
            if (!used.count(k))
                return k;
        return std::nullopt;
    };
    r.useStick(sticks[0].path);
    r.copier.spaceLeft = sticks[0].space;

    // One failure, at a write, rename or removal of the run.
    const bool injecting = m.chance(45);
    const Step failKind = static_cast<Step>(m.pick(3));
    // A blank stick takes its part in place, without a rename or a removal:
    // those come only over an earlier backup, a few to a run.
    const int failAt = m.pick(failKind == Step::Write ? 12 : 4);
    int calls[3] = {0, 0, 0};
    bool failed = false;
    r.copier.failOn = [&](Step step, const std::string&) {
        if (!injecting || failed || step != failKind || calls[static_cast<int>(step)]++ != failAt)
            return 0;
        failed = true;
        return EIO;
    };

    // The stick taken out at another moment: after the file that the
    // progress line counts as `midRunFile`, before the next one is copied,
    // or while the stop that file asks for is up.
    enum class MidRun { None, DuringCopy, AtStop };
    const MidRun midRun = m.chance(30) ? MidRun::DuringCopy : m.chance(30) ? MidRun::AtStop : MidRun::None;
    const std::string midRunFile = "File: " + std::to_string(1 + m.pick(6)) + " of ";
    bool swappedMidRun = false;
    const auto takeOutMidRun = [&] {
        swappedMidRun = true;
        swapInPlace(m.chance(70) ? nextUnused() : std::nullopt, false);
    };
    r.frame.setText = [&](const std::string& text) {
        if (midRun == MidRun::None || swappedMidRun || text.rfind(midRunFile, 0) != 0)
            return;
        if (midRun == MidRun::AtStop)
            r.s.flags.StopRequest = 1;
        else
            takeOutMidRun();
    };

    const bool putBackFirst = m.chance(50);
    bool putBack = false;
    const bool swapAtQuestion = m.chance(50);
    bool swappedEarly = false;   // the next stick is in the drive before "Click OK"
    bool swappedAtQuestion = false;
    std::vector<std::string> questions;   // "Use Different Media" about an earlier backup
    std::string asked;                    // "Continue?"
    r.d.onShow = [&](const test::ShownDialog& d) {
        using test::Yes;
        using test::No;
        using test::OK;
        if (d.buttons == MsgButtons::OK) {
            if (d.text.rfind("Click OK when you have inserted a new media.", 0) == 0) {
                if (swappedEarly) {
                    swappedEarly = false;
                } else if (putBackFirst && !putBack) {
                    putBack = true;
                    remount();
                } else if (auto k = nextUnused()) {
                    insert(*k);
                }
            }
            return;   // acknowledged
        }
        if (d.title == "Continue?")
            asked = d.text;
        if (d.title == "Save Backup Copies of Zephlog Test Files?" || d.title == "Continue?")
            return r.d.answer(Yes);
        if (d.title == "Continue Backing Up to a New Media?") {
            const bool putBackNext = putBackFirst && !putBack;
            if (swapAtQuestion && !putBackNext && nextUnused()) {
                swapInPlace(nextUnused(), true);
                swappedEarly = swappedAtQuestion = true;
            }
            return r.d.answer(nextUnused() || swappedEarly || putBackNext ? Yes : No);
        }
        if (d.title == "Use Different Media") {
            if (d.text.rfind("The media in Drive", 0) == 0) {   // its own part, put back
                EXPECT_TRUE(putBack) << d.text;
                return r.d.answer(nextUnused() ? Yes : No);
            }
            // A stick that holds a part of this run is never offered for
            // overwriting as an earlier backup.
            for (const auto& [rel, bytes] : filesBelow(sticks[inDrive].path))
                if (rel.rfind("ZLGBK", 0) == 0 && rel.find('/') == std::string::npos && bytes != kOtherRunMarker)
                    EXPECT_FALSE(test::isMarkerOfPart(bytes, std::atoi(rel.c_str() + 5)))
                        << "its own part offered for overwriting: " << d.text;
            questions.push_back(d.text);
            const int choice = m.pick(100);
            if (choice < 25 && nextUnused()) {
                insert(*nextUnused());
                return r.d.answer(Yes);
            }
            return r.d.answer(choice < 92 ? No : test::Cancel);
        }
        if (d.title == "Stop Backup?") {
            if (!swappedMidRun)
                takeOutMidRun();
            const int choice = m.pick(3);
            return r.d.answer(choice == 0 ? Yes : choice == 1 ? No : test::Cancel);
        }
        if (d.title == "Overwrite Existing Backup?") {
            const bool yes = m.chance(90);
            sticks[inDrive].agreed = sticks[inDrive].agreed || yes;
            return r.d.answer(yes ? Yes : No);
        }
        ADD_FAILURE() << "unexpected question: " << d.title << ": " << d.text;
    };
    r.backup();

    const bool removalFailed = failed && failKind == Step::Remove;
    if (failed)
        ++reached.failures[static_cast<int>(failKind)];
    const std::string end = r.lastText();

    // The program folder is as it was.
    EXPECT_EQ(treeBelow(r.prog), programBefore);

    // Each question about an earlier backup names everything of it by the
    // name it has on the media.
    for (const auto& q : questions) {
        EXPECT_EQ(q.find("''"), std::string::npos) << q;
        EXPECT_NE(q.find("already contains a backup copy '"), std::string::npos) << q;
    }

    // The parts of this run: the sticks whose marker names it.
    std::map<int, size_t> parts;   // part number -> stick
    std::string runLine;
    for (size_t k = 0; k < sticks.size(); ++k) {
        for (const auto& [rel, bytes] : filesBelow(sticks[k].path)) {
            if (rel.rfind("ZLGBK", 0) != 0 || rel.find('/') != std::string::npos || bytes == kOtherRunMarker)
                continue;
            const int n = std::atoi(rel.c_str() + 5);
            if (!test::isMarkerOfPart(bytes, n))
                continue;   // an earlier backup's
            EXPECT_EQ(parts.count(n), 0u) << "two sticks hold part " << n;
            parts[n] = k;
            const std::string line = bytes.substr(0, bytes.find(" Part"));
            EXPECT_TRUE(runLine.empty() || runLine == line) << "markers of two runs";
            runLine = line;
        }
    }

    // Sticks without a part are as they were, folders and files (a folder
    // the run could not remove is said at the end).
    std::set<size_t> partSticks;
    for (const auto& [n, k] : parts)
        partSticks.insert(k);
    for (size_t k = 0; k < sticks.size(); ++k) {
        if (partSticks.count(k))
            continue;
        auto now = treeBelow(sticks[k].path);
        if (removalFailed)
            for (auto it = now.begin(); it != now.end();)
                it = !sticks[k].before.count(it->first) && firstPart(it->first).rfind("ZLG37-Backup.", 0) == 0
                         ? now.erase(it)
                         : std::next(it);
        // Taken out before the files copied to it could take the place of
        // the backup it held: that backup as it was, the files beside it
        // in a folder of their own, and the end says it is no backup.
        if (sticks[k].takenOutMidRun && sticks[k].agreed) {
            bool beside = false;
            for (auto it = now.begin(); it != now.end();) {
                const bool ours = !sticks[k].before.count(it->first)
                                  && firstPart(it->first).rfind("ZLG37-Backup.new", 0) == 0;
                beside = beside || ours;
                it = ours ? now.erase(it) : std::next(it);
            }
            if (beside && !failed) {
                EXPECT_NE(end.find("on it is no backup"), std::string::npos) << end;
                ++reached.takenOutOldKept;
            }
        }
        EXPECT_EQ(now, sticks[k].before) << "stick " << k + 1 << ": " << end;
    }

    // Each part: the set's folder and its marker at the root; the user's own
    // entries as they were; what it holds is the library's, byte for byte.
    std::map<std::string, int> onParts;   // place -> how many parts hold it
    bool keptAside = false;
    std::map<int, int> partFiles;
    for (const auto& [n, k] : parts) {
        const Stick& st = sticks[k];
        SCOPED_TRACE("part " + std::to_string(n) + " on stick " + std::to_string(k + 1));
        EXPECT_TRUE(fs::is_directory(st.path + "/ZLG37-Backup"));
        EXPECT_TRUE(fs::is_regular_file(st.path + "/ZLGBK" + std::to_string(n)));
        if (st.takenOutMidRun && end.find("NOT complete") != std::string::npos) {
            EXPECT_NE(end.find("The media of Backup # " + std::to_string(n) + " was taken out"), std::string::npos)
                << end;
            ++reached.takenOutWithPart;
        }
        const auto now = treeBelow(st.path);
        for (const auto& [rel, bytes] : st.before)
            if (!isBackupEntry(firstPart(rel)))
                EXPECT_EQ(now.count(rel) ? now.at(rel) : "<gone>", bytes) << rel;
        for (const auto& [rel, bytes] : now) {
            const std::string top = firstPart(rel);
            if (!isBackupEntry(top)) {
                EXPECT_EQ(st.before.count(rel), 1u) << rel;
                continue;
            }
            if (top.rfind("ZLG37-Backup.", 0) == 0) {
                if (st.takenOutAtQuestion && st.agreed && !removalFailed) {
                    // What the stick held before, kept whole aside, and named
                    // at the end.
                    if (rel != top) {
                        const std::string was = rel.substr(top.size() + 1);
                        EXPECT_EQ(st.before.count(was) ? st.before.at(was) : "<not there before>", bytes) << rel;
                    }
                    EXPECT_NE(end.find("that backup is left on it in " + top + "."), std::string::npos) << end;
                    keptAside = true;
                    continue;
                }
                EXPECT_TRUE(removalFailed) << rel << " left on a part";
                continue;
            }
            if (top.rfind("ZLGBK", 0) == 0) {
                EXPECT_EQ(rel, "ZLGBK" + std::to_string(n)) << "a marker of an earlier backup left on a part";
                continue;
            }
            if (bytes == "<folder>") {
                // Customer folders of the library only.
                if (top == "ZLG37-Backup" && rel != top)
                    EXPECT_TRUE(fs::is_directory(r.prog + "/zlgdata/" + rel.substr(13))) << rel;
                continue;
            }
            ASSERT_EQ(sources.count(rel), 1u) << rel << " is no file of the library";
            EXPECT_EQ(bytes, sources.at(rel)) << rel;
            ++onParts[rel];
            ++partFiles[n];
        }
    }
    for (const auto& [place, count] : onParts)
        EXPECT_EQ(count, 1) << place << " is on " << count << " parts";

    // The question counts every file the set can hold.
    if (!asked.empty())
        EXPECT_NE(asked.find(" for these " + std::to_string(sources.size()) + " files."), std::string::npos) << asked;

    // The end message counts what the parts hold.
    const bool ended = std::regex_search(end, std::regex("^[0-9]+ Files backed up to E:"));
    if (ended && folderNamedLikeATest)
        EXPECT_NE(end.find(r.prog + "/zlgdata/Cust0/Old run.cfg"), std::string::npos) << end;
    if (!ended && end.rfind("Error: ", 0) != 0) {
        // The user ended it before the copying began.
        EXPECT_TRUE(parts.empty()) << end;
    } else if (ended) {
        int total = 0;
        for (const auto& [n, files] : partFiles)
            total += files;
        EXPECT_EQ(end.rfind(std::to_string(total) + " Files backed up to E:\\", 0), 0u) << end;
        if (parts.size() >= 2) {
            for (const auto& [n, k] : parts)
                EXPECT_NE(end.find("Backup # " + std::to_string(n) + " holds " + std::to_string(partFiles[n])),
                          std::string::npos)
                    << end;
        }
        // A whole backup: every file on one part; each part restores on its own.
        for (const auto& [n, k] : parts)
            reached.overwritten += sticks[k].agreed;
        if (end.find("NOT complete") == std::string::npos && (!failed || removalFailed)) {
            reached.spanned += parts.size() >= 2;
            reached.putBack += putBack;
            reached.swappedAtQuestion += swappedAtQuestion && parts.size() >= 2;
            reached.keptAside += keptAside;
            reached.twinsWhole += twins;
            if (parts.size() >= 2 && sticks[parts.begin()->second].before.count("ZLG37-Backup.old"))
                ++reached.leftoverSpanned;
            for (const auto& [place, bytes] : sources)
                EXPECT_EQ(onParts.count(place), 1u) << place << " is on no part: " << end;
            std::map<std::string, std::string> restored;
            for (const auto& [n, k] : parts) {
                BackupRig back;
                back.d.autoOk = true;
                back.useStick(sticks[k].path);
                back.d.onShow = [&](const test::ShownDialog& d) {
                    if (d.buttons == MsgButtons::OK)
                        return;
                    back.d.answer(d.title == "Restore All Program Settings?" ? test::No : test::Yes);
                };
                back.restore(0);
                for (const auto& [rel, bytes] : sourcesByPlace(back.prog))
                    restored[rel] = bytes;
            }
            for (const auto& [place, bytes] : sources) {
                // A restore takes one of two names that differ only in case.
                if (place.find("TWIN NAME") != std::string::npos || place.find("Twin Name") != std::string::npos)
                    continue;
                // A settings file comes back under the name the program reads it by.
                std::string back = "<not restored>";
                for (const auto& [rel, got] : restored)
                    if (rel == place || (std::count(place.begin(), place.end(), '/') == 1 && UCase(rel) == UCase(place)))
                        back = got;
                EXPECT_EQ(back, bytes) << place;
            }
        }
    } else {
        EXPECT_TRUE(failed || swappedMidRun) << end;
    }
    if (swappedMidRun)
        ++(midRun == MidRun::DuringCopy ? reached.takenOutDuringCopy : reached.takenOutAtStop);
}

// Enough runs to reach every case below at least once (each run writes to
// the disk and waits for it, so they are not cheap).
constexpr unsigned kSeeds = 60;

TEST(BackupModel, RandomSequencesOfMediaKeepEveryFileOnOnePart)
{
    Reached reached;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        runOne(seed, reached);
        if (::testing::Test::HasFailure())
            return;   // one seed's story is enough to read
    }
    EXPECT_GT(reached.spanned, 0);
    EXPECT_GT(reached.putBack, 0);
    EXPECT_GT(reached.twinsWhole, 0);
    EXPECT_GT(reached.leftoverSpanned, 0);
    for (int failures : reached.failures)
        EXPECT_GT(failures, 0);
    EXPECT_GT(reached.overwritten, 0);
    EXPECT_GT(reached.swappedAtQuestion, 0);
    EXPECT_GT(reached.keptAside, 0);
    EXPECT_GT(reached.takenOutDuringCopy, 0);
    EXPECT_GT(reached.takenOutAtStop, 0);
    EXPECT_GT(reached.takenOutWithPart, 0);
    EXPECT_GT(reached.takenOutOldKept, 0);
}

} // namespace
} // namespace zl
