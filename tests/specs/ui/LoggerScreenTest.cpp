// The logger specs screen on the real help file and choice lists: the grid
// by logger type, activation's master comparison and box question, leaving
// without changes, the master specs, grid edits reaching the saved test,
// the exit check's questions, the configuration send and the printout.
#include <gtest/gtest.h>

#include <filesystem>

#include <QGroupBox>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "core/PrefIndex.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/CurrentTestCopy.h"
#include "library/MasterSpecs.h"
#include "library/SpecFile.h"
#include "platform/CommandWatch.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmLoggerOrientation.h"
#include "specs/ui/frmZephlog.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

struct LoggerScreen : test::SpecScreenFolder {
    std::unique_ptr<frmZephlog> w;
    int downloads = 0;
    std::vector<int> boxCommands;
    SpecWindows windows;
    LoggerScreen(const char* type = " 2")
    {
        fake.dialogs.autoOk = false;   // every message is scripted
        spec(1, 0) = type;
        spec(1, 1) = " 0";
        spec(1, 2) = " 0";
        spec(1, 5) = " 1";
        spec(1, 6) = " 1";
        s.test.CurrentTestName = "specs";
        s.dat.DatIsV2 = 1;   // the generated test has a version-2 data file
        windows.showDownloadWindow = [this] {
            ++downloads;
            boxCommands.push_back(s.ui.BoxCommand);
        };
    }
    // The master specs as the test has them, so the comparison matches.
    void masterFromTest() { MasterLoggerSpecs(s, fake.dialogs, 1); }
    void open(Services* with = nullptr)
    {
        w = std::make_unique<frmZephlog>(s, with ? *with : fake.services, windows);
        w->resize(1000, 640);
        w->activateScreen();
    }
    QString cell(int row, int col) { return w->grid()->item(row, col)->text(); }
    std::string saved() { return test::readFile(cfg); }
};

TEST(frmZephlog, OpensWithTheGridComparesAndAsksAboutTheBox)
{
    LoggerScreen t;
    t.spec(1, 3) = " 2";
    t.fake.dialogs.answer(MsgAnswer::OK);   // Master Zephlog Specs saved
    t.masterFromTest();
    t.fake.dialogs.shown.clear();
    t.fake.dialogs.answer(MsgAnswer::OK);   // the comparison
    t.fake.dialogs.answer(MsgAnswer::Yes);  // check the box
    t.open();
    ASSERT_EQ(t.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.fake.dialogs.shown[0].title, "Settings Match the Master Zephlog Specs");
    EXPECT_EQ(t.fake.dialogs.shown[1].title, "Check Zephlog II Box Configuration?");
    EXPECT_EQ(t.boxCommands, (std::vector<int>{1}));
    EXPECT_EQ(t.w->windowTitle(), QString("Zephlog Specs"));
    EXPECT_EQ(t.w->cmbSpecData(0)->currentText(), QString("Zephlog II"));
    EXPECT_EQ(t.w->specName(0)->text(), QString("Zephlog Type"));
    EXPECT_EQ(t.w->grid()->rowCount(), 32);
    EXPECT_EQ(t.cell(0, 4), QString("Sensor and Calibration"));
    EXPECT_EQ(t.cell(1, 1), QString("Engine RPM"));
    EXPECT_EQ(t.cell(1, 2), QString("Yes"));
    EXPECT_EQ(t.cell(2, 1), QString("Frequency 2 ... red"));
    EXPECT_LE(t.w->grid()->columnWidth(5), 1) << "filtering and maximum are collapsed";
    EXPECT_EQ(t.s.logger.LoggerSpecsOpen, 1);
    EXPECT_EQ(t.s.test.TestChanged, 0);
    EXPECT_TRUE(t.w->grab().save(QString::fromStdString(test::buildFolderFile("logger-screen-type2.png"))));

    // A second activation (after a child window) asks nothing again.
    t.w->activateScreen();
    EXPECT_EQ(t.fake.dialogs.shown.size(), 2u);

    // Leaving without a change asks nothing; the store holds what the
    // screen showed.
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.spec(1, 3), " 2") << "the screen's values reach the store";
    EXPECT_EQ(t.s.logger.LoggerSpecsOpen, 0);
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);
}

TEST(frmZephlog, UsbBoxLayoutAndHiddenColumnsStillEdit)
{
    LoggerScreen t(" 4");
    t.fake.dialogs.answer(MsgAnswer::OK);   // no master specs yet
    t.open();
    EXPECT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.w->grid()->rowCount(), 28);
    EXPECT_EQ(t.cell(4, 1), QString("Analog 1 (Analogs A green)"));
    EXPECT_LE(t.w->grid()->rowHeight(22), 1);
    EXPECT_EQ(t.w->cmbSpecData(1)->count(), 4) << "the internal sensors are offered";
    EXPECT_EQ(t.w->cmbSpecData(6)->itemText(0), QString("Flat, SD card to rear"));
    EXPECT_TRUE(t.w->recordTimeLabel()->isVisibleTo(t.w.get()));
    // Column 5, though collapsed, edits the filtering.
    t.fake.dialogs.answerText("2");
    t.w->clickGrid(5, 5);
    EXPECT_EQ(t.cell(5, 5), QString("Medium"));
    EXPECT_EQ(t.w->changed(), 1);
    EXPECT_TRUE(t.w->grab().save(QString::fromStdString(test::buildFolderFile("logger-screen-type4.png"))));
    // Leaving with the change: No stores nothing.
    t.fake.dialogs.answer(MsgAnswer::No);
    t.w->unloadScreen();
    EXPECT_EQ(t.fake.dialogs.shown.back().title, "Save Changes to Zephlog Specs ?");
    EXPECT_EQ(t.s.channels.ChannelFilter[5], 0);
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);
}

// The road-course example as a person opens it at 1280 x 1024: its card's
// sample rate shows, and the channel grid fills its frame.
TEST(frmZephlog, TheRoadCourseExampleShowsItsSampleRateAndAFullGrid)
{
    test::ShippedExample ex("6 Road Course - GPS and Beacon");
    ASSERT_TRUE(ex.opened);
    SpecWindows windows;
    frmZephlog w(ex.s, ex.fake.services, windows);
    test::showAt1280By1024(w, "logger-screen-road-course.png");
    EXPECT_EQ(w.cmbSpecData(5)->currentText(), QString("20 samples/sec"));
    ZL_EXPECT_WINDOW_FITS(w, "frmZephlog, road-course example at 1280 x 1024");
}

TEST(frmZephlog, SwitchingFromTheUsbBoxGivesItemSixBackItsSegments)
{
    LoggerScreen t(" 4");
    t.fake.dialogs.answer(MsgAnswer::OK);   // no master specs yet
    t.open();
    ASSERT_EQ(t.w->specName(6)->text(), QString("Box Orientation"));
    ZL_EXPECT_WINDOW_FITS(*t.w, "frmZephlog, USB box");
    t.fake.dialogs.autoOk = true;
    t.w->cmbSpecData(0)->setCurrentIndex(2);   // Zephlog II
    EXPECT_EQ(t.w->specName(6)->text(), QString("Zephlog II Recording Segments"));
    EXPECT_NE(t.w->cmbSpecData(6)->itemText(0), QString("Flat, SD card to rear"));
    ZL_EXPECT_WINDOW_FITS(*t.w, "frmZephlog, switched to Zephlog II");
}

// The Mini leaves channels out of its grid: their rows are folded away,
// leaving no band of grid lines between the channels either side.
TEST(frmZephlog, TheMinisGridShowsOnlyItsChannels)
{
    LoggerScreen t(" 5");
    t.fake.dialogs.autoOk = true;
    t.open();
    ASSERT_EQ(t.w->cmbSpecData(0)->currentIndex(), kLoggerUsbMini);
    int folded = 0;
    for (int r = 0; r < t.w->grid()->rowCount(); ++r)
        folded += t.w->grid()->isRowHidden(r) ? 1 : 0;
    EXPECT_GT(folded, 0) << "the Mini shows every channel of the box";
    ZL_EXPECT_WINDOW_FITS(*t.w, "frmZephlog, Mini");
    EXPECT_TRUE(t.w->grab().save(QString::fromStdString(test::buildFolderFile("logger-screen-mini.png"))));
}

// The rates a list offers, in the order it shows them.
QString offeredRates(QComboBox* rates)
{
    QStringList out;
    const auto* model = qobject_cast<const QStandardItemModel*>(rates->model());
    const auto* view = qobject_cast<const QListView*>(rates->view());
    for (int i = 0; i < rates->count(); ++i)
        if (model->item(i)->isEnabled() && !view->isRowHidden(i)) out << rates->itemText(i).section(' ', 0, 0);
    return out.join(",");
}

// The rate list offers each logger type only what it records, fastest
// first: a Zephlog II test stored with "20 samples/sec" (recorded at 10)
// shows "10 samples/sec" and keeps its own code when left unedited; every
// other type the screen offers gets its own list, and a rate picked is
// stored as its place in the list file.
TEST(frmZephlog, RateListOffersTheRatesTheChosenLoggerRecords)
{
    LoggerScreen t(" 2");
    t.spec(1, 5) = " 6";
    t.fake.dialogs.answer(MsgAnswer::OK);   // no master specs yet
    t.fake.dialogs.answer(MsgAnswer::No);   // check the box
    t.open();
    QComboBox* rates = t.w->cmbSpecData(5);
    ASSERT_EQ(rates->count(), 7);
    EXPECT_EQ(offeredRates(rates), "200,100,50,25,10");
    EXPECT_EQ(rates->currentText(), QString("10 samples/sec"));
    EXPECT_EQ(t.w->changed(), 0);
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.spec(1, 5), " 6") << "a screen left unedited changes no value";

    LoggerScreen usb(" 4");
    usb.spec(1, 5) = " 6";
    usb.fake.dialogs.answer(MsgAnswer::OK);
    usb.open();
    QComboBox* usbRates = usb.w->cmbSpecData(5);
    EXPECT_EQ(usbRates->currentText(), QString("20 samples/sec"));
    EXPECT_EQ(offeredRates(usbRates), "100,50,25,20,10,5");
    usb.fake.dialogs.autoOk = true;
    const struct {
        int type;
        const char* offered;
        const char* shown;   // what the stored "20" shows (or the rate picked before)
    } types[] = {
        {2, "200,100,50,25,10", "10"},   // Zephlog II: the rate it would record
        {3, "50,25,10,5", "10"},         // Nimbulus II
        {5, "50,25,10,5", "10"},         // Zephlog III Mini
        {6, "50,25,10,5", "10"},         // Zephlog IV
        {4, "100,50,25,20,10,5", "10"},  // Zephlog III USB
    };
    for (const auto& c : types) {
        usb.w->cmbSpecData(0)->setCurrentIndex(c.type);
        EXPECT_EQ(offeredRates(usbRates), c.offered) << c.type;
        EXPECT_EQ(usbRates->currentText().section(' ', 0, 0), c.shown) << c.type;
    }
    // Picked from the shown order, stored as the list file's code.
    usbRates->setCurrentIndex(usbRates->findText("5 samples/sec"));
    EXPECT_EQ(usb.w->inputValue(5), "5");
    usbRates->setCurrentIndex(usbRates->findText("20 samples/sec"));
    EXPECT_EQ(usb.w->inputValue(5), "6");
    usb.fake.dialogs.allowUnusedAnswers("the exit check is not run");
}

// The image a picture file holds, and the one a button or label shows.
QImage fileImage(const std::string& path)
{
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}
QImage shownImage(const QPushButton* b)
{
    return b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(frmZephlog, UsbBoxShowsItsOrientationPictureAndEnlargesItOnAClick)
{
    LoggerScreen t(" 4");
    t.spec(1, 6) = " 0";
    t.fake.dialogs.answer(MsgAnswer::OK);   // no master specs yet
    t.open();
    t.fake.dialogs.autoOk = true;
    QPushButton* picture = t.w->orientationPicture();
    QComboBox* item6 = t.w->cmbSpecData(6);
    auto smallFile = [&](char letter) { return t.file(std::string("TEXT/USB Mount ") + letter + " S.jpg"); };
    // Every orientation ships its picture, and a change of item 6 shows it.
    for (int o = 15; o >= 0; --o) {
        item6->setCurrentIndex(o);
        ASSERT_TRUE(picture->isVisibleTo(t.w.get())) << o;
        const QImage expected = fileImage(smallFile(static_cast<char>('A' + o)));
        ASSERT_FALSE(expected.isNull()) << o;
        EXPECT_EQ(shownImage(picture), expected) << o;
        EXPECT_TRUE(t.w->orientationText()->text().contains(UsbBoxOrientations()[static_cast<size_t>(o)])) << o;
    }
    ZL_EXPECT_WINDOW_FITS(*t.w, "frmZephlog, USB box with its orientation picture");
    EXPECT_TRUE(t.w->grab().save(QString::fromStdString(test::buildFolderFile("logger-screen-orientation.png"))));

    // A click opens the large picture of item 6's orientation, modally, with
    // ChildFormOpen set meanwhile; Escape and Close both close it.
    item6->setCurrentIndex(6);
    struct Seen {
        bool modal = false;
        int childOpen = 0;
        QString title, label;
        QImage image;
    };
    auto clickAndClose = [&](bool escape) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<frmLoggerOrientation*>(QApplication::activeModalWidget());
            if (!w) return;
            seen = {true, t.s.ui.ChildFormOpen, w->windowTitle(), w->viewLabel()->text(),
                    w->picture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32)};
            if (escape) {
                ZL_EXPECT_WINDOW_FITS(*w, "frmLoggerOrientation");
                EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("logger-orientation.png"))));
                QTest::keyClick(w, Qt::Key_Escape);
            } else {
                w->closeButton()->click();
            }
            // A window still open here fails the test instead of hanging it.
            QTimer::singleShot(0, [w] {
                if (QApplication::activeModalWidget() == w) w->reject();
            });
        });
        picture->click();
        QCoreApplication::processEvents();   // the look when nothing opened
        return seen;
    };
    for (bool escape : {true, false}) {
        const Seen seen = clickAndClose(escape);
        ASSERT_TRUE(seen.modal) << escape;
        EXPECT_EQ(seen.childOpen, 1);
        EXPECT_EQ(seen.title, QString("Installation Orientation"));
        EXPECT_EQ(seen.label, QString("View from right rear of car"));
        EXPECT_EQ(seen.image, fileImage(t.file("TEXT/USB Mount G L.jpg")));
        EXPECT_EQ(t.s.ui.ChildFormOpen, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // A missing or unreadable picture shows nothing; a missing large one
    // opens nothing.
    std::filesystem::remove(smallFile('B'));
    test::writeFile(smallFile('C'), "not a picture");
    for (int o : {1, 2}) {
        item6->setCurrentIndex(o);
        EXPECT_FALSE(picture->isVisibleTo(t.w.get())) << o;
        EXPECT_FALSE(t.w->orientationText()->isVisibleTo(t.w.get())) << o;
    }
    item6->setCurrentIndex(3);
    std::filesystem::remove(t.file("TEXT/USB Mount D L.jpg"));
    EXPECT_FALSE(clickAndClose(true).modal);
    EXPECT_EQ(t.s.ui.ChildFormOpen, 0);

    // Only the USB box has the picture.
    t.w->cmbSpecData(0)->setCurrentIndex(2);   // Zephlog II
    EXPECT_FALSE(picture->isVisibleTo(t.w.get()));
}

TEST(frmZephlog, UsbThermocoupleCalibrationsAndDetails)
{
    LoggerScreen t(" 4");
    std::vector<int> requests;
    int details = 0;
    t.windows.loggerTools.usbThermocoupleRequest = [&](int mode) {
        requests.push_back(mode);
        if (mode == 26) t.s.logger.RezeroState = -5;   // the box did not answer
    };
    t.windows.showUsbDetails = [&](const std::function<bool()>& beforeOpening) {
        if (!beforeOpening || beforeOpening()) ++details;
    };
    t.fake.dialogs.answer(MsgAnswer::OK);   // no master specs yet
    t.open();
    ASSERT_TRUE(t.w->menuItem("mnuReadFirmware")->isEnabled());
    ASSERT_TRUE(t.w->menuItem("mnuReinstallTC")->isEnabled());
    ASSERT_TRUE(t.w->menuItem("mnuUsbDetails")->isEnabled());
    auto* frame = t.w->findChild<QGroupBox*>("FrameTC");
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->isVisibleTo(t.w.get()));
    // Not verified: the frame stays hidden.
    t.fake.dialogs.answer(MsgAnswer::No);
    t.fake.dialogs.answer(MsgAnswer::OK);
    t.w->menuItem("mnuReadFirmware")->trigger();
    EXPECT_EQ(t.fake.dialogs.shown[t.fake.dialogs.shown.size() - 2].title, "Can You Communicate with Your Zephlog ?");
    EXPECT_EQ(t.fake.dialogs.shown.back().text.substr(0, 46), "When this message has cleared, click on 'Curre");
    EXPECT_FALSE(frame->isVisibleTo(t.w.get()));
    t.fake.dialogs.answer(MsgAnswer::Yes);
    t.fake.dialogs.answer(MsgAnswer::OK);
    t.w->menuItem("mnuReadFirmware")->trigger();
    EXPECT_TRUE(frame->isVisibleTo(t.w.get()));
    EXPECT_NE(t.fake.dialogs.shown.back().text.find("click on the 'Read Info' button"), std::string::npos);
    ZL_EXPECT_WINDOW_FITS(*t.w, "frmZephlog, thermocouple calibrations");
    t.w->findChild<QPushButton*>("cmdReadInfo")->click();
    t.fake.dialogs.answer(MsgAnswer::OK);   // "Not communicating."
    t.w->findChild<QPushButton*>("cmdSendCals")->click();
    EXPECT_EQ(requests, (std::vector<int>{25, 26}));
    EXPECT_EQ(t.fake.dialogs.shown.back().text, "Not communicating.");
    EXPECT_EQ(t.s.logger.RezeroState, 0);
    t.w->findChild<QPushButton*>("cmdTcOff")->click();
    EXPECT_FALSE(frame->isVisibleTo(t.w.get()));
    // "Change/Save Details": the port goes with it and the live readings open in details mode.
    t.w->cmbSpecData(2)->setCurrentIndex(4);
    t.w->menuItem("mnuUsbDetails")->trigger();
    EXPECT_EQ(details, 1);
    EXPECT_EQ(Val(t.spec(1, 2)), 4);
    t.fake.dialogs.allowUnusedAnswers("leaving the screen is not part of this test");
}

TEST(frmZephlog, OpeningAMasterLikeTheTestChangesNothingAndAUsedToggleReachesTheTest)
{
    LoggerScreen t;
    t.fake.dialogs.answer(MsgAnswer::OK);
    t.masterFromTest();
    t.fake.dialogs.answer(MsgAnswer::OK);   // comparison
    t.fake.dialogs.answer(MsgAnswer::No);   // the box is not checked
    t.open();
    t.fake.dialogs.answer(MsgAnswer::Yes);
    t.w->menuItem("mnuOpen")->trigger();
    EXPECT_EQ(t.fake.dialogs.shown.back().title, "Open the Current Master Zephlog Specs ?");
    EXPECT_EQ(t.w->changed(), 0) << "the master holds what the test holds";

    t.w->clickGrid(6, 2);
    EXPECT_EQ(t.cell(6, 2), QString("Yes"));
    // Yes to saving; the data file is checked; No to the master.
    t.fake.dialogs.answer(MsgAnswer::Yes);
    t.fake.dialogs.answer(MsgAnswer::No);
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.fake.dialogs.shown.back().title, "Save Changes as the Master Zephlog Specs ?");
    EXPECT_NE(t.fake.dialogs.shown.back().text.find("Note:  If you answer Yes"), std::string::npos);
    EXPECT_EQ(t.s.channels.ChannelInUse[6], 1);
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);
}

// The two COM port lists show what the test holds and store what they
// show: a port the test holds is its entry, and a value no entry holds (an
// unset port, -1) shows no entry. Left untouched while the weather station
// is changed, each keeps its value in the test and in the master specs.
TEST(frmZephlog, ComPortListsShowAndStoreWhatTheTestHolds)
{
    const struct {
        const char* loggerPort;
        const char* weatherPort;
    } cases[] = {{" 0", "-1"}, {" 3", ""}, {"-1", " 5"}, {" 25", " 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loggerPort) + ", " + c.weatherPort);
        LoggerScreen t;
        t.fake.dialogs.autoOk = true;   // no master specs yet; the data file note
        t.spec(1, 2) = c.loggerPort;
        t.spec(1, 3) = c.weatherPort;
        t.fake.dialogs.answer(MsgAnswer::OK);   // comparison (no master)
        t.fake.dialogs.answer(MsgAnswer::No);   // the box is not checked
        t.open();
        QComboBox* weather = t.w->cmbSpecData(1);
        weather->setCurrentIndex(1);   // an external station on a COM port
        for (int item : {2, 3}) {
            QComboBox* port = t.w->cmbSpecData(item);
            ASSERT_TRUE(port->isVisibleTo(t.w.get())) << item;
            const std::string held = item == 2 ? c.loggerPort : c.weatherPort;
            const int code = Trim(held).empty() ? -1 : CInt(Val(held));
            if (code >= 0 && code < port->count()) {
                EXPECT_EQ(port->currentIndex(), code) << item;
            } else {
                EXPECT_EQ(port->currentIndex(), -1) << item << ": shows " << port->currentText().toStdString();
            }
        }
        t.fake.dialogs.answer(MsgAnswer::Yes);   // save
        t.fake.dialogs.answer(MsgAnswer::Yes);   // as the master specs
        t.w->unloadScreen();
        EXPECT_TRUE(t.w->unloaded());
        EXPECT_EQ(Val(t.spec(1, 2)), Val(c.loggerPort));
        EXPECT_EQ(Val(t.spec(1, 3)), Trim(c.weatherPort).empty() ? -1 : Val(c.weatherPort));
        EXPECT_EQ(Val(t.spec(1, 1)), 1);
    }
}

TEST(frmZephlog, ExitCheckSwitchesOffUncalibratedChannels)
{
    LoggerScreen t;
    t.s.channels.ChannelInUse[7] = 1;
    t.s.channels.ChannelType[7] = "Not Being Used";
    t.fake.dialogs.answer(MsgAnswer::OK);   // comparison (no master)
    t.fake.dialogs.answer(MsgAnswer::No);   // the box is not checked
    t.open();
    t.fake.dialogs.answer(MsgAnswer::OK);
    EXPECT_TRUE(t.w->exitCheck());
    EXPECT_EQ(t.fake.dialogs.shown.back().text.substr(0, 40), "One or more channels were found that wer");
    EXPECT_EQ(t.s.channels.ChannelInUse[7], 0);
    EXPECT_EQ(t.cell(7, 2), QString());
}

TEST(frmZephlog, GridClicksOnTheWindowWithTheirLocks)
{
    LoggerScreen t;
    t.fake.dialogs.answer(MsgAnswer::OK);   // comparison (no master)
    t.fake.dialogs.answer(MsgAnswer::No);   // the box is not checked
    t.open();
    const size_t before = t.fake.dialogs.shown.size();
    // A 17-character name: the first 16 offered, No asks again with the old
    // name; then a reserved phrase; then a good name lands in the cell.
    t.fake.dialogs.answerText("Oil Pressure Rear");
    t.fake.dialogs.answer(MsgAnswer::No);
    t.fake.dialogs.answerText("my HEAD temp");
    t.fake.dialogs.answer(MsgAnswer::OK);
    t.fake.dialogs.answerText("Oil Rear");
    t.w->clickGrid(6, 3);
    EXPECT_EQ(t.cell(6, 3), QString("Oil Rear"));
    EXPECT_EQ(t.fake.dialogs.shown[before + 2].title, "Edit Test Title");
    // Row 25 of the Zephlog II: only Used? is open.
    t.fake.dialogs.answer(MsgAnswer::OK);
    t.w->clickGrid(25, 4);
    EXPECT_EQ(t.fake.dialogs.shown.back().text, "You can not change the calibration for this channel.");
    t.w->clickGrid(25, 2);
    EXPECT_EQ(t.cell(25, 2), QString("Yes"));
    // Filtering 2.5 is Medium, 3.5 refused; maximum 0 refused, 100000 taken.
    t.fake.dialogs.answerText("3.5");
    t.fake.dialogs.answer(MsgAnswer::OK);
    t.fake.dialogs.answerText("2.5");
    t.w->clickGrid(7, 5);
    EXPECT_EQ(t.cell(7, 5), QString("Medium"));
    t.fake.dialogs.answerText("0");
    t.fake.dialogs.answer(MsgAnswer::OK);
    t.fake.dialogs.answerText("100000");
    t.w->clickGrid(7, 6);
    EXPECT_EQ(t.cell(7, 6), QString("100000"));
    // The calibration column opens nothing while the calculation menu is
    // not there, and leaves no child window open.
    t.w->clickGrid(7, 4);
    EXPECT_EQ(t.s.ui.ChildFormOpen, 0);
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);

    // The edits reach the test when leaving and saving.
    t.fake.dialogs.answer(MsgAnswer::Yes);
    t.fake.dialogs.answer(MsgAnswer::No);
    t.w->unloadScreen();
    EXPECT_EQ(t.s.channels.ChannelName[6], "Oil Rear");
    EXPECT_EQ(t.s.channels.ChannelFilter[7], 2);
    EXPECT_EQ(t.s.channels.ChannelMaxExpected[7], "100000");
    EXPECT_NE(t.saved().find("Oil Rear"), std::string::npos);
}

TEST(frmZephlog, EzOnAVersionTwoTestKeepsItsTypeWithoutAConflict)
{
    LoggerScreen t(" 7");
    t.fake.dialogs.answer(MsgAnswer::OK);   // comparison (no master)
    t.open();
    EXPECT_EQ(t.w->grid()->rowCount(), 2);
    EXPECT_EQ(t.cell(1, 4), QString("Dyno, 1 Magnets (7000)"));
    t.fake.dialogs.answerText("1");          // light filtering on channel 1
    t.w->clickGrid(1, 5);
    t.fake.dialogs.answer(MsgAnswer::Yes);   // save the changes
    t.fake.dialogs.answer(MsgAnswer::No);    // not as master
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    for (const auto& d : t.fake.dialogs.shown)
        EXPECT_NE(d.title, "Keep This Possible Conflict in the Data ?");
    EXPECT_EQ(t.spec(1, 0), " 7");
    EXPECT_EQ(t.s.dat.DatIsV2, 1);
    EXPECT_EQ(t.s.dat.LoggerFamily, kFamilyEz);
}

// Logger types tried on the screen and then declined leave the test as it
// was, in the program and on the disk; the next save of the test (another
// spec screen's Back) writes it unchanged.
TEST(frmZephlog, TypesTriedAndDeclinedLeaveTheTestAsItWas)
{
    LoggerScreen t;
    t.s.channels.ChannelType[1] = "8 Cylinder, 4 Stroke";
    t.s.channels.ChannelName[25] = "GPS Lat.";
    t.s.channels.ChannelInUse[6] = t.s.channels.ChannelInUse[7] = 1;
    t.s.files.SpecFileKind = 0;
    t.s.files.SaveMode = 2;
    t.s.test.CurrentTestPath = t.cfg;
    SaveFile(t.s, t.fake.dialogs);
    const auto filesBefore = test::folderHashes(t.folder.path());
    const CurrentTestCopy before = CopyCurrentTest(t.s);
    t.fake.dialogs.answer(MsgAnswer::OK);   // the comparison (no master)
    t.fake.dialogs.answer(MsgAnswer::No);   // do not check the box
    t.open();
    for (int type : {kLoggerUsbMini, kLoggerEz, kLoggerUsb})
        t.w->cmbSpecData(0)->setCurrentIndex(type);
    EXPECT_EQ(t.w->changed(), 1);
    t.fake.dialogs.answer(MsgAnswer::No);   // do not save the changes
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.fake.dialogs.shown.back().title, "Save Changes to Zephlog Specs ?");
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(t.s.specs.SpecStrings, before.specs.SpecStrings);
    EXPECT_EQ(t.s.channels.ChannelType, before.channels.ChannelType);
    EXPECT_EQ(t.s.channels.ChannelName, before.channels.ChannelName);
    EXPECT_EQ(t.s.channels.ChannelInUse, before.channels.ChannelInUse);
    EXPECT_EQ(t.s.channels.ChannelKind, before.channels.ChannelKind);
    EXPECT_EQ(t.s.dat.DatIsV2, before.dat.DatIsV2);
    EXPECT_EQ(t.s.dat.LoggerFamily, before.dat.LoggerFamily);
    EXPECT_EQ(t.s.test.TestChanged, before.test.TestChanged);
    // Another screen's Back saves the test: byte for byte as it was.
    t.s.files.SaveMode = 2;
    SaveFile(t.s, t.fake.dialogs);
    EXPECT_EQ(test::folderHashes(t.folder.path()), filesBefore);
}

// Specs changed on a test whose files may not be written (its folder marked
// read-only) are refused before the save's question: saved, the spec file
// would hold specs the data file's RPM was never rescaled to. One message
// names what is in the way, and the test stays as it was on the disk.
TEST(frmZephlog, SpecsOfATestThatMayNotBeWrittenAreRefusedBeforeTheQuestion)
{
    namespace fs = std::filesystem;
    LoggerScreen t;
    t.s.channels.ChannelType[1] = "8 Cylinder, 4 Stroke";
    t.s.files.SpecFileKind = 0;
    t.s.files.SaveMode = 2;
    t.s.test.CurrentTestPath = t.cfg;
    SaveFile(t.s, t.fake.dialogs);
    const auto filesBefore = test::folderHashes(t.folder.path());
    t.fake.dialogs.answer(MsgAnswer::OK);   // the comparison (no master)
    t.fake.dialogs.answer(MsgAnswer::No);   // do not check the box
    t.open();
    t.w->cmbSpecData(0)->setCurrentIndex(kLoggerUsbMini);
    ASSERT_EQ(t.w->changed(), 1);
    const fs::path folder = fs::path(t.cfg).parent_path();
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(folder, writable, fs::perm_options::remove);
    t.fake.dialogs.shown.clear();
    t.fake.dialogs.autoOk = true;   // what is in the way is told
    t.w->unloadScreen();
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(t.w->unloaded());
    ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_NE(t.fake.dialogs.shown[0].text.find("read-only"), std::string::npos) << t.fake.dialogs.shown[0].text;
    EXPECT_EQ(test::folderHashes(t.folder.path()), filesBefore);
}

// A test whose spec file did not read whole (the start refused it and left
// it open, TestLoaded 0) is no source of writes: a logger type changed and
// saved with Yes rewrites neither its data file (whose RPM the blank
// calibration would rescale) nor the master specs.
TEST(frmZephlog, ATestThatDidNotReadWholeWritesNothing)
{
    LoggerScreen t(" 4");
    t.s.channels.ChannelType[1] = "";       // the part of the file that was lost
    t.s.test.CurrentTestPath = t.cfg;
    t.s.test.TestLoaded = 0;
    const auto filesBefore = test::folderHashes(t.folder.path());
    t.fake.dialogs.autoOk = true;            // the comparison (no master)
    t.open();
    t.w->cmbSpecData(0)->setCurrentIndex(kLoggerZephlog2);
    ASSERT_EQ(t.w->changed(), 1);
    t.fake.dialogs.answer(MsgAnswer::Yes);  // save the changes
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);
    for (const auto& d : t.fake.dialogs.shown) {
        EXPECT_EQ(d.text.find("Updated these data channels"), std::string::npos) << d.text;
        EXPECT_EQ(d.title.find("Master"), std::string::npos) << d.title;
    }
    EXPECT_FALSE(std::filesystem::exists(t.file("stdZLG.kvo")));
    EXPECT_EQ(test::folderHashes(t.folder.path()), filesBefore);
}

// A screen opened while a new test was being set up, left after that new
// test was started or given up, stores nothing into the current test.
TEST(frmZephlog, AScreenOfAnEndedNewTestLeavesTheCurrentTestAlone)
{
    LoggerScreen t;
    t.fake.dialogs.answer(MsgAnswer::OK);   // Master Zephlog Specs saved
    t.masterFromTest();
    t.s.files.SpecFileKind = 0;
    t.s.files.SaveMode = 2;
    SaveFile(t.s, t.fake.dialogs);
    const auto filesBefore = test::folderHashes(t.folder.path());
    const CurrentTestCopy before = CopyCurrentTest(t.s);
    t.fake.dialogs.shown.clear();
    t.s.ui.NewTestInProgress = 1;
    t.fake.dialogs.answer(MsgAnswer::No);   // do not check the box
    t.open();
    t.w->cmbSpecData(0)->setCurrentIndex(kLoggerUsb);
    t.s.ui.NewTestInProgress = 0;           // the new test went its way
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);
    for (const auto& d : t.fake.dialogs.shown)
        EXPECT_EQ(d.title.find("Save Changes"), std::string::npos) << d.title;
    EXPECT_EQ(t.s.specs.SpecStrings, before.specs.SpecStrings);
    EXPECT_EQ(t.s.channels.ChannelType, before.channels.ChannelType);
    EXPECT_EQ(t.s.channels.ChannelInUse, before.channels.ChannelInUse);
    EXPECT_EQ(test::folderHashes(t.folder.path()), filesBefore);
}

// The USB box's button opens its menu and returns: the item chosen from it
// is a command of its own, not one inside the button's press.
TEST(frmZephlog, TheUsbBoxMenuIsChosenFromAfterTheButtonsClickHasReturned)
{
    LoggerScreen t(" 4");
    t.fake.dialogs.autoOk = true;
    t.fake.dialogs.onShow = [&](const test::ShownDialog& d) {
        if (d.buttons != MsgButtons::OK) t.fake.dialogs.answer(MsgAnswer::No);
    };
    std::vector<std::string> faults;
    t.s.steps.setFaultReport([&](const std::string& f) { faults.push_back(f); });
    CommandWatch watch(t.s.steps);
    t.open();
    t.w->show();
    QApplication::processEvents();
    auto* button = t.w->findChild<QPushButton*>("cmdSaveUsb");
    ASSERT_TRUE(button && button->isVisible());
    QPointer<QWidget> menu;
    size_t commandsWhileOpen = 99;
    QTimer::singleShot(0, [&] {
        menu = QApplication::activePopupWidget();
        commandsWhileOpen = t.s.steps.commands();
        if (menu) QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
    });
    QTest::mouseClick(t.w->windowHandle(), Qt::LeftButton, {}, button->mapTo(t.w.get(), button->rect().center()));
    QApplication::processEvents();
    ASSERT_TRUE(menu) << "no menu opened";
    EXPECT_TRUE(qobject_cast<QMenu*>(menu.data()));
    EXPECT_EQ(commandsWhileOpen, 0u);
    EXPECT_EQ(faults, std::vector<std::string>{});
    t.fake.dialogs.onShow = nullptr;
}

TEST(frmZephlog, LoggerToolsAndTheCardSampleRateAtTheExit)
{
    LoggerScreen t(" 4");
    int finds = 0;
    std::string rateWritten;
    size_t copiedRows = 0;
    t.windows.loggerTools.findComPorts = [&] { ++finds; };
    t.windows.loggerTools.setCardSampleRate = [&](const std::string& rate) {
        rateWritten = rate;
        return true;
    };
    t.windows.loggerTools.copyCalibration = [&](const std::vector<GridRow>& rows) {
        copiedRows = rows.size();
        return false;
    };
    t.fake.dialogs.answer(MsgAnswer::OK);   // comparison (no master)
    t.open();
    ASSERT_TRUE(t.w->findChild<QPushButton*>("Command3")->isEnabled());
    t.w->findChild<QPushButton*>("Command3")->click();
    EXPECT_EQ(finds, 1);
    EXPECT_FALSE(t.w->menuItem("mnuTestDigitalOut")->isEnabled()) << "a tool not handed over stays off";
    t.w->menuItem("mnuCopyCal")->trigger();
    EXPECT_EQ(copiedRows, 28u);
    EXPECT_EQ(t.w->changed(), 0);

    // The rate written to the card, then changed on the screen: leaving
    // asks; Yes keeps the screen open, No puts the card's rate back.
    t.w->menuItem("mnuCardSampleRate")->trigger();
    EXPECT_EQ(rateWritten, "100 samples/sec");
    t.w->cmbSpecData(5)->setCurrentIndex(3);
    t.fake.dialogs.answer(MsgAnswer::Yes);
    t.fake.dialogs.answer(MsgAnswer::OK);
    t.w->unloadScreen();
    EXPECT_FALSE(t.w->unloaded());
    EXPECT_EQ(t.fake.dialogs.shown[t.fake.dialogs.shown.size() - 2].title, "Save New Sample Rate on Memory Card ?");
    EXPECT_EQ(t.fake.dialogs.shown[t.fake.dialogs.shown.size() - 2].text.substr(0, 73),
              "You have changed the 'Sample Rate' from 100 samples/sec to 25 samples/sec");
    t.fake.dialogs.answer(MsgAnswer::No);   // the card's rate back: nothing else changed, nothing asked
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.w->cmbSpecData(5)->currentIndex(), 1);
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);
}

TEST(frmZephlog, BeginnerTipsAndTheCommandSummary)
{
    struct Case {
        const char* type;
        int lastIntroScreen, noteId, introFlag;
        std::vector<int> tips;
        int summaries;
    } cases[] = {
        {" 2", kSpecEngine, 0, 0, {0}, 0},          // another screen showed the last tip
        {" 0", kSpecEngine, 0, 0, {13}, 0},         // the three-channel box's own tip instead
        {" 2", kSpecLogger, 3, 1, {}, 1},           // "Yes" to the introduction before
    };
    for (const Case& c : cases) {
        LoggerScreen t(c.type);
        std::vector<int> tips;
        int summaries = 0;
        t.windows.showInfoTip = [&](int tip) {
            tips.push_back(tip);
            t.s.config.InfoTipFlags[static_cast<size_t>(tip)] = 1;
            return tip;
        };
        t.windows.showCommandIntro = [&] { ++summaries; };
        t.s.config.BeginnerLevel = 1;
        t.s.specScreens.LastIntroTipScreen = c.lastIntroScreen;
        t.s.ui.InfoNoteId = c.noteId;
        t.s.config.InfoTipFlags[3] = c.introFlag;
        t.fake.dialogs.answer(MsgAnswer::OK);   // comparison (no master)
        t.fake.dialogs.answer(MsgAnswer::No);   // no box check
        t.open();
        EXPECT_EQ(tips, c.tips) << c.type;
        EXPECT_EQ(summaries, c.summaries) << c.type;
        if (c.summaries) {
            EXPECT_EQ(t.s.ui.InfoNoteId, 0);
        }
    }
}

TEST(frmZephlog, SaveAsMasterSendsTheConfigurationOnceToAZephlogII)
{
    LoggerScreen t;
    t.fake.dialogs.answer(MsgAnswer::OK);   // comparison (no master)
    t.fake.dialogs.answer(MsgAnswer::No);   // the box is not checked
    t.open();
    t.fake.dialogs.answer(MsgAnswer::Yes);  // save as master
    t.fake.dialogs.answer(MsgAnswer::OK);   // master saved
    t.fake.dialogs.answer(MsgAnswer::OK);   // hook up the cable
    t.w->menuItem("mnuSaveAs")->trigger();
    EXPECT_TRUE(std::filesystem::exists(t.file("stdZLG.kvo")));
    EXPECT_EQ(t.fake.dialogs.shown.back().text.substr(0, 40), "Hook up the Zephlog II serial (downloadi");
    EXPECT_EQ(t.boxCommands, (std::vector<int>{2}));
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);

    // A USB box saves the master and sends nothing.
    LoggerScreen u(" 4");
    u.fake.dialogs.answer(MsgAnswer::OK);
    u.open();
    u.fake.dialogs.answer(MsgAnswer::Yes);
    u.fake.dialogs.answer(MsgAnswer::OK);
    u.w->saveAsMasterSpecs();
    EXPECT_EQ(u.downloads, 0);
    EXPECT_EQ(u.fake.dialogs.pendingAnswers(), 0u);
}

TEST(frmZephlog, PrintsTheSpecsAndEveryVisibleRowIntoAPdf)
{
    LoggerScreen t;
    test::PdfPrinter pdf;
    pdf.fake.dialogs.autoOk = false;
    t.s.channels.ChannelMaxExpected[1] = "9000";
    t.s.channels.ChannelFilter[1] = 1;
    pdf.fake.dialogs.answer(MsgAnswer::OK);   // comparison
    pdf.fake.dialogs.answer(MsgAnswer::No);   // the box is not checked
    t.open(&pdf.services);
    pdf.fake.dialogs.answerText("Shop box");
    ASSERT_TRUE(t.w->printSpecs());
    EXPECT_EQ(pdf.fake.dialogs.shown.back().title, "Printed Comment");
    ASSERT_EQ(pdf.files().size(), 1u);
    const std::string text = test::PdfPrinter::text(pdf.files()[0]);
    for (const char* part : {"Zephlog Specs:", "Printed: 12-14-2026", "Zephlog II", "Comment: Shop box",
                             "Max Expected", "Frequency 2 ... red", "Engine RPM", "Light", "9000",
                             "Approx. Record time/segment"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_FALSE(test::PdfPrinter::landscape(pdf.files()[0]));

    // Landscape paper: the question; Yes stops.
    t.s.config.PrinterOrientation = kLandscape;
    pdf.fake.dialogs.answer(MsgAnswer::Yes);
    EXPECT_FALSE(t.w->printSpecs());
    EXPECT_EQ(pdf.fake.dialogs.shown.back().title, "Stop Printing ?");
    EXPECT_EQ(pdf.files().size(), 1u);
    EXPECT_EQ(pdf.fake.dialogs.pendingAnswers(), 0u);
}

} // namespace
} // namespace zl
