// The main window's printing: Print this Main Screen and Windows Printer
// Setup.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include "core/Cp1252.h"
#include "core/PrintJobs.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/ui/ChartWidget.h"
#include "platform/QtPrinter.h"
#include "shell/MainScreenPrint.h"
#include "shell/ui/frmMain.h"

namespace zl {

// Gathers what the main screen shows into one printout and returns PrintMainScreen's result.
bool frmMain::printMainScreenCommand()
{
    // Must come before commentText() is read below, so that an edit still in progress is committed
    // first.
    commitComment();
    MainScreenPrintout screen;
    for (int i = 0; i < 8; ++i)
        screen.labels[static_cast<size_t>(i)] = utf8ToCp1252(label2_[i]->text().toStdString());
    screen.comments = commentText();
    screen.dataCaption = view_.dataPanelCaption;
    screen.grid = view_.grid;
    screen.estimate = view_.estimate;
    const ChartWidget* graph = graph1_;
    // Runs during printing and draws the live chart into the page rectangle. The cast requires the
    // page handed in to be a QtPagePaint.
    screen.graph = [graph](PagePaint& page) {
        auto& qt = static_cast<QtPagePaint&>(page);
        graph->render(qt.painter, qt.rect);
    };
    // Qt stacks override cursors, so this call needs exactly one matching restore, made before
    // returning.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = PrintMainScreen(s_, services_, screen);
    QApplication::restoreOverrideCursor();
    return printed;
}

void frmMain::printerSetupCommand()
{
    WindowsPrinterSetup(s_, services_);
}

} // namespace zl
