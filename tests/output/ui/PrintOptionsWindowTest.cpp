// The print options window, offscreen: its boxes, the printer label, the
// choices kept between its openings, Close and Escape, and its print
// button over a recording printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/ProgramState.h"
#include "output/ui/PrntOptns.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

// Counts the calls the window makes through its openers. The openers hold a pointer to this
// fixture, so a window must not outlive it.
struct OptionsWindow : ::testing::Test {
    test::FakeServices fake;
    ProgramState s;
    int reports = 0, emailWindows = 0;

    // Without `email` the opener for the e-mail window stays empty, and the window then disables
    // box 17.
    std::unique_ptr<PrntOptns> Open(bool email)
    {
        PrintOptionsOpeners o;
        o.report = [this] {
            ++reports;
            ReportPrintout r;
            // A small report with a heading row; the last cell stays empty. The text "Corr Tq" is
            // later looked for in the print job.
            r.grid.resize(3, 3);
            r.grid.at(0, 0) = "RPM";
            r.grid.at(0, 1) = "Corr Tq";
            r.grid.at(0, 2) = "Corr HP";
            r.grid.at(1, 0) = "3000";
            r.grid.at(1, 1) = "412.3";
            r.grid.at(2, 0) = "3200";
            return r;
        };
        if (email)
            o.showEmailWindow = [this] { ++emailWindows; };
        auto w = std::make_unique<PrntOptns>(s, fake.services, o);
        w->show();
        QApplication::processEvents();
        return w;
    }
};

TEST_F(OptionsWindow, ShowsItsBoxesAndKeepsTheChoicesBetweenOpenings)
{
    s.config.PrintOptions[5] = 1;
    // Must come through a close unchanged, which shows that storing the boxes does not clear
    // entries without one.
    s.config.PrintOptions[12] = 1;   // a box this window never shows
    auto w = Open(false);
    EXPECT_EQ(w->windowTitle(), "Print Reports Options");
    EXPECT_EQ(w->findChild<QGroupBox*>("Frame3D1")->title(), "Test Results Report Options");
    // The index is the place in PrintOptions and not the place on the screen, so the captions are
    // checked by index and the order by position further down.
    const struct {
        int index;
        const char* caption;
    } boxes[] = {{0, "Include Engine Specs "}, {1, "Include Test Comments"}, {2, "Include Test Conditions"},
                 {3, "Request Report Comment"}, {4, "Include Test Summary"}, {5, "Include Zephlog Specs"},
                 {6, "Larger Fonts (print size)"}, {7, "Include Dyno Specs"}, {17, "Email as PDF File"}};
    for (const auto& b : boxes)
        EXPECT_EQ(w->option(b.index)->text().toStdString(), b.caption);
    // Top to bottom as designed: test conditions first, larger fonts last.
    EXPECT_LT(w->option(2)->y(), w->option(0)->y());
    EXPECT_LT(w->option(7)->y(), w->option(6)->y());
    EXPECT_LT(w->option(6)->y(), w->option(17)->y());
    EXPECT_TRUE(w->option(5)->isChecked());
    EXPECT_FALSE(w->option(17)->isEnabled()) << "no e-mail window yet";
    EXPECT_EQ(w->printerLabel()->text().toStdString(), "Printer:  default printer");
    EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("print-options.png"))));
    ZL_EXPECT_WINDOW_FITS(*w, "PrntOptns, report options");

    // One box is cleared and two are set, so both directions of storing are seen. Nothing is
    // checked until close() has run.
    w->option(5)->setChecked(false);
    w->option(2)->setChecked(true);
    w->option(6)->setChecked(true);
    w->close();
    EXPECT_EQ(s.config.PrintOptions[5], 0);
    EXPECT_EQ(s.config.PrintOptions[2], 1);
    EXPECT_EQ(s.config.PrintOptions[6], 1);
    EXPECT_EQ(s.config.PrintOptions[12], 1) << "carried unchanged";

    s.config.PrinterName = "Shop Printer";
    // A new window over the same state: the choices come from s.config and not from the old
    // window.
    auto again = Open(true);
    EXPECT_TRUE(again->option(2)->isChecked());
    EXPECT_FALSE(again->option(5)->isChecked());
    EXPECT_TRUE(again->option(17)->isEnabled());
    EXPECT_FALSE(again->option(17)->isChecked()) << "never kept between openings";
    again->activateWindowState();
    EXPECT_EQ(again->printerLabel()->text().toStdString(), "Printer: Shop Printer");
}

// An ordinary print, the close button and Escape must each reset the PDF flag, or a later e-mail
// would attach a report nobody asked for. The flag is set to 1 again before each way out.
TEST_F(OptionsWindow, PrintsAndStaysCloseAndEscapeClearThePdfFlag)
{
    auto w = Open(false);
    w->option(4)->setChecked(true);
    s.mail.EmailPdfReport = 1;
    // The window stores its boxes, asks the opener for the report and passes it to the printer,
    // all within this click.
    w->printButton()->click();
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(fake.printer.printed().size(), 1u);
    EXPECT_NE(fake.printer.printed()[0]->find("Corr Tq"), nullptr);
    EXPECT_EQ(s.config.PrintOptions[4], 1) << "the boxes are stored before the report reads them";
    EXPECT_EQ(s.mail.EmailPdfReport, 0);
    EXPECT_TRUE(w->isVisible()) << "an ordinary print leaves the window open";

    // Queued before the click, because the message is shown and answered while the click is still
    // being handled.
    fake.dialogs.answer(MsgAnswer::OK);
    QTest::mouseClick(w->printerLabel(), Qt::LeftButton);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text,
              "Close this screen, then click on Print, then Windows Printer Setup to change the printer.");

    s.mail.EmailPdfReport = 1;
    // Here the flag is reset without any printing.
    w->closeButton()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(s.mail.EmailPdfReport, 0);

    auto esc = Open(false);
    s.mail.EmailPdfReport = 1;
    QTest::keyClick(esc.get(), Qt::Key_Escape);
    EXPECT_FALSE(esc->isVisible());
    EXPECT_EQ(s.mail.EmailPdfReport, 0);
}

TEST_F(OptionsWindow, EmailAsPdfHandsTheFileOverAndCloses)
{
    // The PDF goes to the desktop of the home folder, so a temporary home keeps it off the desktop
    // of whoever runs the test.
    test::TempFolder home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path() + "/.config"));
    auto w = Open(true);
    // Box 17 turns the print button from printing on paper to writing a PDF and opening the e-mail
    // window.
    w->option(17)->setChecked(true);
    w->printButton()->click();
    QApplication::processEvents();
    // Restored before the checks. An empty saved value stands for a variable that was not set, so
    // XDG_CONFIG_HOME is then removed.
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(emailWindows, 1);
    // Stays 1 here, unlike after an ordinary print: the e-mail window reads this flag to attach
    // the PDF.
    EXPECT_EQ(s.mail.EmailPdfReport, 1);
    EXPECT_FALSE(w->isVisible()) << "the window goes once the e-mail window has the file";
    ASSERT_EQ(fake.printer.jobs.size(), 1u);
    EXPECT_EQ(fake.printer.jobs[0]->pdfPath, home.path() + "/Desktop/Zephlog Analyzer.pdf");
}

} // namespace
} // namespace zl
