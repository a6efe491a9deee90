// The File Seek search on a folder tree made by the test.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "library/FileSeek.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::writeFile;

// root/prog.exe beside y.kvo; a/ and z/ with prog.exe beside a .kvo file;
// b/ with prog.exe and no .kvo; c/ with ACRORD32.EXE alone; a link to a/.
struct Tree {
    TempFolder t;
    std::string root = t.path();
    Tree()
    {
        for (const char* f : {"prog.exe", "y.kvo", "a/PROG.EXE", "a/x.KVO", "z/prog.exe", "z/deep/none.txt",
                              "z/zz.kvo", "b/prog.exe", "c/ACRORD32.EXE"}) {
            fs::create_directories(fs::path(t.file(f)).parent_path());
            writeFile(t.file(f), "x");
        }
        fs::create_directory_symlink(t.file("a"), t.file("link"));
    }
    std::vector<std::string> run(const std::string& pattern, size_t limit = kMaxSeekResults) const
    {
        FileSeek seek(root, pattern, limit);
        while (seek.step()) {
        }
        return seek.found();
    }
};

TEST(FileSeek, MatchesCountOnlyBesideAKvoFileAndFollowNoLinks)
{
    Tree tree;
    // Sub-folders first, from the last to the first, then the folder's own.
    EXPECT_EQ(tree.run("prog.exe"), (std::vector<std::string>{tree.t.file("z/prog.exe"), tree.t.file("a/PROG.EXE"),
                                                                tree.t.file("prog.exe")}));
    EXPECT_EQ(tree.run("*.exe").size(), 3u);
    // The reader is found wherever it is.
    EXPECT_EQ(tree.run("acrord32.exe"), std::vector<std::string>{tree.t.file("c/ACRORD32.EXE")});
    EXPECT_TRUE(tree.run("nothing.exe").empty());

    FileSeek seek(tree.root + "/", "prog.exe");   // a root with its separator: no doubled one
    while (seek.step()) {
    }
    EXPECT_EQ(seek.found().back(), tree.root + "/prog.exe");
    EXPECT_EQ(seek.foldersSearched(), 6);   // root, a, b, c, z, z/deep: not the link
}

TEST(FileSeek, TooManyMatchesEndTheSearch)
{
    Tree tree;
    FileSeek seek(tree.root, "prog.exe", 2);
    while (seek.step()) {
    }
    EXPECT_TRUE(seek.tooMany());
    EXPECT_EQ(seek.found().size(), 2u);
}

TEST(FileSeek, FoldersThatCanNotBeReadArePassedOver)
{
    Tree tree;
    // A folder that is gone by the time the search enters it.
    FileSeek seek(tree.root, "prog.exe");
    fs::remove_all(tree.t.file("z"));
    while (seek.step()) {
    }
    EXPECT_EQ(seek.found(), (std::vector<std::string>{tree.t.file("a/PROG.EXE"), tree.t.file("prog.exe")}));

    if (::geteuid() != 0) {   // permissions do not hold back the superuser
        fs::permissions(tree.t.file("a"), fs::perms::none);
        EXPECT_EQ(tree.run("prog.exe"), std::vector<std::string>{tree.t.file("prog.exe")});
        fs::permissions(tree.t.file("a"), fs::perms::owner_all);
    }
    // A root that does not exist finds nothing.
    EXPECT_TRUE(FileSeek(tree.t.file("none"), "prog.exe").found().empty());
}

} // namespace
} // namespace zl
