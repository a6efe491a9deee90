// Where the windows of the main menu first show on a 1024 x 768 screen:
// clear of the menu bar and the tool strip of the main window and of every
// other window up their line of openers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "MainWindowOn.h"
#include "platform/WindowPlace.h"
#include "shell/ui/frmMain.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::MainWindowOn;

struct PlacedWindow {
    std::string name;
    QRect at;
    std::vector<std::string> faults;
};

std::string placementReport(const std::vector<PlacedWindow>& shown)
{
    std::string out;
    for (const PlacedWindow& w : shown) {
        out += "\n  " + w.name + " at " + std::to_string(w.at.x()) + "," + std::to_string(w.at.y()) + " " +
               std::to_string(w.at.width()) + " x " + std::to_string(w.at.height());
        for (const std::string& f : w.faults)
            out += "\n    " + f;
    }
    return out;
}

// Runs `open` and takes every window it shows (modal or not), the last
// shown first: where it lies over the menus of a window up its line of
// openers, its picture in the build folder as `picture`-N.png, then closes it.
std::vector<PlacedWindow> windowsPlacedBy(const std::function<void()>& open, const std::string& picture)
{
    std::vector<QPointer<QWidget>> before;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) before.emplace_back(top);
    std::vector<PlacedWindow> shown;
    std::vector<QWidget*> taken;
    auto take = [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip ||
                std::find(before.begin(), before.end(), top) != before.end() ||
                std::find(taken.begin(), taken.end(), top) != taken.end())
                continue;
            taken.push_back(top);
            PlacedWindow w{QString("%1 \"%2\"").arg(top->metaObject()->className(), top->windowTitle()).toStdString(),
                          QRect(top->mapToGlobal(QPoint(0, 0)), top->size()), test::OverOpenerFaults(*top)};
            top->grab().save(QString::fromStdString(
                test::buildFolderFile(picture + "-" + std::to_string(shown.size() + 1) + ".png")));
            shown.push_back(w);
            if (auto* dialog = qobject_cast<QDialog*>(top)) dialog->reject();
            else top->close();
        }
    };
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, take);
    poll.start();
    open();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        take();
    }
    poll.stop();
    return shown;
}

// Every window the main menu opens, on a generated dyno test in a main
// window at the top of the screen.
TEST(WindowPlacement, TheMainMenusWindowsShowClearOfTheMenusUpTheirLine)
{
    const char* items[] = {"mnuDyno",        "mnuEngine",      "mnuZephlog",         "mnuTestConds",
                           "mnuPreferences", "mnuOpenHistory", "mnuFilLoad",         "mnuSaveAs",
                           "mnuSearch",      "mnuAbout",       "mnuWindowsCommands", "mnuHelpHelp",
                           "mnuTestComPorts"};
    for (const char* item : items) {
        test::GeneratedDynoTest t(2);
        t.fake.dialogs.autoOk = true;
        t.fake.dialogs.allowUnusedAnswers("the windows' own messages are not what is tried here");
        // A question on the way (the logger screen offers to check the
        // box's configuration) is answered No.
        t.fake.dialogs.onShow = [&t](const test::ShownDialog& d) {
            if (d.kind == "message" && d.buttons != MsgButtons::OK) t.fake.dialogs.answer(MsgAnswer::No);
        };
        const auto main = MainWindowOn(t);
        frmMain& w = *main;
        w.move(0, 0);
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        QAction* action = w.menuItem(item);
        ASSERT_NE(action, nullptr) << item;
        if (!action->isEnabled() || !action->isVisible()) {
            ADD_FAILURE() << item << " is not offered";
            continue;
        }
        const auto shown = windowsPlacedBy([&] { action->trigger(); }, std::string("placement-") + item);
        EXPECT_FALSE(shown.empty()) << item << " opened no window";
        for (const PlacedWindow& s : shown)
            EXPECT_TRUE(s.faults.empty()) << item << ":" << placementReport(shown);
    }
}

} // namespace
} // namespace zl
