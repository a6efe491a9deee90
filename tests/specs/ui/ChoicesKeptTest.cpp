// Every entry of every choice list of every spec screen, picked with the
// mouse in its open list and saved: the screen opened again shows the entry
// picked, the test holds its code, and leaving the screen untouched writes
// nothing. A list that shows one value and stores another, or a screen that
// shows something else than the test holds when it opens, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include "core/TextFile.h"
#include "core/VbText.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmHead.h"
#include "specs/ui/frmIDyno.h"
#include "specs/ui/frmTestOptions.h"
#include "specs/ui/frmZephlog.h"

namespace zl {
namespace choices_kept_test {

using MakeScreen = std::function<std::unique_ptr<SpecScreen>(ProgramState&, Services&)>;

template <class Screen> MakeScreen maker()
{
    return [](ProgramState& s, Services& services) { return std::make_unique<Screen>(s, services, SpecWindows{}); };
}

// A logger test on the Zephlog II with a weather station on a COM port,
// its COM ports left unset as the shipped examples leave them (the
// station's port is found when it is read); the screens' questions are
// answered as a person who keeps the change answers them (save it, as the
// master too), the others No.
struct Folder : test::SpecScreenFolder {
    Folder()
    {
        spec(kSpecLogger, 0) = " 2";
        spec(kSpecLogger, 1) = " 1";
        spec(kSpecLogger, 2) = "-1";
        spec(kSpecLogger, 3) = "-1";
        s.dat.DatIsV2 = 1;   // the generated test has a version-2 data file
        test::writeFile(cfg, SpecFileBytes(s, 0, 2));
        fake.dialogs.autoOk = true;
        fake.dialogs.onShow = [this](const test::ShownDialog& d) {
            if (d.buttons == MsgButtons::OK || d.kind != "message")
                return;
            const bool keep = d.title.find("Save Changes") != std::string::npos ||
                              d.title.find("Keep This Change") != std::string::npos;
            fake.dialogs.answer(keep ? MsgAnswer::Yes : MsgAnswer::No);
        };
    }
    std::unique_ptr<SpecScreen> open(const MakeScreen& make)
    {
        std::unique_ptr<SpecScreen> w = make(s, fake.services);
        w->show();
        QApplication::processEvents();
        w->activateScreen();
        QApplication::processEvents();
        return w;
    }
};

// The rows a person can pick in a choice's list.
std::vector<int> pickableRows(const QComboBox& c)
{
    std::vector<int> rows;
    const auto* model = qobject_cast<const QStandardItemModel*>(c.model());
    const auto* view = qobject_cast<const QListView*>(c.view());
    for (int row = 0; row < c.count(); ++row)
        if ((!model || model->item(row)->isEnabled()) && (!view || !view->isRowHidden(row)))
            rows.push_back(row);
    return rows;
}

// The choices a person can drop down on the screen.
std::vector<int> shownChoices(const SpecScreen& w)
{
    std::vector<int> items;
    for (int item = 0; item < 100; ++item)
        if (QComboBox* c = w.cmbSpecData(item); c && !c->isEditable() && c->isVisibleTo(&w) && c->isEnabled())
            items.push_back(item);
    return items;
}

// What a choice shows: its entry, or the text it shows without one.
QString shownText(const QComboBox& c)
{
    return c.currentIndex() >= 0 ? c.currentText() : c.placeholderText();
}

// Opens the list from the keyboard (F4) and clicks `row` in it.
void pickWithTheMouse(SpecScreen& w, QComboBox& c, int row)
{
    c.setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_F4);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the list did not open";
    QAbstractItemView* view = c.view();
    const QModelIndex index = view->model()->index(row, c.modelColumn());
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    const QPoint at = view->viewport()->mapTo(popup, QPoint(cell.left() + std::min(cell.width() / 2, 8), cell.center().y()));
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "the list is still open";
}

void leave(SpecScreen& w)
{
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(w.unloaded());
}

TEST(ChoicesKept, EveryEntryPickedAndSavedIsShownAgainAndLeavingWritesNothing)
{
    const std::vector<std::pair<const char*, MakeScreen>> screens = {
        {"frmZephlog", maker<frmZephlog>()},
        {"frmHead", maker<frmHead>()},
        {"frmTestOptions", maker<frmTestOptions>()},
        {"frmIDyno", maker<frmIDyno>()},
    };
    for (const auto& [name, make] : screens) {
        // The lists and their rows, as the screen first shows them.
        std::vector<std::pair<int, std::vector<int>>> lists;
        {
            Folder f;
            std::unique_ptr<SpecScreen> w = f.open(make);
            for (int item : shownChoices(*w))
                lists.emplace_back(item, pickableRows(*w->cmbSpecData(item)));
            ASSERT_FALSE(lists.empty()) << name;
            f.fake.dialogs.dropUnusedAnswers();
        }
        for (const auto& [item, rows] : lists) {
            for (int row : rows) {
                Folder f;
                std::unique_ptr<SpecScreen> w = f.open(make);
                QComboBox* c = w->cmbSpecData(item);
                const QString entry = c->itemText(row);
                SCOPED_TRACE(std::string(name) + ", item " + std::to_string(item) + ": " + entry.toStdString());
                const size_t asked = f.fake.dialogs.shown.size();
                pickWithTheMouse(*w, *c, row);
                if (HasFatalFailure())
                    return;
                EXPECT_TRUE(c->currentIndex() == row || f.fake.dialogs.shown.size() > asked) << "the pick was lost";
                leave(*w);
                // What the list showed when the screen was left (the entry
                // picked, or what the screen made of it and said) is what
                // the test holds, and what the screen shows again.
                const QString showing = shownText(*c);
                const std::string held = f.spec(w->section(), item);
                const int heldCode = Trim(held).empty() ? -1 : CInt(Val(held));
                EXPECT_EQ(CInt(Val(w->inputValue(item))), heldCode) << "stored";
                w.reset();

                std::unique_ptr<SpecScreen> again = f.open(make);
                EXPECT_EQ(shownText(*again->cmbSpecData(item)).toStdString(), showing.toStdString()) << "shown again";
                EXPECT_EQ(CInt(Val(again->inputValue(item))), heldCode);
                const std::string saved = test::readFile(f.cfg);
                leave(*again);
                EXPECT_TRUE(test::readFile(f.cfg) == saved) << "leaving the untouched screen wrote the test";
                f.fake.dialogs.dropUnusedAnswers();
            }
        }
    }
}

} // namespace choices_kept_test
} // namespace zl
