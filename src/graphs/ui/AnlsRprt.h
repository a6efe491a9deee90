// The text report window ("Analysis Report"): a text prepared by its opener
// in a scrolling box. For the filtered list of tests (kind -3) the user puts
// the caret on a test's line and opens that test.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "graphs/TextReportPrint.h"
#include "library/LibraryWindows.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;

class AnlsRprt : public QDialog {
    Q_OBJECT
public:
    // `paths` holds the test of each line of `text` ("folder\file" below
    // "zlgdata"), empty for the lines that name none. Without paths the
    // filtered list's columns name the test (file name in the first 29
    // characters of a line, folder in the next 24).
    AnlsRprt(ProgramState& s, Services& services, const std::string& text, int kind,
             std::vector<std::string> paths = {}, LibraryWindows windows = {}, QWidget* parent = nullptr);

    QPlainTextEdit* textBox() const { return text_; }
    QLabel* hint() const { return hint_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* printButton() const { return print_; }

    // Puts the caret at the start of line `line` (0 = the first).
    void placeCaret(int line);
    // "Open This Highlighted File".
    void openHighlighted();
    // "Print": the text under its heading, on as many pages as it needs.
    bool print();

private:
    ProgramState& s_;
    Services& services_;
    LibraryWindows windows_;
    int kind_;
    std::string programText_;
    std::vector<std::string> paths_;
    QPlainTextEdit* text_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* open_ = nullptr;
};

} // namespace zl
