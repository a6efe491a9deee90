// The Engine Specs and Test Conds screens on a test whose spec file may not
// be written (the file, or its folder, marked read-only): leaving with
// changes names the file once, writes nothing, and keeps the screen open
// with its values; leaving again leaves without a second message, the
// changes kept in the test as not saved, and the program does not end over
// them without asking again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QLineEdit>

#include "core/ShownPath.h"
#include "library/QueryQuit.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmHead.h"
#include "specs/ui/frmTestOptions.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

const char* const kNotSaved = "The changes made on this screen have not been saved.";

enum class Locked { SpecFile, Folder };

// Marks the test's spec file (or its folder) read-only while it lives.
struct ReadOnly {
    fs::path path;
    ReadOnly(const std::string& cfg, Locked what)
        : path(what == Locked::Folder ? fs::path(cfg).parent_path() : fs::path(cfg))
    {
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    ~ReadOnly() { fs::permissions(path, fs::perms::owner_write, fs::perm_options::add); }
};

// One screen with one edit typed into `item`; `before` runs before leaving
// (a child window's store, or nothing).
template <class Screen>
void refusedOnceAndStays(int section, int item, const QString& typed, Locked what,
                         const std::function<void(test::OpenedSpecScreen<Screen>&)>& before = {})
{
    // The engine screen with a customer (its list is written by a save).
    test::OpenedSpecScreen<Screen> t =
        section == 2 ? test::OpenedSpecScreen<Screen>(section, {{0, "0"}, {1, "4.000"}, {2, "8"}, {3, "3.480"}, {40, "Smith"}})
                     : test::OpenedSpecScreen<Screen>(section, {{0, "1"}, {1, "28.5"}, {7, "3"}});
    t.fake.dialogs.autoOk = true;   // what is in the way is told
    t.open();
    const std::string was = t.spec(section, item);
    t.type(item, typed);
    ASSERT_TRUE(t.w->edited());
    ReadOnly locked(t.cfg, what);
    const auto files = test::folderHashes(t.folder.path());
    t.fake.dialogs.shown.clear();

    if (before)
        before(t);
    t.w->unloadScreen();
    ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
    const std::string& said = t.fake.dialogs.shown[0].text;
    EXPECT_NE(said.find(ShownPath(t.cfg)), std::string::npos) << said;
    EXPECT_EQ(said.substr(said.size() - std::string(kNotSaved).size()), kNotSaved) << said;
    EXPECT_EQ(test::folderHashes(t.folder.path()), files);   // no byte changed, nor the customer list made
    if (!before) {
        // Left once: the screen stays, with what the user typed.
        EXPECT_FALSE(t.w->unloaded());
        EXPECT_EQ(t.w->specData(item)->text(), typed);
    } else {
        EXPECT_TRUE(t.w->unloaded());
    }

    // Leaving again leaves without a word; the changes stay in the test,
    // not saved.
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_NE(t.spec(section, item), was);
    EXPECT_EQ(t.s.test.TestChanged, 1);
    EXPECT_EQ(test::folderHashes(t.folder.path()), files);

    // Quitting says so, naming the file, and the program stays; quitting
    // again leaves without them.
    t.fake.dialogs.shown.clear();
    t.fake.dialogs.answer(MsgAnswer::Yes);
    int cancel = 0;
    QueryQuit(t.s, t.fake.dialogs, cancel, {});
    EXPECT_EQ(cancel, 1);
    ASSERT_EQ(t.fake.dialogs.shown.size(), 2u);
    EXPECT_NE(t.fake.dialogs.shown[1].text.find(ShownPath(t.cfg)), std::string::npos) << t.fake.dialogs.shown[1].text;
    EXPECT_NE(t.fake.dialogs.shown[1].text.find("have not been saved"), std::string::npos);
    t.fake.dialogs.answer(MsgAnswer::Yes);
    QueryQuit(t.s, t.fake.dialogs, cancel, {});
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(test::folderHashes(t.folder.path()), files);
}

TEST(UnsavableTestScreens, ChangesAreRefusedOnceAndTheScreenStays)
{
    for (const Locked what : {Locked::SpecFile, Locked::Folder}) {
        SCOPED_TRACE(what == Locked::Folder ? "read-only folder" : "read-only spec file");
        {
            SCOPED_TRACE("Engine Specs");
            refusedOnceAndStays<frmHead>(2, 3, "3.75", what);
        }
        {
            SCOPED_TRACE("Test Conds");
            refusedOnceAndStays<frmTestOptions>(3, 1, "29.5", what);
        }
        {
            // The engine screen stores (and saves) when a child window
            // opens: told then, the leaving says nothing more.
            SCOPED_TRACE("Engine Specs, stored for a child window first");
            refusedOnceAndStays<frmHead>(2, 3, "3.75", what, [](test::OpenedSpecScreen<frmHead>& t) {
                t.s.ui.ChildFormOpen = 1;
                t.w->handleDeactivate();
                t.s.ui.ChildFormOpen = 0;
            });
        }
    }
}

} // namespace
} // namespace zl
