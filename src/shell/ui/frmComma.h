// The decimal-comma warning: shown once, after the start-up message, when
// the system's number settings write a comma as the decimal symbol.
#pragma once

#include <functional>

#include <QDialog>
#include <QLocale>

namespace zl {

struct Services;

// True when 7/3 formatted with three decimals ("##.000") under the number
// settings of `locale` holds a comma.
bool usesDecimalComma(const QLocale& locale);

class frmComma : public QDialog {
    Q_OBJECT
public:
    // `endProgram` ends the program at once (Stop Program Now): no exit
    // question, nothing saved.
    frmComma(Services& services, std::function<void()> endProgram, QWidget* parent = nullptr);

    // The warning's text, paragraph by paragraph.
    static QStringList paragraphs();

public slots:
    // A picture of the window on the default printer; the window stays open.
    void printWindow();
    void stopProgram();

private:
    Services& services_;
    std::function<void()> endProgram_;
};

} // namespace zl
