// The logger specs screen, opened from the main window's Zephlog menu, with
// the tools the main window hands it: the recording-time table, and the
// memory card's sample rate and preparation on a folder that stands for a
// removable FAT volume; the channel panels and the weather-station
// calibration of the calculation menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "../MainScreenFixture.h"
#include "comms/UsbFrame.h"
#include "core/SerialPorts.h"
#include "platform/QtClock.h"
#include "platform/QtSerialPorts.h"
#include "calcmenu/ui/frmCalcData.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/frmZephlog.h"
#include "specs/ui/SpecScreen.h"
#include "support/DevSim.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// The help texts and choice lists the spec screens read.
void copySpecData(const test::GeneratedDynoTest& t)
{
    for (const char* sub : {"TEXT", "COMBO", "COMBO-M"})
        fs::copy(test::sourcePath(std::string("data/") + sub), t.folder.file(sub), fs::copy_options::recursive);
}

// Does `open` (which opens the calculation menu), runs `work` on the menu
// once it is open, and checks that it opened in `mode`.
void runInCalcMenu(const std::function<void()>& open, int mode, const std::function<void(frmCalcData&)>& work)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* calc = qobject_cast<frmCalcData*>(top);
            if (!calc || calc->unloaded())
                continue;
            seen = calc->mode() == mode;
            work(*calc);
        }
    });
    open();
    QApplication::processEvents();
    EXPECT_TRUE(seen);
}

// A click in the "Sensor and Calibration" column of an analog row opens
// the analog channel panel; what it keeps shows in the grid at once and
// reaches the test file when the screen is left.
TEST(LoggerToolsWiring, CalibrationColumnOpensTheChannelPanel)
{
    test::GeneratedDynoTest t;
    copySpecData(t);
    fs::copy(test::sourcePath("data/CALC"), t.folder.file("CALC"), fs::copy_options::recursive);
    auto& s = t.s;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = " 2";   // Zephlog II
    s.dat.DatIsV2 = 1;                                  // as its data file says
    for (int c = 6; c <= 9; ++c) {
        s.channels.ChannelKind[static_cast<size_t>(c)] = 2;
        s.channels.ChannelType[static_cast<size_t>(c)] = "Std 0-5 Volts";
    }
    test::FakeDialogs& d = t.fake.dialogs;
    frmMain w(s, t.fake.services);
    d.answer(MsgAnswer::OK);   // no master specs yet
    d.answer(MsgAnswer::No);   // do not compare with the box now
    w.menuItem("mnuZephlog")->trigger();
    auto* screen = dynamic_cast<frmZephlog*>(w.specScreen());
    ASSERT_NE(screen, nullptr);

    runInCalcMenu([&] { screen->clickGrid(6, 4); }, 20, [](frmCalcData& calc) {
        calc.setComboIndex(1, calc.Combo1(1)->findText("25 PSI MSI600 Sensor"));
        calc.CalcData(2)->setText("Fuel Pres");
        calc.inputLeft(2);
        calc.Command3()->click();
    });
    EXPECT_EQ(screen->grid()->item(6, 4)->text(), QString("25 PSI MSI600 Sensor"));
    EXPECT_EQ(screen->grid()->item(6, 3)->text(), QString("Fuel Pres"));

    d.answer(MsgAnswer::Yes);   // save the changes
    d.answer(MsgAnswer::No);    // not as the master specs
    screen->unloadScreen();
    EXPECT_NE(test::readFile(t.cfg).find("25 PSI MSI600 Sensor"), std::string::npos);
}

// The weather-station calibration from the logger screen's menu: this
// test's factors become corrections of the USB box's weather channels
// (barometer 15, air temperature 13, humidity 16), and saving shifts the
// test's barometer by the change; the master factors go into the
// calibration file with today's date.
TEST(LoggerToolsWiring, WeatherStationCalibrationFromTheLoggerScreen)
{
    test::GeneratedDynoTest t;
    copySpecData(t);
    fs::copy(test::sourcePath("data/CALC"), t.folder.file("CALC"), fs::copy_options::recursive);
    auto& s = t.s;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = " 4";   // Zephlog III USB
    s.dat.DatIsV2 = 1;
    auto& baro = s.specs.SpecStrings[s.layout.slot(3, 1)];
    baro = "29.5";
    s.channels.ChannelType[15] = "Std. Baro Pres Calibration (corr: .1)";
    s.channels.ChannelType[13] = "Board Temp (.01) Deg F";
    s.channels.ChannelType[16] = "Std. Humidity Calibration";
    test::FakeDialogs& d = t.fake.dialogs;
    d.autoOk = true;
    frmMain w(s, t.fake.services);
    w.menuItem("mnuZephlog")->trigger();
    SpecScreen* screen = w.specScreen();
    ASSERT_NE(screen, nullptr);

    QAction* testOnly = screen->menuItem("mnuTestWeatherCalibration");
    ASSERT_TRUE(testOnly->isEnabled());
    ASSERT_TRUE(testOnly->isVisible());
    runInCalcMenu([&] { testOnly->trigger(); }, 31, [](frmCalcData& c) {
        EXPECT_EQ(frmCalcData::fromQt(c.CalcData(1)->text()), ".1");
        c.inputEntered(1);
        c.CalcData(1)->setText("0.35");
        c.inputLeft(1);
        c.inputEntered(2);
        c.CalcData(2)->setText("2");
        c.inputLeft(2);
        c.Command3()->click();
        EXPECT_TRUE(c.unloaded());
    });
    EXPECT_EQ(s.channels.ChannelType[15], "Std. Baro Pres Calibration (corr: .35)");
    EXPECT_EQ(s.channels.ChannelType[13], "Board Temp (.01) Deg F (corr: 2)");
    EXPECT_EQ(s.channels.ChannelType[16], "Std. Humidity Calibration");

    QAction* master = screen->menuItem("mnuMasterWeatherCal");
    ASSERT_TRUE(master->isEnabled());
    runInCalcMenu([&] { master->trigger(); }, 31, [](frmCalcData& c) {
        c.inputEntered(1);
        c.CalcData(1)->setText("-0.2");
        c.inputLeft(1);
        c.Command3()->click();
        EXPECT_TRUE(c.unloaded());
    });
    const std::string date = s.weather.WeatherCalDate;
    EXPECT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(test::readFile(t.folder.file("WethrCal.kvo")).rfind(date + "\r\n-.2\r\n", 0), 0u);

    d.answer(MsgAnswer::Yes);   // save the changes
    d.answer(MsgAnswer::No);    // not as the master specs
    screen->unloadScreen();
    const std::string saved = test::readFile(t.cfg);
    EXPECT_NE(saved.find("Std. Baro Pres Calibration (corr: .35)"), std::string::npos);
    EXPECT_EQ(baro, "29.75");
}

TEST(LoggerToolsWiring, RecordingTimesAndTheMemoryCardFromTheZephlogMenu)
{
    test::GeneratedDynoTest t;
    copySpecData(t);
    test::TempFolder card, disk;
    // A card prepared before: its directory file at 25 samples a second,
    // behind a trailing note the box keeps there.
    test::writeFile(card.file("DIR.TXT"), std::string("AD\x00\x3D\x24\x00\x03", 7) + "tail");
    test::writeFile(card.file("A.txt"), "old");
    t.fake.drives.drives = {Volume{'C', t.folder.path(), "", "ext4", 500000000000ULL, false},
                            Volume{'D', disk.path(), "DATA", "ext4", 2000000000000ULL, false},
                            Volume{'E', card.path(), "CARD", "vfat", 10000000, true}};
    auto& s = t.s;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = " 4";   // Zephlog III USB
    s.specs.SpecStrings[s.layout.slot(1, 5)] = " 2";   // 50 samples/sec
    s.dat.DatIsV2 = 1;   // the test's data file is of the USB box's version
    test::FakeDialogs& d = t.fake.dialogs;
    d.autoOk = false;   // every message is scripted

    frmMain w(s, t.fake.services);
    d.answer(MsgAnswer::OK);   // no master specs yet
    w.menuItem("mnuZephlog")->trigger();
    SpecScreen* screen = w.specScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->menuItem("mnuCopyCal")->isEnabled());
    EXPECT_TRUE(screen->menuItem("mnuRezeroSuspension")->isEnabled());
    EXPECT_FALSE(screen->findChild<QPushButton*>("Command3")->isEnabled()) << "no serial ports offered";

    // "Rec. Time": the table and its note.
    d.answer(MsgAnswer::OK);
    d.answer(MsgAnswer::OK);
    QPushButton* recTime = screen->findChild<QPushButton*>("Command8");
    ASSERT_TRUE(recTime->isEnabled());
    recTime->click();
    ASSERT_EQ(d.shown.size(), 3u);
    EXPECT_NE(d.shown[1].text.find("100 Samp/Sec"), std::string::npos);
    EXPECT_NE(d.shown[1].text.find("18.8 min."), std::string::npos);
    EXPECT_NE(d.shown[1].text.find("60.0 min."), std::string::npos);

    // The sample rate onto the card: the fixed disk "D" is refused, the
    // card's letter lists the removable volume.
    ASSERT_TRUE(screen->menuItem("mnuCardSampleRate")->isEnabled());
    d.shown.clear();
    d.answer(MsgAnswer::Yes);   // 50 samples a second
    d.answerText("d");
    d.answer(MsgAnswer::OK);
    d.answerText("E");
    d.answer(MsgAnswer::Yes);   // old rate 25
    d.answer(MsgAnswer::OK);    // Done.
    screen->menuItem("mnuCardSampleRate")->trigger();
    auto texts = d.texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[1].find("Removable drives:\r      E:  " + card.path() + "  CARD  10.0 MB"), texts[1].find("Removable"))
        << texts[1];
    EXPECT_EQ(texts[1].find("D:"), std::string::npos) << "a fixed disk is not offered";
    EXPECT_EQ(texts[2], "'D' is not acceptable.");
    EXPECT_EQ(texts[5], "Done.");
    EXPECT_EQ(test::readFile(card.file("DIR.TXT")), std::string("AD\x00\x3D\x24\x00\x01", 7) + "tail");

    // Format Flash (Ctrl+Shift+F12): the prepared card is found without a
    // letter, cleared and written in four segments at 50.
    QAction* format = screen->menuItem("mnuFormatFlash");
    ASSERT_TRUE(format->isEnabled());
    EXPECT_EQ(format->shortcut(), QKeySequence("Ctrl+Shift+F12"));
    d.shown.clear();
    d.answer(MsgAnswer::Yes);   // proceed
    d.answer(MsgAnswer::Yes);   // rate 50
    d.answer(MsgAnswer::Yes);   // the card misses segment B: go on
    d.answer(MsgAnswer::Yes);   // the card in drive E:
    d.answerText("4");
    d.answer(MsgAnswer::OK);
    format->trigger();
    texts = d.texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_NE(texts[2].find("Memory card appears to be missing file B for segment # 2"), std::string::npos) << texts[2];
    EXPECT_NE(texts[3].find("Drive E:  (" + card.path() + ", CARD, 10.0 MB)"), std::string::npos) << texts[3];
    EXPECT_EQ(texts[5], "Flashcard in drive E: reformated and ready for data recording.");
    EXPECT_EQ(test::readFile(card.file("DIR.TXT")), std::string("\x41\x44\x00\x3D\x24\x00\x01", 7));
    for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt"})
        EXPECT_EQ(fs::file_size(card.file(name)), 2422602u) << name;
    EXPECT_FALSE(screen->findChild<QGroupBox*>("Frame2")->isVisible());

    // The rate written to the card is the screen's: leaving asks nothing
    // about it.
    screen->unloadScreen();
    EXPECT_TRUE(screen->unloaded());
    EXPECT_EQ(d.pendingAnswers(), 0u);
}

TEST(LoggerToolsWiring, UsbSetupButtonsReachTheBox)
{
    test::GeneratedDynoTest t;
    copySpecData(t);
    const std::string log = t.folder.file("usb.log");
    test::DevSim box({"--mode", "usb", "--log", log});
    ASSERT_TRUE(box.started());
    test::writeFile(t.folder.file(kComPortsFile), "COM2=" + box.device() + "\n");
    QtSerialPorts ports(t.folder.path());
    QtClock clock;
    test::FakeDialogs& d = t.fake.dialogs;
    d.autoOk = false;   // every message is scripted
    Services services{d, clock, t.fake.processes, t.fake.printer, &ports};
    auto& s = t.s;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = " 4";   // Zephlog III USB
    s.specs.SpecStrings[s.layout.slot(1, 2)] = " 1";   // on Com 2

    frmMain w(s, services);
    d.answer(MsgAnswer::OK);   // no master specs yet
    w.menuItem("mnuZephlog")->trigger();
    SpecScreen* screen = w.specScreen();
    ASSERT_NE(screen, nullptr);
    auto* frame = screen->findChild<QGroupBox*>("Frame1");
    ASSERT_NE(frame, nullptr);
    d.answer(MsgAnswer::No);   // no precise 40 mV source
    screen->menuItem("mnuFullTC")->trigger();
    EXPECT_FALSE(frame->isVisible());
    ASSERT_TRUE(screen->menuItem("mnuResetFan")->isEnabled());
    screen->menuItem("mnuResetFan")->trigger();
    ASSERT_TRUE(frame->isVisible());
    d.answer(MsgAnswer::OK);   // Done
    screen->findChild<QPushButton*>("Command6_4")->click();
    EXPECT_EQ(d.texts().back(), "Done");
    screen->findChild<QPushButton*>("Command6_2")->click();
    EXPECT_FALSE(frame->isVisible());
    // The box's information and default calibrations go through the live readings.
    EXPECT_TRUE(screen->menuItem("mnuReadFirmware")->isEnabled());
    EXPECT_TRUE(screen->menuItem("mnuReinstallTC")->isEnabled());
    EXPECT_TRUE(screen->menuItem("mnuUsbDetails")->isEnabled());

    // The box heard the prepare command and the fan frame.
    auto received = [&] {
        std::string bytes, line;
        std::istringstream in(test::readFile(log));
        while (std::getline(in, line))
            if (line.rfind("rx ", 0) == 0) bytes += static_cast<char>(std::stoi(line.substr(3)));
        return bytes;
    };
    const std::string want = BuildUSBPacket(kUsbPrepareWrite) + std::string("\x7E\x09\x04\x01\x02\x03\x04\xE7\xCC", 9);
    for (int i = 0; i < 500 && received().size() < want.size(); ++i) clock.Delay(0.01);
    EXPECT_EQ(received(), want);
    EXPECT_EQ(d.pendingAnswers(), 0u);
}

} // namespace
} // namespace zl
