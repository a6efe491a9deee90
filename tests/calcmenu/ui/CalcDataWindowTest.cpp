// The calculation menu's window: laying out a layout file, the input rules,
// the keys, closing, "Use Calc Value" and Print.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

using test::FakeServices;
using test::TempFolder;

// Three outputs, a comment, group 1 with a text input limited to 1..100
// (an integer input), drop-down 2 and a yes/no drop-down, group 2 with one
// text input.
const char* kLayout =
    "Compression Ratio Calculator\r\n"
    "Compression Ratio\r\n"
    "20,5,0\r\n"
    "Yes\r\n"
    "How it is figured\r\n"
    "2\r\n"
    "The ratio of the cylinder's volume at bottom dead centre to its volume at top dead centre.\r\n"
    "3\r\n"
    "Compression Ratio\r\n"
    "Swept Volume, cc\r\n"
    "Chamber Volume, cc\r\n"
    "4,2,3,1\r\n"
    "Engine\r\n"
    "Cylinders\r\n"
    "100.001,1\r\n"
    "cmbBore Units\r\n"
    "2\r\n"
    "Inches\r\n"
    "Millimetres\r\n"
    "cmbDome Piston\r\n"
    "2\r\n"
    "Yes\r\n"
    "No\r\n"
    "Head\r\n"
    "Chamber, cc\r\n"
    "200,-5.5\r\n";

// Counts the framework's calls into a mode.
struct CountingSteps : CalcModeSteps {
    int recalcs = 0, clicks = 0, applies = 0, unloads = 0;
    bool applyResult = true;
    void recalc(frmCalcData&) override { ++recalcs; }
    void comboClicked(frmCalcData&, int) override { ++clicks; }
    bool apply(frmCalcData&) override
    {
        ++applies;
        return applyResult;
    }
    void unload(frmCalcData&) override { ++unloads; }
};

struct CalcWindowFixture : ::testing::Test {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    CalcMenuWindows windows;
    CountingSteps* steps = nullptr;
    bool loaded = false;

    CalcWindowFixture()
    {
        s.programFolder = folder.path();
        std::filesystem::create_directories(folder.file("CALC"));
        writeLayout("CompRt", kLayout);
    }
    void writeLayout(const std::string& topic, const std::string& text)
    {
        std::ofstream(folder.file("CALC/" + topic + ".CLC"), std::ios::binary) << text;
    }
    std::unique_ptr<frmCalcData> open(int mode, Services* services = nullptr)
    {
        s.ui.CalcMode = mode;
        s.ui.ChildFormOpen = 1;
        auto w = std::make_unique<frmCalcData>(s, services ? *services : fake.services, windows);
        auto counting = std::make_unique<CountingSteps>();
        steps = counting.get();
        loaded = w->load(std::move(counting));
        return w;
    }
    // Types into a text input the way a person does: focus, text, leave.
    static void typeInto(frmCalcData& w, int i, const QString& text)
    {
        w.inputEntered(i);
        w.CalcData(i)->setText(text);
        w.inputLeft(i);
    }
};

TEST_F(CalcWindowFixture, LaysOutTheLayoutFileByTheRules)
{
    auto w = open(kCalcCompressionRatio);
    EXPECT_EQ(w->windowTitle(), "Compression Ratio Calculator");
    EXPECT_EQ(w->values().CalcValueName, "Compression Ratio");
    EXPECT_EQ(w->values().NormalUpper, 20);
    EXPECT_EQ(s.ui.CalcManualPages, "101-105");
    EXPECT_EQ(w->leftTwips(), 5300);
    EXPECT_EQ(w->widthTwips(), 4050);
    // The focus button kept off the window.
    EXPECT_LT(w->Command5(1)->x(), 0);

    // Outputs 0 to 2 shown, level with their captions; 3 to 5 hidden.
    EXPECT_FALSE(w->CalcOutName(2)->isHidden());
    EXPECT_TRUE(w->CalcOutName(3)->isHidden());
    EXPECT_EQ(w->CalcOutData(1)->y(), w->CalcOutName(1)->y());
    EXPECT_EQ(w->CalcOutName(1)->text(), "Swept Volume, cc");

    // Input 4, the first of group 2 after three inputs with three outputs,
    // at 3 x 280 + 4 x 360 + 940 = 3220 twips.
    const CalcWindowGeometry& g = w->geometry();
    ASSERT_EQ(g.inputs.size(), 4u);
    EXPECT_EQ(g.inputs[3].box.top, 3220);
    EXPECT_EQ(w->CalcData(4)->y(), 3220 / kTwipsPerPixel);
    EXPECT_FALSE(w->CalcData(4)->isHidden());
    EXPECT_FALSE(w->Frame3D2()->isHidden());
    EXPECT_EQ(w->Frame3D2()->title(), "Head");

    // Drop-down 2 at its form position with a narrow caption; the yes/no
    // drop-down 3 narrow at 2900 with a wide caption; no choice yet.
    EXPECT_FALSE(w->Combo1(2)->isHidden());
    EXPECT_TRUE(w->CalcData(2)->isHidden());
    EXPECT_EQ(w->Combo1(2)->x(), 1890 / kTwipsPerPixel);
    EXPECT_EQ(w->CalcSpec(2)->width(), 1575 / kTwipsPerPixel);
    EXPECT_EQ(w->Combo1(3)->x(), 2900 / kTwipsPerPixel);
    EXPECT_EQ(w->Combo1(3)->width(), 800 / kTwipsPerPixel);
    EXPECT_EQ(w->CalcSpec(3)->width(), 2550 / kTwipsPerPixel);
    EXPECT_EQ(w->Combo1(2)->currentIndex(), -1);
    // Twips read back exactly, also after a move by twips.
    EXPECT_EQ(frmCalcData::twipsRect(w->Combo1(3)).left, 2900);
    frmCalcData::moveTwips(w->Combo1(3), -100, 0);
    EXPECT_EQ(frmCalcData::twipsRect(w->Combo1(3)).left, 2800);
    frmCalcData::moveTwips(w->Combo1(3), 100, 0);
    EXPECT_EQ(w->Combo1(2)->count(), 2);
    // Inputs after the last are hidden, and input 0 always.
    EXPECT_TRUE(w->CalcSpec(5)->isHidden());
    EXPECT_TRUE(w->CalcSpec(0)->isHidden());

    // The comment frame and the buttons below it.
    EXPECT_FALSE(w->Frame3D3()->isHidden());
    EXPECT_EQ(w->Frame3D3()->title(), "How it is figured");
    EXPECT_EQ(w->Command3()->y(), g.buttonsTop / kTwipsPerPixel);
    // Opening ends with one recalculation and no input focused; filling the
    // drop-downs is no click.
    EXPECT_EQ(steps->recalcs, 1);
    EXPECT_EQ(steps->clicks, 0);
    EXPECT_EQ(w->values().FocusedInput, 0);

    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("frmCalcData-layout.png"))));
}

TEST_F(CalcWindowFixture, ShippedReportSelectionLayoutOpensWholeThroughTheFramework)
{
    std::filesystem::copy_file(test::sourcePath("data/CALC/IDreport.CLC"), folder.file("CALC/IDreport.CLC"));
    auto w = open(kCalcReportSelect);
    ASSERT_TRUE(w->layoutRead().complete()) << w->layoutRead().firstFailure;
    EXPECT_EQ(w->leftTwips(), 800);
    // Both groups, inputs 1 to 11 with their captions.
    EXPECT_FALSE(w->Frame3D2()->isHidden());
    for (int i = 1; i <= kCalcLastInput; ++i)
        EXPECT_FALSE(w->CalcSpec(i)->isHidden()) << i;
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("frmCalcData-IDreport-layout.png"))));
}

TEST_F(CalcWindowFixture, OpeningUnloadsTheOpenWindowAndShowsModalWhereTheModeSays)
{
    s.ui.CalcMode = kCalcCompressionRatio;
    QPointer<frmCalcData> first = ShowCalcData(s, fake.services, windows, nullptr);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    QPointer<frmCalcData> second = ShowCalcData(s, fake.services, windows, nullptr);
    ASSERT_TRUE(second);
    EXPECT_TRUE(!first || first->unloaded());
    EXPECT_TRUE(second->isVisible());

    // Gauge settings (mode 4) are modal: the call returns once the window
    // is closed, and the open one was unloaded first.
    writeLayout("realtime", "Gauges\r\nGauge\r\n1,0,0\r\nn\r\n1\r\nOut\r\n1,1,1,0\r\nG\r\nTop\r\n9,0\r\n");
    s.ui.CalcMode = kCalcGaugeSettings;
    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<frmCalcData*>(QApplication::activeModalWidget());
        wasModal = modal != nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<frmCalcData*>(top); open && open->isVisible())
                open->cancel();
    });
    EXPECT_EQ(ShowCalcData(s, fake.services, windows, nullptr), nullptr);
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(!second || second->unloaded());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST_F(CalcWindowFixture, CommentSwitchNHidesTheCommentFrame)
{
    writeLayout("TIME", "Pick\r\nTest Time\r\n1,0,0\r\nno\r\n1\r\nTime\r\n1,1,1,0\r\nG\r\nHour\r\n23,0\r\n");
    auto w = open(kCalcTestTimePick);
    EXPECT_TRUE(w->Frame3D3()->isHidden());
    EXPECT_FALSE(w->Frame3D3()->isEnabled());
    EXPECT_EQ(w->CalcOutName(0)->text(), "Time");
    EXPECT_TRUE(w->Frame3D2()->isHidden());
}

TEST_F(CalcWindowFixture, MissingOrDamagedLayoutIsNamedAndNoWindowOpens)
{
    fake.dialogs.answer(MsgAnswer::OK);
    auto w = open(kCalcTireDiameter);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_NE(fake.dialogs.shown[0].text.find("\\CALC\\TireDia.CLC could not be found"), std::string::npos);
    EXPECT_EQ(steps->recalcs, 0);

    // A count far beyond the format (here the comment's line count) is a
    // damaged file: named with what is wrong, and ShowCalcData shows nothing.
    std::string damaged(kLayout);
    damaged.replace(damaged.find("\r\n2\r\n"), 5, "\r\n444444444\r\n");
    writeLayout("CompRt", damaged);
    s.ui.CalcMode = kCalcCompressionRatio;
    s.ui.ChildFormOpen = 1;
    fake.dialogs.answer(MsgAnswer::OK);
    EXPECT_EQ(ShowCalcData(s, fake.services, windows, nullptr), nullptr);
    ASSERT_EQ(fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(fake.dialogs.shown[1].text,
              "The calculation layout file \\CALC\\CompRt.CLC is damaged (the comment line count is missing or out "
              "of bounds).  This menu cannot be opened until the file is put right.");
    EXPECT_EQ(s.ui.ChildFormOpen, 0);
    // No window was made but the one this test made itself (never shown).
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* calc = qobject_cast<frmCalcData*>(top)) {
            EXPECT_EQ(calc, w.get());
            EXPECT_FALSE(calc->isVisible());
        }
}

TEST_F(CalcWindowFixture, TypedNumbersAreNormalisedAndRangeChecked)
{
    auto w = open(kCalcCompressionRatio);
    typeInto(*w, 1, "12.50x");
    EXPECT_EQ(w->CalcData(1)->text(), "12.5");
    EXPECT_EQ(steps->recalcs, 2);
    // Above 200: refused, and the input gets back what it held when entered.
    fake.dialogs.answer(MsgAnswer::OK);
    typeInto(*w, 4, "1e3");
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].title, "Warning");
    EXPECT_EQ(fake.dialogs.shown[0].text, "Chamber, cc you entered = 1000.  Value must be between -5.5 and  200 .");
    EXPECT_EQ(fake.dialogs.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(w->CalcData(4)->text(), "");
    EXPECT_EQ(s.ui.RangeErrorShown, -1);
    EXPECT_EQ(steps->recalcs, 2);

    // "abc" is 0, below the lower limit 1; the integer input's upper limit
    // 100.001 is shown as 100.
    fake.dialogs.answer(MsgAnswer::OK);
    typeInto(*w, 1, "abc");
    ASSERT_EQ(fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(fake.dialogs.shown[1].text, "Cylinders you entered = 0.  Value must be between  1 and  100 .");
    EXPECT_EQ(w->CalcData(1)->text(), "12.5");

    // An empty input is neither checked nor recalculated.
    typeInto(*w, 1, "");
    EXPECT_EQ(fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(steps->recalcs, 2);

    // The limits themselves are inside the range: taken and recalculated.
    const struct {
        int input;
        const char* text;
    } atLimits[] = {{1, "1"}, {4, "-5.5"}, {4, "200"}, {1, "100.001"}};
    int recalcs = steps->recalcs;
    for (const auto& c : atLimits) {
        typeInto(*w, c.input, c.text);
        EXPECT_EQ(w->CalcData(c.input)->text(), c.text);
        EXPECT_EQ(steps->recalcs, ++recalcs) << c.text;
    }
    EXPECT_EQ(fake.dialogs.shown.size(), 2u);
}

TEST_F(CalcWindowFixture, TableCellsTakeTheRangeDropDownsLimits)
{
    fake.dialogs.autoOk = true;   // the refusal is expected
    auto w = open(kCalcCompressionRatio);
    w->Combo1(7)->addItems({"4096", "5 v", "10 v"});
    w->values().LoadingChoices = 1;
    w->setComboIndex(7, 2);
    w->values().LoadingChoices = 0;
    typeInto(*w, 14, "10");
    EXPECT_TRUE(fake.dialogs.shown.empty());
    EXPECT_EQ(w->CalcData(14)->text(), "10");
    typeInto(*w, 14, "10.5");
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text, "Table Data  you entered = 10.5.  Value must be between  0 and  10 .");
    EXPECT_EQ(w->CalcData(14)->text(), "10");
}

TEST_F(CalcWindowFixture, EnterAndArrowsMoveTheFocusAndKeepTheChoice)
{
    auto w = open(kCalcCompressionRatio);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->setComboIndex(2, 1);
    EXPECT_EQ(steps->clicks, 1);
    w->Combo1(3)->setFocus();
    w->setComboIndex(3, 0);

    // Up in drop-down 3: back to drop-down 2, drop-down 3 keeps "Yes".
    QTest::keyClick(w->Combo1(3), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w->Combo1(2));
    EXPECT_EQ(w->Combo1(3)->currentIndex(), 0);
    EXPECT_EQ(s.ui.ComboArrowMove, 0);   // cleared when drop-down 2 got the focus
    // Down in drop-down 2 keeps its choice and moves on.
    QTest::keyClick(w->Combo1(2), Qt::Key_Down);
    EXPECT_EQ(w->Combo1(2)->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w->Combo1(3));
    // Enter in a drop-down and in a text input acts as Tab.
    QTest::keyClick(w->Combo1(3), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->CalcData(4));
    QTest::keyClick(w->CalcData(4), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->Command3());

    // An arrow's saved choice is put back by the next click.
    s.ui.ComboArrowMove = 1;
    s.ui.ComboSavedIndex = 0;
    w->Combo1(2)->setCurrentIndex(1 - w->Combo1(2)->currentIndex());
    EXPECT_EQ(w->Combo1(2)->currentIndex(), 0);
    EXPECT_EQ(s.ui.ComboArrowMove, 0);

    // A click on a group frame moves the focus to Command5(1), which leaves
    // (and checks) the input being edited.
    w->CalcData(1)->setFocus();
    w->CalcData(1)->setText("7.0");
    QTest::mouseClick(w->Frame3D1(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(QApplication::focusWidget(), w->Command5(1));
    EXPECT_EQ(w->CalcData(1)->text(), "7");
    // A click on a caption panel leaves the focus where it is; one on the
    // window's background moves it too.
    w->CalcData(4)->setFocus();
    QTest::mouseClick(w->CalcSpec(4), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(QApplication::focusWidget(), w->CalcData(4));
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(w->width() - 2, 2));
    EXPECT_EQ(QApplication::focusWidget(), w->Command5(1));
    w->unloadWindow();
}

TEST_F(CalcWindowFixture, CancelEscapeAndLeavingTheWindow)
{
    {
        auto w = open(kCalcCompressionRatio);
        s.ui.GraphCancelled = 0;
        w->cancel();
        EXPECT_TRUE(w->unloaded());
        EXPECT_EQ(s.ui.GraphCancelled, 1);
        EXPECT_EQ(steps->unloads, 1);
    }
    {
        auto w = open(kCalcCompressionRatio);
        s.ui.GraphCancelled = 0;
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_TRUE(w->unloaded());
        EXPECT_EQ(s.ui.GraphCancelled, 1);
    }
    {
        // KeepCalcOpen 22 keeps the window open once, then it closes.
        auto w = open(kCalcCompressionRatio);
        s.ui.KeepCalcOpen = kKeepCalcOpenOnce;
        w->windowLeft();
        EXPECT_FALSE(w->unloaded());
        EXPECT_EQ(s.ui.KeepCalcOpen, 0);
        w->windowLeft();
        EXPECT_TRUE(w->unloaded());
    }
    {
        // KeepCalcOpen 1 (a help window is up) keeps it open.
        auto w = open(kCalcCompressionRatio);
        s.ui.KeepCalcOpen = kKeepCalcOpen;
        w->windowLeft();
        w->windowLeft();
        EXPECT_FALSE(w->unloaded());
        // Command5(1) pressed closes it.
        w->Command5(1)->click();
        EXPECT_TRUE(w->unloaded());
    }
}

TEST_F(CalcWindowFixture, AnotherWindowTakingTheFocusClosesItUnlessKeptOpen)
{
    // Through the window system, as the user's clicks make a window active.
    auto activate = [](QWidget* win) {
        win->activateWindow();
        return QTest::qWaitForWindowActive(win);
    };
    auto w = open(kCalcCompressionRatio);
    s.ui.KeepCalcOpen = kKeepCalcOpenOnce;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_TRUE(activate(w.get()));
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // The first time it stays (as graph and report selection ask) ...
    ASSERT_TRUE(activate(&other));
    QApplication::processEvents();
    EXPECT_FALSE(w->unloaded());
    EXPECT_EQ(s.ui.KeepCalcOpen, 0);
    // ... the second time it closes.
    ASSERT_TRUE(activate(w.get()));
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->unloaded(); }, 10000));
}

TEST_F(CalcWindowFixture, HelpSetsTheModesTopicAndKeepsTheWindowOpen)
{
    int shown = 0;
    bool wasModal = true;
    windows.showHelp = [&](bool modal) {
        ++shown;
        wasModal = modal;
    };
    auto w = open(kCalcCompressionRatio);
    ASSERT_TRUE(w->Command2()->isEnabled());
    s.ui.HelpPage = 3;
    w->Command2()->click();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(wasModal);
    EXPECT_EQ(s.ui.HelpTopic, 100);
    EXPECT_EQ(s.ui.HelpPage, 0);
    EXPECT_EQ(s.ui.KeepCalcOpen, kKeepCalcOpen);

    windows.showHelp = {};
    auto noHelp = open(kCalcCompressionRatio);
    EXPECT_FALSE(noHelp->Command2()->isEnabled());
}

TEST_F(CalcWindowFixture, UseCalcValueChecksTheOutputFirst)
{
    auto w = open(kCalcCompressionRatio);
    // Nothing calculated.
    fake.dialogs.answer(MsgAnswer::OK);
    w->Command3()->click();
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text,
              "No Compression Ratio has been calculated.  No Compression Ratio can be used.");
    EXPECT_EQ(fake.dialogs.shown[0].title, " ");
    EXPECT_FALSE(w->unloaded());

    // Outside the normal limits: No stays, Yes closes without applying.
    w->setOutputText(0, "25.3");
    fake.dialogs.answer(MsgAnswer::No);
    w->Command3()->click();
    EXPECT_EQ(fake.dialogs.shown[1].buttons, MsgButtons::YesNoCancel);
    EXPECT_NE(fake.dialogs.shown[1].text.find("outside normal limit of  5 to  20."), std::string::npos);
    EXPECT_FALSE(w->unloaded());
    fake.dialogs.answer(MsgAnswer::Yes);
    w->Command3()->click();
    EXPECT_TRUE(w->unloaded());
    EXPECT_EQ(steps->applies, 0);

    // Inside: the mode applies; a refusal keeps the window open.
    auto w2 = open(kCalcCompressionRatio);
    w2->setOutputText(0, "10.2");
    steps->applyResult = false;
    w2->Command3()->click();
    EXPECT_EQ(steps->applies, 1);
    EXPECT_FALSE(w2->unloaded());
    steps->applyResult = true;
    w2->Command3()->click();
    EXPECT_TRUE(w2->unloaded());
}

// A clock whose wait looks at the window while it prints.
struct WatchingClock : test::FakeClock {
    std::function<void()> onDelay;
    double waited = 0;
    void after(double s, std::function<void()> then) override
    {
        waited += s;
        if (onDelay)
            onDelay();
        FakeClock::after(s, std::move(then));
    }
};

TEST_F(CalcWindowFixture, PrintShowsTheBannerAndPrintsThePictureToFit)
{
    test::PdfPrinter pdf;
    WatchingClock clock;
    clock.date = {2026, 12, 4, 15, 7, 0};
    Services services{pdf.fake.dialogs, clock, pdf.fake.processes, pdf.printer};
    s.test.CurrentTestName = "Dyno Run 7";
    s.edition.MsgPrintComment = "Type a comment to print with this screen";
    auto w = open(kCalcCompressionRatio, &services);
    w->show();
    QApplication::processEvents();

    // Cancel prints nothing.
    pdf.fake.dialogs.answerCancel();
    w->Command4()->click();
    EXPECT_TRUE(pdf.files().empty());
    EXPECT_EQ(clock.waited, 0);

    QString during;
    bool buttonsHidden = false;
    clock.onDelay = [&] {
        during = w->Label2()->isVisible() ? w->Label2()->text() : QString();
        buttonsHidden = w->Command3()->isHidden() && w->Command4()->isHidden();
    };
    pdf.fake.dialogs.answerText("X");
    w->Command4()->click();
    ASSERT_EQ(pdf.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(pdf.fake.dialogs.shown[1].title, "Printed Comment");
    EXPECT_EQ(pdf.fake.dialogs.shown[1].text, "Type a comment to print with this screen");
    EXPECT_EQ(during, "Zephlog Data Analyzer v3.7\nEngine File: Dyno Run 7          12/4/26 3:07 pm\nX");
    EXPECT_TRUE(buttonsHidden);
    EXPECT_EQ(clock.waited, 2);
    // Back as it was.
    EXPECT_TRUE(w->Label2()->isHidden());
    EXPECT_FALSE(w->Command4()->isHidden());

    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test::PdfPrinter::pages(files[0]), 1);
    // The window is taller than wide: portrait, with one picture.
    EXPECT_FALSE(test::PdfPrinter::landscape(files[0]));
    const std::string list = test::buildFolderFile("frmCalcData-print-images.txt");
    const std::string cmd = "pdfimages -list '" + files[0] + "' > '" + list + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(list);
    std::string header, rule, row, more;
    std::getline(in, header);
    std::getline(in, rule);
    EXPECT_TRUE(static_cast<bool>(std::getline(in, row)));
    EXPECT_NE(row.find("image"), std::string::npos);
    EXPECT_FALSE(static_cast<bool>(std::getline(in, more)));
    test::PdfPrinter::toPng(files[0], 1, 60, test::buildFolderFile("frmCalcData-print.png"));
    w->unloadWindow();
}

} // namespace
} // namespace zl
