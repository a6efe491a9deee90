#include <gtest/gtest.h>

#include <filesystem>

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
    RememberEntries(l.s, current, "emails", combo, 0);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Dave"}));
    EXPECT_EQ(readFile(l.file()), " \r\n");

    // Storing into a missing list writes the entry once.
    std::filesystem::remove(l.file());
    combo.text = "Dave";
    RememberEntries(l.s, current, "emails", combo, 1);
    EXPECT_EQ(readFile(l.file()), "Dave\r\n");
}

} // namespace
} // namespace zl
