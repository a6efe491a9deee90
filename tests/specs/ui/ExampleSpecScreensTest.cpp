// The spec screens of every shipped example as a person opens them on a
// 1024 x 768 screen: every choice shows the entry the program reads (one
// the file leaves unset shows what the program uses for it), the
// conditions screen passes the layout check, and leaving writes
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

// The one choice a test may leave unset that the program reads as no
// entry: the USB box's orientation (no axis names are given then). It says
// so rather than showing nothing.
bool readAsNone(const SpecScreen& w, int item)
{
    return w.section() == 1 && item == 6 && w.specName(6)->text() == "Box Orientation";
}

// What a choice shows: its entry, or the text it shows without one.
QString shownText(const QComboBox& c)
{
    return c.currentIndex() >= 0 ? c.currentText() : c.placeholderText();
}

// The choices that show no entry of the program's: blank, or "(not set)"
// where the program reads the value as an entry. By caption.
QStringList blankChoices(const SpecScreen& w)
{
    QStringList blank;
    for (int item = 0; item < 100; ++item) {
        QComboBox* c = w.cmbSpecData(item);
        if (!c || c->isEditable() || !c->isVisibleTo(&w) || c->count() == 0)
            continue;
        const QString shown = shownText(*c);
        const bool none = c->currentIndex() < 0 && shown == kChoiceNotSet;
        if (shown.trimmed().isEmpty() || (none && !readAsNone(w, item)))
            blank << (w.specName(item) ? w.specName(item)->text() : QString::number(item));
    }
    return blank;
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
TEST(ExampleSpecScreens, EveryChoiceShowsWhatTheProgramReadsAt1024By768)
{
    const std::pair<const char*, MakeScreen> screens[] = {
        {"frmZephlog", maker<frmZephlog>()},
        {"frmHead", maker<frmHead>()},
        {"frmTestOptions", maker<frmTestOptions>()},
        {"frmIDyno", maker<frmIDyno>()},
    };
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
            EXPECT_EQ(blankChoices(*w).join(", ").toStdString(), "");
            if (std::string(screenName) == "frmZephlog") {
                // The examples leave the logger's port unset: the program
                // uses port 1, and the test keeps its own value.
                EXPECT_EQ(shownText(*w->cmbSpecData(2)), w->cmbSpecData(2)->itemText(0));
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
        EXPECT_EQ(w.cmbSpecData(6)->currentText(), QString("1 Segment"));
        EXPECT_EQ(blankChoices(w).join(", ").toStdString(), "");
        ex.fake.dialogs.allowUnusedAnswers("the switched screen is not left");
    }
}

} // namespace
} // namespace zl
