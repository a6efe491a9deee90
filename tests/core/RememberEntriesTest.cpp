#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "core/ProgramState.h"
#include "core/RememberEntries.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

struct RememberedListFixture {
    TempFolder folder;
    ProgramState s;
    RememberedListFixture() { s.programFolder = folder.path(); }
    std::string file() const { return folder.file("emails.kvo"); }
};

TEST(RememberEntries, StoringPutsTheEntryFirstOnce)
{
    RememberedListFixture l;
    writeFile(l.file(), "Alice\r\nbob\r\nCarol\r\n");
    std::string current = "old";
    RememberedCombo combo{{}, "Bob"};
    RememberEntries(l.s, current, "emails", combo, 1);
    EXPECT_EQ(current, "Bob");
    EXPECT_EQ(readFile(l.file()), "Bob\r\nAlice\r\nCarol\r\n");
    EXPECT_FALSE(std::filesystem::exists(l.folder.file("emails.tmp")));

    // Blank lines are copied as they stand.
    writeFile(l.file(), "Alice\r\n \r\nCarol\r\n");
    combo.text = "carol";
    RememberEntries(l.s, current, "emails", combo, 1);
    EXPECT_EQ(readFile(l.file()), "carol\r\nAlice\r\n \r\n");
}

TEST(RememberEntries, FillingSkipsBlanksAndTheCurrentEntry)
{
    RememberedListFixture l;
    writeFile(l.file(), "Bob\r\n \r\nAlice\r\n");
    std::string current = "bob";
    RememberedCombo combo;
    RememberEntries(l.s, current, "emails", combo, 0);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"bob", "Alice"}));

    current.clear();
    RememberEntries(l.s, current, "emails", combo, 0);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"", "Bob", "Alice"}));
}

TEST(RememberEntries, MissingList)
{
    RememberedListFixture l;
    std::string current = "Dave";
    RememberedCombo combo;
    std::string problem;
    RememberEntries(l.s, current, "emails", combo, 0, &problem);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Dave"}));
    EXPECT_EQ(problem, "");   // a missing list is no fault
    // Filling a box writes nothing: no list file is made for it.
    EXPECT_FALSE(std::filesystem::exists(l.file()));

    // Storing into a missing list writes the entry once.
    combo.text = "Dave";
    RememberEntries(l.s, current, "emails", combo, 1);
    EXPECT_EQ(readFile(l.file()), "Dave\r\n");
}

// A list that is there but cannot be read is an empty list, and it is never
// written over with the one entry (its entries may only be out of reach).
TEST(RememberEntries, AListThatCannotBeReadIsLeftAsItIs)
{
    RememberedListFixture l;
    // A file whose bytes cannot be read (an input/output error), and a pipe.
    std::filesystem::create_symlink("/proc/self/mem", l.file());
    ASSERT_EQ(::mkfifo(l.folder.file("pipe.kvo").c_str(), 0600), 0);
    for (const char* name : {"emails", "pipe"}) {
        const std::string path = l.folder.file(std::string(name) + ".kvo");
        std::string current = "Dave";
        RememberedCombo combo;
        std::string problem;
        RememberEntries(l.s, current, name, combo, 0, &problem);
        EXPECT_EQ(combo.items, (std::vector<std::string>{"Dave"})) << name;
        EXPECT_NE(problem.find(path), std::string::npos) << problem;   // named, not taken for no list
        combo.text = "Erin";
        RememberEntries(l.s, current, name, combo, 1);
        EXPECT_EQ(current, "Erin");
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) << name;
    }
}

} // namespace
} // namespace zl
