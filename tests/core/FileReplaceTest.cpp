// Writing over a file the program reads: a missing or whole file is
// replaced without a word; one that is there but does not read whole is
// named, and replaced only on Yes, with the old one kept beside it.
#include <gtest/gtest.h>

#include "core/FileReplace.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

namespace zl {
namespace {

using test::FileKind;

constexpr int64_t kLimit = 100;
const std::string kBytes = "12\r\n34\r\n";

TEST(FileReplace, MissingOrWholeIsReplacedWithoutAQuestion)
{
    test::TempFolder dir;
    const std::string path = dir.file("list.txt");
    test::FakeDialogs d;
    EXPECT_TRUE(MayReplaceFile(d, path, "the list", kLimit));
    test::writeFile(path, kBytes);
    EXPECT_TRUE(MayReplaceFile(d, path, "the list", kLimit));
    // A reader's earlier verdict that has since cleared (the file made whole,
    // or taken away) holds nothing back.
    EXPECT_TRUE(MayReplaceFile(d, path, "the list", kLimit, FileLookOf(ENOENT)));
    EXPECT_TRUE(d.shown.empty());
}

TEST(FileReplace, PresentButNotWholeIsAskedAboutAndKeptOnYes)
{
    const struct {
        FileKind kind;
        bool damaged;   // read whole, but its reader found it damaged
    } cases[] = {{FileKind::Pipe, false},       {FileKind::Zero, false},      {FileKind::Folder, false},
                 {FileKind::Unreadable, false}, {FileKind::OverLimit, false}, {FileKind::AtLimit, true}};
    for (const auto& c : cases) {
        for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
            SCOPED_TRACE(std::string(test::FileKindName(c.kind)) + (answer == MsgAnswer::Yes ? ", Yes" : ", No"));
            test::TempFolder dir;
            const std::string path = dir.file("list.txt");
            test::PlantFile(path, c.kind, kBytes, kLimit);
            const std::string before = test::FileFingerprint(path);
            test::FakeDialogs d;
            d.answer(answer);
            const std::optional<FileLook> seen =
                c.damaged ? std::optional<FileLook>(DamagedFile("cut short")) : std::nullopt;
            EXPECT_EQ(MayReplaceFile(d, path, "the list", kLimit, seen), answer == MsgAnswer::Yes);
            ASSERT_EQ(d.shown.size(), 1u);
            EXPECT_NE(d.shown[0].text.find(path), std::string::npos);
            EXPECT_NE(d.shown[0].text.find(KeptFilePath(path)), std::string::npos);
            EXPECT_EQ(d.shown[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(d.shown[0].defaultButton, 1) << "No is the default";
            if (answer == MsgAnswer::No) {
                EXPECT_EQ(test::FileFingerprint(path), before);
                EXPECT_EQ(test::FileFingerprint(KeptFilePath(path)), "missing");
            } else {
                EXPECT_EQ(test::FileFingerprint(path), "missing");
                EXPECT_EQ(test::FileFingerprint(KeptFilePath(path)), before);
            }
        }
    }
}

// A copy kept by an earlier Yes stays as it is: every kind of file left
// where the next copy would go (the preferences' "pref.damaged" of an
// earlier question among them) keeps its bytes, and the file replaced now
// goes to the next free name, which the question names.
TEST(FileReplace, AnEarlierKeptCopyIsNeverReplaced)
{
    for (const FileKind earlier : {FileKind::AtLimit, FileKind::Folder, FileKind::Unreadable}) {
        SCOPED_TRACE(test::FileKindName(earlier));
        test::TempFolder dir;
        const std::string path = dir.file("pref.dat");
        test::PlantFile(KeptFilePath(path), earlier, "the first kept copy", kLimit);
        test::PlantFile(KeptFilePath(path, 2), FileKind::AtLimit, "the second kept copy", kLimit);
        const std::string first = test::FileFingerprint(KeptFilePath(path));
        const std::string second = test::FileFingerprint(KeptFilePath(path, 2));
        test::PlantFile(path, FileKind::Folder, kBytes, kLimit);
        const std::string before = test::FileFingerprint(path);
        test::FakeDialogs d;
        d.answer(MsgAnswer::Yes);
        EXPECT_TRUE(MayReplaceFile(d, path, "the Preferences", kLimit));
        ASSERT_EQ(d.shown.size(), 1u);
        EXPECT_NE(d.shown[0].text.find(KeptFilePath(path, 3)), std::string::npos);
        EXPECT_EQ(test::FileFingerprint(KeptFilePath(path)), first);
        EXPECT_EQ(test::FileFingerprint(KeptFilePath(path, 2)), second);
        EXPECT_EQ(test::FileFingerprint(KeptFilePath(path, 3)), before);
        EXPECT_EQ(test::FileFingerprint(path), "missing");
    }
}

} // namespace
} // namespace zl
