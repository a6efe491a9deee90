// The report screen over the main window and the windows it opens.
#include "shell/ui/frmMain.h"

#include <QPlainTextEdit>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "platform/ShownText.h"
#include "platform/WindowOpening.h"
#include "graphs/ui/frmDispGrid.h"
#include "output/ui/FileOptns.h"
#include "output/ui/PrntOptns.h"
#include "output/ui/frmEmailing.h"
#include "shell/HelpPages.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/RunTabStrip.h"
#include "specs/ui/frmDispCmnts.h"

namespace zl {

frmDispGrid& frmMain::reportScreen()
{
    if (reportScreen_) return *reportScreen_;
    ReportScreenOpeners o;
    o.hideMainPictures = [this] {
        runTabs()->hide();
        summaryArea()->hide();
    };
    // Leaving the report screen is an activation of the main window: the
    // main screen is drawn again from the current test's files.
    o.showMainPictures = [this] {
        showRunTabsAndSummary();
        queueActivation();
    };
    o.library = libraryWindows();
    o.showHelp = [this](int topic) { ShowHelpTopic(s_, topic, false, this); };
    o.showHistoryLog = [this](std::function<void()> closed) { showHistoryWindow(std::move(closed)); };
    // The comments viewer, modeless; what is typed there comes back through
    // EditedComments.
    o.showComments = [this](const std::string& text) {
        auto* viewer = new frmDispCmnts(s_, text, this);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->show();
        viewer->activateWindowState();
    };
    o.showReportSelection = [this] { showCalcMenu(2, reportScreen_); };
    o.showPrintOptions = [this] { showPrintOptions(); };
    o.showAsciiExport = [this] {
        FileOptns w(s_, services_, reportScreen_->grid(), asciiFileName_, {}, reportScreen_);
        w.exec();
    };
    o.loadGraphWindow = [this] {
        s_.ui.HistoryCaller = 1;
        openGraphWindow(false, false);
    };
    reportScreen_ = new frmDispGrid(s_, services_, *this, std::move(o));
    return *reportScreen_;
}

QWidget* frmMain::showPrintOptions()
{
    if (!printOptions_) {
        PrintOptionsOpeners o;
        // The report as the report screen shows it, with the main window's
        // comment box for the test comments.
        o.report = [this] {
            ReportPrintout r;
            if (!reportScreen_)
                return r;
            r.grid = reportScreen_->grid();
            r.specialCalcsText = utf8ToCp1252(EditorText(*reportScreen_->textPane()).toStdString());
            for (size_t i = 0; i < r.summary.size(); ++i)
                r.summary[i] = s_.report.TestSummary[i];
            r.averageCaption = s_.report.TestSummary[8];
            r.testComments = commentText();
            return r;
        };
        o.showEmailWindow = [this] { showEmailWindow(); };
        auto* w = new PrntOptns(s_, services_, std::move(o), this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        printOptions_ = w;
    }
    printOptions_->setEnabled(true);
    ShowOpened(*printOptions_);
    return printOptions_;
}

QDialog* frmMain::showEmailWindow()
{
    emailWindow_ = ShowEmailWindow(s_, services_, this, static_cast<frmEmailing*>(emailWindow_.data()));
    return emailWindow_;
}

} // namespace zl
