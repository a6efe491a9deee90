// Where the download window and the messages of a download first show on a
// 1024 x 768 screen, with the real message boxes: clear of the menu bar and
// tool strip of the main window the download was started from, and of the
// download window while it is up.
#include "SimFixture.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "comms/ui/frmComPort.h"
#include "core/PrefIndex.h"
#include "platform/DialogScript.h"
#include "platform/QtDialogs.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

// A main window as the program's: a menu bar and, across the top of its
// working area, a strip of buttons.
struct StandInMain {
    QMainWindow window;
    StandInMain()
    {
        window.menuBar()->addMenu("File");
        auto* central = new QWidget;
        auto* strip = new QWidget(central);
        strip->setObjectName("Picture3");
        strip->setGeometry(0, 0, 1024, 33);
        (new QPushButton("Start Dyno Run", strip))->setGeometry(7, 5, 120, 22);
        window.setCentralWidget(central);
        window.menuBar()->setObjectName("menu bar");
        strip_ = strip;
        window.setGeometry(0, 0, 1024, 720);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    std::vector<const QWidget*> bars() const { return {window.menuBar(), strip_}; }

private:
    QWidget* strip_ = nullptr;
};

struct SeenWindow {
    char kind;   // 'd' the download window, 'm' a message box, 's' the runs' summary
    std::string name;
    QRect at;
    std::vector<std::string> faults;
};

TEST(DownloadPlacement, TheDownloadsWindowsAndMessagesShowClearOfTheMenus)
{
    test::SimHome home;
    ProgramState s;
    QtDialogs dialogs("Zephlog", DialogOptions{});
    test::SimClock clock;
    test::FakeServices fx;
    Services services = test::simServices(dialogs, clock, fx, &home.ports);
    test::setUpLoggerII(s);
    s.programFolder = home.home.path();
    const std::string folder = home.home.path() + "/zlgdata/My-Tests";
    std::filesystem::create_directories(folder);
    s.comms.NewTestDataPath = folder + "/NEW1.CFG";
    s.comms.SelectedTestFolder = "My-Tests";
    s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
    s.prefs.Pref[kPrefAutoEditNoise] = 0;   // noise spikes: counted and asked about
    home.box(1, "logger2.rec");

    StandInMain main;
    // The summary of the runs found, as the main window shows it once the
    // download window has closed.
    RunFinderWindows runs;
    bool summaryShown = false;
    runs.showMessageScreen = [&] {
        summaryShown = true;
        InfoScreen screen;
        screen.caption = "Dyno Runs Found";
        screen.lines.assign(27, "Run 1");
        screen.topTwips = 120;
        screen.heightTwips = 29 * 160 + 1185;
        dialogs.inform(screen);
    };

    std::vector<SeenWindow> seen;
    std::vector<QWidget*> taken;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == &main.window || !top->isVisible() || top->windowType() == Qt::Popup ||
                top->windowType() == Qt::ToolTip)
                continue;
            // Each is seen once it waits for its answer: a message box
            // sizes itself as it shows, and a busy machine can run this
            // poll in between.
            if (QApplication::activeModalWidget() != top)
                continue;
            auto* port = qobject_cast<frmComPort*>(top);
            if (std::find(taken.begin(), taken.end(), top) == taken.end()) {
                taken.push_back(top);
                const char kind = port ? 'd' : qobject_cast<QMessageBox*>(top) ? 'm' : 's';
                const QRect at(top->mapToGlobal(QPoint(0, 0)), top->size());
                std::vector<std::string> faults = test::OverOpenerFaults(*top);
                // The main window is up the line of every one of them, the
                // download window's opener, whether or not the window knows
                // where it was opened from.
                // A message, and the download window itself, centre on
                // their owner before they keep clear of the menus.
                const QWidget* owner = top->parentWidget() ? top->parentWidget()->window() : nullptr;
                if ((port || qobject_cast<QMessageBox*>(top)) && owner && owner->isVisible() &&
                    std::abs(top->frameGeometry().center().x() - owner->frameGeometry().center().x()) > 1)
                    faults.push_back("is not centred on its owner");
                for (const QWidget* bar : main.bars())
                    if (at.intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())))
                        faults.push_back("lies over the main window's " + bar->objectName().toStdString());
                seen.push_back({kind, QString("%1 \"%2\"").arg(top->metaObject()->className(), top->windowTitle()).toStdString(),
                                at, faults});
                top->grab().save(QString::fromStdString(
                    test::buildFolderFile("placement-download-" + std::to_string(seen.size()) + ".png")));
            }
            // The answers: the segment shown, the default of each message.
            if (port && port->Command3()->isVisible() && QApplication::activeModalWidget() == port) {
                port->Command3()->click();
            } else if (auto* box = qobject_cast<QMessageBox*>(top); box && QApplication::activeModalWidget() == box) {
                if (QAbstractButton* b = box->defaultButton() ? box->defaultButton() : box->escapeButton()) b->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(top); dialog && !port && QApplication::activeModalWidget() == dialog) {
                dialog->accept();
            }
        }
    });
    poll.start(5);
    s.ui.BoxCommand = 0;
    s.comms.NoiseEditMode = 0;
    ShowDownloadWindow(s, services, LibraryWindows{}, runs, &main.window);
    // Once the download window has closed, a window system without a
    // window manager leaves no window active.
    if (!summaryShown) {
        QApplication::setActiveWindow(nullptr);
        runs.showMessageScreen();
    }
    poll.stop();

    std::string report;
    for (const SeenWindow& w : seen) {
        report += "\n  " + w.name + " at " + std::to_string(w.at.x()) + "," + std::to_string(w.at.y()) + " " +
                  std::to_string(w.at.width()) + " x " + std::to_string(w.at.height());
        for (const std::string& f : w.faults)
            report += "\n    " + f;
    }
    auto count = [&](char kind) {
        return std::count_if(seen.begin(), seen.end(), [&](const SeenWindow& w) { return w.kind == kind; });
    };
    EXPECT_EQ(count('d'), 1) << report;
    EXPECT_GE(count('m'), 1) << report;
    EXPECT_EQ(count('s'), 1) << report;
    for (const SeenWindow& w : seen)
        EXPECT_TRUE(w.faults.empty()) << report;
}

} // namespace
} // namespace zl
