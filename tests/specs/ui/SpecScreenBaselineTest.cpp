// Every input of every spec screen, changed three ways and left with Back:
// the change declined, the change set back by hand, and the change kept.
// A declined or set-back change leaves the spec file byte for byte and the
// test in memory as they were, and leaves nothing marked changed, so the
// program's exit asks nothing and writes nothing; a kept change is in the
// file and nothing is left marked either. The logger screen's grid joins
// with its own ways of setting an edit back (a toggle clicked twice, a data
// name answered OK unchanged).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/PrefIndex.h"
#include "core/VbText.h"
#include "library/SpecFile.h"
#include "library/CurrentTestCopy.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmHead.h"
#include "specs/ui/frmIDyno.h"
#include "specs/ui/frmTestOptions.h"
#include "specs/ui/frmZephlog.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

enum class Way { Declined, SetBack, Kept };

const char* wayName(Way w) { return w == Way::Declined ? "declined" : w == Way::SetBack ? "set back" : "kept"; }

// The questions that ask whether the changes are kept.
bool keepQuestion(const std::string& title)
{
    return title == "Save Changes to Zephlog Specs ?" || title == "Save Changes to Dyno Specs ?" ||
           title == "Keep This Change ?";
}

struct Screen {
    const char* name;
    int section;
    int lastItem;
    int mustReach;   // an input the cases must reach (the one of a known fault)
    std::function<std::unique_ptr<SpecScreen>(ProgramState&, Services&)> make;
};

// The test the screens open on, saved; every question answered the way the
// case asks (a question about keeping the changes), and No to any other.
struct Folder : test::SpecScreenFolder {
    Way way = Way::SetBack;
    bool leaving = false;
    std::vector<std::string> keepAsked;   // while leaving

    Folder()
    {
        // A logger II with a version-2 recording, an inertia dyno with typed
        // weights, as the spec screens' own tests set them.
        spec(1, 0) = " 2";
        spec(1, 1) = " 0";
        spec(1, 2) = " 0";
        spec(1, 5) = " 1";
        spec(1, 6) = " 1";
        s.dat.DatIsV2 = 1;
        for (int i = 0; i <= 68; ++i)
            if (i != 51)
                spec(6, i) = "";
        spec(6, 0) = "4";
        spec(6, 10) = "20";
        spec(6, 20) = "2";
        spec(6, 30) = "360.0";
        spec(6, 40) = "2";   // the main wheel's weight typed ("Use wt")
        for (int item : {52, 53, 54, 61})
            spec(6, item) = "0";
        spec(6, 63) = " 1";
        s.test.CurrentTestName = "specs";
        s.files.SpecFileKind = 0;
        s.files.SaveMode = 2;
        SaveFile(s, fake.dialogs);
        s.test.TestChanged = 0;
        fake.dialogs.autoOk = true;
        fake.dialogs.onShow = [this](const test::ShownDialog& d) {
            if (d.kind == "input" && fake.dialogs.pendingAnswers() == 0)
                fake.dialogs.answerCancel();
            if (d.kind != "message" || d.buttons == MsgButtons::OK)
                return;
            const bool keep = keepQuestion(d.title);
            if (leaving && keep)
                keepAsked.push_back(d.title);
            fake.dialogs.answer(keep && way == Way::Kept ? MsgAnswer::Yes : MsgAnswer::No);
        };
    }
};

const Screen kScreens[] = {
    {"logger", kSpecLogger, 29, 5,
     [](ProgramState& s, Services& sv) { return std::make_unique<frmZephlog>(s, sv, SpecWindows{}); }},
    {"engine", kSpecEngine, 41, 3,
     [](ProgramState& s, Services& sv) { return std::make_unique<frmHead>(s, sv, SpecWindows{}); }},
    {"test conditions", kSpecConditions, 20, 7,
     [](ProgramState& s, Services& sv) { return std::make_unique<frmTestOptions>(s, sv, SpecWindows{}); }},
    {"dyno", kSpecDyno, 62, 30,
     [](ProgramState& s, Services& sv) { return std::make_unique<frmIDyno>(s, sv, SpecWindows{}); }},
};

// A value for `item` other than `old` that the screen takes: within the
// limits for a number, one more letter for a text.
std::string otherText(const ProgramState& s, int section, int item, const std::string& old)
{
    const int slot = s.layout.slot(section, item);
    if (s.layout.SpecInputKind[slot] != SpecNumber)
        return old.size() >= 20 ? "X" : old + "X";
    const double max = s.specs.SpecMax[slot], min = s.specs.SpecMin[slot];
    for (double v : {min, max, (min + max) / 2})
        if (const std::string text = Trim(Str(v)); Val(text) != Val(old))
            return text;
    return Trim(Str(max));
}

// Changes the input of `item` as a person does (focus, new value, leave);
// false when the screen has no such input a person can reach.
bool changeInput(SpecScreen& w, ProgramState& s, int item, std::string& before)
{
    if (QLineEdit* e = w.specData(item); e && e->isVisibleTo(&w) && e->isEnabled() && !e->isReadOnly()) {
        before = toProgramText(e->text());
        test::typeInto(w, item, fromProgramText(otherText(s, w.section(), item, before)));
        return toProgramText(e->text()) != before;
    }
    QComboBox* c = w.cmbSpecData(item);
    if (!c || !c->isVisibleTo(&w) || !c->isEnabled())
        return false;
    w.enterInput(item);
    if (c->isEditable()) {
        before = toProgramText(c->currentText());
        c->setEditText(fromProgramText(before + "X"));
        return true;
    }
    if (c->count() < 2)
        return false;
    before = std::to_string(c->currentIndex());
    c->setCurrentIndex(c->currentIndex() + 1 < c->count() ? c->currentIndex() + 1 : 0);
    return std::to_string(c->currentIndex()) != before;
}

// What the inputs a person reaches show.
std::map<int, std::string> shownInputs(SpecScreen& w, int lastItem)
{
    std::map<int, std::string> shown;
    for (int item = 0; item <= lastItem; ++item) {
        QWidget* input = w.specData(item);
        if (!input)
            input = w.cmbSpecData(item);
        if (input && input->isVisibleTo(&w) && input->isEnabled())
            shown[item] = w.inputValue(item);
    }
    return shown;
}

void setBack(SpecScreen& w, int item, const std::string& before)
{
    if (QLineEdit* e = w.specData(item); e && e->isVisibleTo(&w)) {
        test::typeInto(w, item, fromProgramText(before));
        return;
    }
    QComboBox* c = w.cmbSpecData(item);
    w.enterInput(item);
    if (c->isEditable())
        c->setEditText(fromProgramText(before));
    else
        c->setCurrentIndex(std::stoi(before));
}

// The case's checks after the screen was left; `what` names the case.
void checkLeft(Folder& f, Way way, bool keepWasAsked, const std::string& fileBefore, const CurrentTestCopy& before,
               const std::string& what)
{
    SCOPED_TRACE(what);
    const std::string file = test::readFile(f.cfg);
    EXPECT_EQ(f.s.test.TestChanged, 0) << "the exit would ask about (and save) the test";
    if (way == Way::SetBack || (way == Way::Declined && keepWasAsked)) {
        EXPECT_TRUE(file == fileBefore) << "the spec file was written";
        EXPECT_TRUE(SameTestContent(before, f.s, false)) << "the test in memory changed";
    } else {
        EXPECT_TRUE(file != fileBefore) << "the kept change is not in the file";
    }
}

class SpecScreenBaseline : public testing::TestWithParam<Screen> {};

TEST_P(SpecScreenBaseline, EveryInputDeclinedSetBackOrKept)
{
    const Screen& screen = GetParam();
    Folder f;
    const std::string fileAtStart = test::readFile(f.cfg);
    const CurrentTestCopy atStart = CopyCurrentTest(f.s);
    int cases = 0;
    std::set<int> reached;
    for (int item = 0; item <= screen.lastItem; ++item) {
        for (Way way : {Way::Declined, Way::SetBack, Way::Kept}) {
            test::writeFile(f.cfg, fileAtStart);
            RestoreCurrentTest(f.s, atStart);
            f.way = way;
            f.leaving = false;
            f.keepAsked.clear();
            std::unique_ptr<SpecScreen> w = screen.make(f.s, f.fake.services);
            w->activateScreen();
            const auto shownAtOpen = shownInputs(*w, screen.lastItem);
            std::string before;
            if (!changeInput(*w, f.s, item, before))
                break;   // no input a person reaches
            Way left = way;
            if (way == Way::SetBack) {
                setBack(*w, item, before);
                // A change the screen answered by changing other inputs
                // (the weather kind converts the weather readings) is not
                // undone by setting the one input back: it is a change, and
                // leaving answers No to keeping it.
                if (shownInputs(*w, screen.lastItem) != shownAtOpen)
                    left = Way::Declined;
            }
            f.leaving = true;
            w->unloadScreen();
            ASSERT_TRUE(w->unloaded());
            if (left == Way::SetBack) {
                EXPECT_TRUE(f.keepAsked.empty()) << "item " << item << ": a change set back was asked about";
            }
            checkLeft(f, left, !f.keepAsked.empty(), fileAtStart, atStart,
                      std::string(screen.name) + " item " + std::to_string(item) + " " + wayName(way));
            ++cases;
            reached.insert(item);
        }
    }
    EXPECT_GT(cases, 0);
    EXPECT_EQ(reached.count(screen.mustReach), 1u) << "item " << screen.mustReach << " was not reached";
}

INSTANTIATE_TEST_SUITE_P(AllScreens, SpecScreenBaseline, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<Screen>& p) {
                             std::string n = p.param.name;
                             for (char& c : n)
                                 if (c == ' ')
                                     c = '_';
                             return n;
                         });

// The logger screen's grid: a used flag clicked twice and a data name
// answered OK as it was are no edits; a toggle kept is saved.
TEST(SpecScreenBaseline, LoggerGridEditsSetBackAskNothing)
{
    struct Case {
        const char* what;
        std::function<void(Folder&, frmZephlog&)> edit;
        bool changes;
    };
    const Case cases[] = {
        {"used clicked twice",
         [](Folder&, frmZephlog& w) {
             w.clickGrid(6, 2);
             w.clickGrid(6, 2);
         },
         false},
        {"data name OK unchanged",
         [](Folder& f, frmZephlog& w) {
             f.fake.dialogs.answerText(f.s.channels.ChannelName[6]);
             w.clickGrid(6, 3);
         },
         false},
        {"used clicked once, kept",
         [](Folder&, frmZephlog& w) { w.clickGrid(6, 2); },
         true},
    };
    for (const Case& c : cases) {
        Folder f;
        f.s.channels.ChannelName[6] = "Oil Press";
        SaveFile(f.s, f.fake.dialogs);
        f.s.test.TestChanged = 0;
        const std::string fileBefore = test::readFile(f.cfg);
        const CurrentTestCopy before = CopyCurrentTest(f.s);
        f.way = Way::Kept;
        frmZephlog w(f.s, f.fake.services, SpecWindows{});
        w.activateScreen();
        c.edit(f, w);
        f.leaving = true;
        w.unloadScreen();
        ASSERT_TRUE(w.unloaded());
        EXPECT_EQ(f.keepAsked.size(), c.changes ? 1u : 0u) << c.what;
        checkLeft(f, c.changes ? Way::Kept : Way::SetBack, !f.keepAsked.empty(), fileBefore, before, c.what);
    }
}

// Current Readings opened from a screen and closed again is no edit, even
// when its live readings change the test in memory on their own (a rate the
// box can not stream is set to 50 with a message): leaving asks nothing,
// writes nothing and puts the test back as it was. An edit made after it
// still counts.
TEST(SpecScreenBaseline, CurrentReadingsOpenedAndClosedIsNoEdit)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<SpecScreen>(ProgramState&, Services&, const SpecWindows&)> make;
        bool editAfter;
    };
    const Case cases[] = {
        {"logger screen",
         [](ProgramState& s, Services& sv, const SpecWindows& w) { return std::make_unique<frmZephlog>(s, sv, w); },
         false},
        {"dyno screen",
         [](ProgramState& s, Services& sv, const SpecWindows& w) { return std::make_unique<frmIDyno>(s, sv, w); },
         false},
        {"logger screen, edited after",
         [](ProgramState& s, Services& sv, const SpecWindows& w) { return std::make_unique<frmZephlog>(s, sv, w); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        f.way = Way::Declined;
        const std::string fileBefore = test::readFile(f.cfg);
        const CurrentTestCopy before = CopyCurrentTest(f.s);
        const int rateSlot = f.s.layout.slot(kSpecLogger, 5);
        SpecWindows windows;
        int opened = 0;
        windows.showCurrentReadings = [&](std::function<bool()> beforeOpening) {
            if (beforeOpening && !beforeOpening()) return;
            ++opened;
            f.s.specs.SpecStrings[static_cast<size_t>(rateSlot)] = "99";   // the readings' own correction
        };
        std::unique_ptr<SpecScreen> w = c.make(f.s, f.fake.services, windows);
        w->activateScreen();
        QAction* readings = w->findChild<QAction*>("mnuCurrentReadings");
        ASSERT_NE(readings, nullptr);
        readings->trigger();
        ASSERT_EQ(opened, 1);
        w->activateScreen();   // back from the readings
        std::string changedFrom;
        if (c.editAfter)
            ASSERT_TRUE(changeInput(*w, f.s, 1, changedFrom));
        f.leaving = true;
        w->unloadScreen();
        ASSERT_TRUE(w->unloaded());
        EXPECT_EQ(f.keepAsked.size(), c.editAfter ? 1u : 0u);
        EXPECT_EQ(f.s.test.TestChanged, 0);
        EXPECT_TRUE(test::readFile(f.cfg) == fileBefore) << "the spec file was written";
        if (!c.editAfter)
            EXPECT_TRUE(SameTestContent(before, f.s, false)) << "the test in memory was not put back";
    }
}

} // namespace
} // namespace zl
