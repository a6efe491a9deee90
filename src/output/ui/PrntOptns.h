// The print options window of the report screen ("Print Reports Options"):
// what goes into the printed test report, the printer it goes to, and the
// PDF copy for e-mailing. Modeless; it keeps its choices in PrintOptions
// whenever it is left and takes them up again whenever it is activated.
#pragma once

#include <array>
#include <functional>

#include <QWidget>

#include "output/ReportPrint.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;

struct PrintOptionsOpeners {
    // What the report screen shows now.
    std::function<ReportPrintout()> report;
    // The e-mail window, shown modeless; while it is empty "Email as PDF
    // File" stays disabled.
    std::function<void()> showEmailWindow;
};

class PrntOptns : public QWidget {
    Q_OBJECT
public:
    PrntOptns(ProgramState& s, Services& services, PrintOptionsOpeners openers, QWidget* parent = nullptr);

    // Check3D1(i): 0 to 7 the report options, 17 "Email as PDF File".
    QCheckBox* option(int index) const;
    QLabel* printerLabel() const { return label5_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return close_; }

    // The window's handlers, as its controls run them.
    void activateWindowState();
    void storePrintOptions();
    void printReport();
    void closeCommand();
    void printerLabelClicked();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ProgramState& s_;
    Services& services_;
    PrintOptionsOpeners openers_;
    std::array<QCheckBox*, 8> options_{};
    QCheckBox* emailPdf_ = nullptr;
    QLabel* label5_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
    bool printing_ = false;
};

} // namespace zl
