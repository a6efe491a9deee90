// The backup's ways to fail on the media, each made to happen through the
// copier: a write, a rename in the swap that puts the new set in the old
// one's place, an entry that turns up where the swap goes, a folder that
// can not be removed; a leftover of a swap that never ended; and the names
// a set's entry may not have.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "core/ShownPath.h"
#include "library/BackupRig.h"
#include "core/SystemError.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::BackupRig;
using test::filesBelow;
using test::putOldSet;
using test::No;
using test::OK;
using test::Yes;
using Step = FileCopier::Step;

bool pathEndsWith(const std::string& path, const std::string& end)
{
    return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

void fillSmallLibrary(BackupRig& r)
{
    r.put("zlgdata/A/run1.cfg", "new spec");
    r.put("zlgdata/A/run1.dat", "new data");
    r.put("ENGINE/e1.eng", "engine");
    r.put("Pref", "pref\r\n");
}

// A failure inside the backup over an old set: the old set stays byte for
// byte, nothing of the new one is left, and the end says the backup can
// not be trusted.
TEST(BackupFailures, AFailedStepLeavesTheOldSetAsItWas)
{
    struct Case {
        const char* what;
        // The step made to fail (or to meet an entry): true when this is it.
        std::function<bool(BackupRig&, Step, const std::string&)> isIt;
        int error;          // the failure; 0 for an entry turning up
        const char* said;   // in the error message
    };
    const Case cases[] = {
        {"a write to the media",
         [](BackupRig&, Step step, const std::string& path) {
             return step == Step::Write && pathEndsWith(path, "/run1.dat");
         },
         EIO, "Input/output error"},
        {"the rename of the new marker into its place",
         [](BackupRig& r, Step step, const std::string& path) {
             return step == Step::Rename && path == r.stick1 + "/ZLGBK1";
         },
         EACCES, "Permission denied"},
        {"the rename of a root folder's file into its place",
         [](BackupRig& r, Step step, const std::string& path) {
             return step == Step::Rename && path == r.stick1 + "/ENGINE/e1.eng";
         },
         EACCES, "Permission denied"},
        {"an entry turning up where the marker goes",
         [](BackupRig& r, Step step, const std::string& path) {
             if (step != Step::Rename || path != r.stick1 + "/ZLG37-Backup")
                 return false;
             BackupRig::putIn(r.stick1, "ZLGBK1", "someone else's");
             return true;
         },
         0, "File exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupRig r;
        fillSmallLibrary(r);
        const auto oldSet = putOldSet(r.stick1);
        r.s.config.RunsSinceBackup = 5;
        // Once: the putting back afterwards goes through the same steps.
        bool done = false;
        std::string failedAt;
        r.copier.failOn = [&](Step step, const std::string& path) {
            if (done || !c.isIt(r, step, path))
                return 0;
            done = true;
            failedAt = path;
            return c.error;
        };
        r.answers({Yes, OK, No, Yes, Yes, OK});
        r.backup();
        EXPECT_EQ(r.d.pendingAnswers(), 0u);
        const std::string text = r.lastText();
        EXPECT_EQ(text.rfind("Error: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        // The file the failure is about is named.
        if (c.error != 0)
            EXPECT_NE(text.find(ShownPath(failedAt)), std::string::npos) << text;
        EXPECT_NE(text.find("Backup can not continue.  Do not trust this backup."), std::string::npos) << text;
        EXPECT_NE(text.find("The backup that the media in the drive held before is left on it as it was."),
                  std::string::npos)
            << text;
        EXPECT_TRUE(done);
        EXPECT_EQ(filesBelow(r.stick1), oldSet);
        // Nor a folder of its own: the next backup would take it for one
        // left by an earlier backup.
        for (const char* left : {"ZLG37-Backup.old", "ZLG37-Backup.new"})
            EXPECT_FALSE(fs::exists(r.stick1 + "/" + left)) << left;
        EXPECT_EQ(r.s.config.RunsSinceBackup, 5);
    }
}

// The old set that could not be removed once the new one is in place: the
// backup is whole, and the end says what is left on the media.
TEST(BackupFailures, AFolderThatCanNotBeRemovedIsNamedAtTheEnd)
{
    BackupRig r;
    fillSmallLibrary(r);
    putOldSet(r.stick1);
    r.copier.failOn = [&](Step step, const std::string& path) {
        return step == Step::Remove && path == r.stick1 + "/ZLG37-Backup.old" ? EBUSY : 0;
    };
    r.answers({Yes, OK, No, Yes, Yes, OK});
    r.backup();
    EXPECT_EQ(r.lastText(), "4 Files backed up to E:\\\r\r" + FileFailureText("This folder could not be removed from the media:",
                                                                   r.stick1 + "/ZLG37-Backup.old",
                                                                   SystemErrorText(EBUSY)));
    const auto onStick = filesBelow(r.stick1);
    EXPECT_EQ(onStick.at("ZLG37-Backup/A/run1.cfg"), "new spec");
    EXPECT_EQ(onStick.at("ZLG37-Backup.old/ZLG37-Backup/A/run1.cfg"), "old spec");
    EXPECT_EQ(r.s.config.RunsSinceBackup, 0);
}

// What a backup that ended inside its swap left: the set before it, in
// "ZLG37-Backup.old". It is a backup on the media: asked about, named, and
// gone only when the user chose to overwrite.
TEST(BackupFailures, ALeftoverOfAnUnfinishedSwapIsAskedAbout)
{
    {
        BackupRig r;
        fillSmallLibrary(r);
        BackupRig::putIn(r.stick1, "ZLG37-Backup.old/ZLG37-Backup/A/run1.cfg", "the only copy");
        BackupRig::putIn(r.stick1, "ZLG37-Backup.old/ZLGBK1", "ZLG Backup Count\r\n");
        const auto before = filesBelow(r.stick1);
        r.answers({Yes, OK, MsgAnswer::Cancel});
        r.backup();
        EXPECT_EQ(r.d.pendingAnswers(), 0u);
        EXPECT_EQ(r.d.shown.back().title, "Use Different Media");
        EXPECT_NE(r.lastText().find("already contains a backup copy 'ZLG37-Backup.old'"), std::string::npos)
            << r.lastText();
        EXPECT_EQ(filesBelow(r.stick1), before);
    }
    {
        BackupRig r;
        fillSmallLibrary(r);
        BackupRig::putIn(r.stick1, "ZLG37-Backup.old/ZLG37-Backup/A/run1.cfg", "the only copy");
        r.answers({Yes, OK, No, Yes, Yes, OK});
        r.backup();
        EXPECT_EQ(r.lastText(), "4 Files backed up to E:\\");
        const auto onStick = filesBelow(r.stick1);
        EXPECT_EQ(onStick.count("ZLG37-Backup.old/ZLG37-Backup/A/run1.cfg"), 0u);
        EXPECT_EQ(onStick.at("ZLG37-Backup/A/run1.cfg"), "new spec");
    }
}

// An entry of a set is one name in its folder: a name holding a separator
// or leading out of the folder is refused, whatever way it is written.
TEST(BackupFailures, SetEntryNamesWithASeparatorAreRefused)
{
    test::TempFolder top;
    const std::string folder = top.file("set");
    fs::create_directories(folder);
    const struct {
        const char* name;
        SetName why;
    } cases[] = {
        {"run1.cfg", SetName::Taken},   {"A/run1.cfg", SetName::NotInLayout}, {"A\\run1.cfg", SetName::NotInLayout},
        {"../x.cfg", SetName::Outside}, {"/etc/passwd", SetName::Outside},
    };
    for (const auto& c : cases) {
        SetName why = SetName::Taken;
        const std::string path = SetEntryPath(folder, c.name, why);
        if (c.why == SetName::Taken) {
            EXPECT_EQ(path, folder + "/" + c.name) << c.name;
        } else {
            EXPECT_EQ(path, "") << c.name;
            EXPECT_TRUE(why == SetName::NotInLayout || why == SetName::Outside) << c.name;
            if (c.why == SetName::NotInLayout)
                EXPECT_EQ(why, SetName::NotInLayout) << c.name;
        }
    }
}

// A second file kept under one name in one run's folder of replaced files
// gets " (2)": a kept file is never replaced.
TEST(BackupFailures, ASecondKeptFileOfOneNameIsNumbered)
{
    test::TempFolder top;
    const std::string prog = top.file("prog");
    fs::create_directories(prog);
    test::writeFile(prog + "/run1.cfg", "the user's first");
    test::writeFile(top.file("from.cfg"), "from the set");
    ReplacedFiles replaced(prog, "2026-12-16 10-00-00");
    FileCopier copier;
    ASSERT_TRUE(replaced.copyOver(copier, top.file("from.cfg"), prog + "/run1.cfg").ok());
    test::writeFile(prog + "/run1.cfg", "the user's second");
    ASSERT_TRUE(replaced.copyOver(copier, top.file("from.cfg"), prog + "/run1.cfg").ok());
    const auto kept = filesBelow(replaced.folder());
    EXPECT_EQ(kept.at("run1.cfg"), "the user's first");
    EXPECT_EQ(kept.at("run1.cfg (2)"), "the user's second");
    EXPECT_EQ(replaced.kept(), 2);
}

} // namespace
} // namespace zl
