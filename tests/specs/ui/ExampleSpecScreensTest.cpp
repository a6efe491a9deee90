// The spec screens of every shipped example as a person opens them on a
// 1024 x 768 screen: every choice shows what the test holds (one the file
// leaves unset shows no entry and says so), the
// conditions screen passes the layout check, and leaving writes
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/TextFile.h"
#include "core/VbText.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmHead.h"
#include "specs/ui/frmIDyno.h"
#include "specs/ui/frmTestOptions.h"
#include "specs/ui/frmZephlog.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using MakeScreen = std::function<std::unique_ptr<SpecScreen>(ProgramState&, Services&)>;

template <class Screen> MakeScreen maker()
{
    return [](ProgramState& s, Services& services) { return std::make_unique<Screen>(s, services, SpecWindows{}); };
}

// Every spec screen, by name.
std::vector<std::pair<const char*, MakeScreen>> specScreens()
{
    return {
        {"frmZephlog", maker<frmZephlog>()},
        {"frmHead", maker<frmHead>()},
        {"frmTestOptions", maker<frmTestOptions>()},
        {"frmIDyno", maker<frmIDyno>()},
    };
}

// What a choice shows: its entry, or the text it shows without one.
QString shownText(const QComboBox& c)
{
    return c.currentIndex() >= 0 ? c.currentText() : c.placeholderText();
}

// The choices that do not show what the test holds, by caption with what
// they show: one whose value is an entry shows that entry, one whose value
// no entry holds (unset, or outside its list) shows none and says so; and
// either way the choice reads (and so stores) the test's value.
QStringList choicesNotShowingTheTest(const SpecScreen& w, const ProgramState& s)
{
    QStringList wrong;
    for (int item = 0; item < 100; ++item) {
        QComboBox* c = w.cmbSpecData(item);
        if (!c || c->isEditable() || !c->isVisibleTo(&w) || c->count() == 0)
            continue;
        const std::string held = Trim(s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(w.section(), item))]);
        const int code = held.empty() ? -1 : CInt(Val(held));
        const bool entry = c->currentIndex() >= 0;
        if (CInt(Val(w.inputValue(item))) != code || (!entry && shownText(*c) != kChoiceNotSet))
            wrong << (w.specName(item) ? w.specName(item)->text() : QString::number(item)) + " (" + shownText(*c) + ")";
    }
    return wrong;
}

// The typed inputs whose shown value lies outside the limits of the item
// their caption names: a value the test keeps for another purpose than the
// caption says (a drag race's track length under a temperature), by caption.
QStringList valuesOutsideTheirCaption(const SpecScreen& w, const ProgramState& s)
{
    QStringList out;
    for (int item = 0; item < 100; ++item) {
        QLineEdit* e = w.specData(item);
        if (!e || !e->isVisibleTo(&w) || !e->isEnabled() || e->text().trimmed().isEmpty())
            continue;
        bool number = false;
        const double v = e->text().trimmed().toDouble(&number);
        const size_t slot = static_cast<size_t>(s.layout.slot(w.section(), item));
        if (number && (v > s.specs.SpecMax[slot] || v < s.specs.SpecMin[slot]))
            out << (w.specName(item) ? w.specName(item)->text() : QString::number(item)) + " = " + e->text();
    }
    return out;
}

// Each example is opened once (opening is what takes the time) and tried
// on every screen; last, its logger is changed to the Zephlog II, which
// shows its recording segments (the examples leave them unset, and the
// logger is sent one segment) and a sample rate.
TEST(ExampleSpecScreens, EveryChoiceShowsWhatTheTestHoldsAt1024By768)
{
    const auto screens = specScreens();
    for (const char* name : test::kShippedExamples) {
        test::ShippedExample ex(name);
        ASSERT_TRUE(ex.opened) << name;
        const std::string cfg = ex.s.test.CurrentTestPath;
        const std::string before = test::readFile(cfg);
        for (const auto& [screenName, make] : screens) {
            SCOPED_TRACE(std::string(name) + ", " + screenName);
            std::unique_ptr<SpecScreen> w = make(ex.s, ex.fake.services);
            w->show();
            QCoreApplication::processEvents();
            w->resize(std::min(w->width(), 1024), std::min(w->height(), 738));
            w->activateScreen();
            QCoreApplication::processEvents();
            EXPECT_EQ(choicesNotShowingTheTest(*w, ex.s).join(", ").toStdString(), "");
            if (std::string(screenName) == "frmZephlog") {
                // The examples leave the logger's port unset: the list
                // shows no port, and the test keeps its own value.
                EXPECT_EQ(shownText(*w->cmbSpecData(2)), QString(kChoiceNotSet));
                EXPECT_EQ(w->inputValue(2), "-1");
            }
            if (std::string(screenName) == "frmIDyno") {
                // A gear ratio left blank is taken as 1, shown greyed in
                // the empty box (no value of the test's).
                QLineEdit* ratio = w->specData(62);
                const bool blank = Trim(fixture::Spec(ex.s, 6, 62)).empty();
                EXPECT_EQ(ratio->text().isEmpty(), blank);
                EXPECT_EQ((ratio->text().isEmpty() ? ratio->placeholderText() : ratio->text()).isEmpty(), false);
                if (blank) {
                    EXPECT_EQ(ratio->placeholderText(), QString("1"));
                }
            }
            // The conditions screen's rows differ by example (the frames
            // beside them); the other screens are checked in their own tests.
            if (std::string(screenName) == "frmTestOptions") {
                ZL_EXPECT_WINDOW_FITS(*w, std::string(screenName) + ", example " + name);
                EXPECT_EQ(valuesOutsideTheirCaption(*w, ex.s).join(", ").toStdString(), "");
                if (name[0] == '5') {   // the drag race names its track's figures
                    EXPECT_EQ(w->specName(8)->text(), QString("Track Length, Feet"));
                    EXPECT_EQ(w->specData(8)->text(), QString("1320"));
                }
            }
            w->unloadScreen();
            EXPECT_TRUE(w->unloaded());
            EXPECT_EQ(test::readFile(cfg), before) << "opening and leaving wrote the test";
        }

        SCOPED_TRACE(std::string(name) + ", switched to the Zephlog II");
        frmZephlog w(ex.s, ex.fake.services, SpecWindows{});
        w.show();
        w.activateScreen();
        w.cmbSpecData(0)->setCurrentIndex(2);
        ASSERT_TRUE(w.cmbSpecData(6)->isVisibleTo(&w));
        EXPECT_EQ(w.specName(6)->text(), QString("Zephlog II Recording Segments"));
        EXPECT_EQ(shownText(*w.cmbSpecData(6)), QString(kChoiceNotSet));   // the examples leave it unset
        ex.fake.dialogs.allowUnusedAnswers("the switched screen is not left");
    }
}

// Every choice of every screen holding a value no entry holds (a number
// past its list, or -1): it shows no entry and says so, and leaving the
// screen untouched keeps the value in the test (a list that showed one
// entry and stored another would lose it).
TEST(ExampleSpecScreens, AValueNoEntryHoldsShowsNoneAndIsKept)
{
    const auto screens = specScreens();
    for (const char* held : {" 99", "-1"}) {
        for (const auto& [screenName, make] : screens) {
            SCOPED_TRACE(std::string(screenName) + ", " + held);
            test::ShippedExample ex(test::kShippedExamples[0]);
            ASSERT_TRUE(ex.opened);
            std::unique_ptr<SpecScreen> w = make(ex.s, ex.fake.services);
            // Every choice but the logger type, which lays the screen out,
            // and the weather station, which the logger screen's load sets
            // to none when it names no station it can use.
            std::vector<int> items;
            for (int item = 0; item < 100; ++item)
                if (w->cmbSpecData(item) && !w->cmbSpecData(item)->isEditable() &&
                    !(w->section() == 1 && (item == 0 || item == 1)))
                    items.push_back(item);
            ASSERT_FALSE(items.empty());
            auto slot = [&](int item) -> std::string& {
                return ex.s.specs.SpecStrings[static_cast<size_t>(ex.s.layout.slot(w->section(), item))];
            };
            for (int item : items) slot(item) = held;
            w->show();
            QCoreApplication::processEvents();
            w->activateScreen();
            QCoreApplication::processEvents();
            EXPECT_EQ(choicesNotShowingTheTest(*w, ex.s).join(", ").toStdString(), "");
            for (int item : items) {
                QComboBox* c = w->cmbSpecData(item);
                if (c->isVisibleTo(w.get()) && c->count() > 0)
                    EXPECT_EQ(shownText(*c), QString(kChoiceNotSet)) << item;
                EXPECT_EQ(Val(w->inputValue(item)), Val(held)) << item;
            }
            ex.fake.dialogs.allowUnusedAnswers("the screen's questions on leaving are not looked at here");
        }
    }
}

} // namespace
} // namespace zl
