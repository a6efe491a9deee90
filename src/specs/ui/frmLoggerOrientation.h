// The enlarged installation-orientation picture of the USB logger box,
// opened by a click on the small picture of the logger specs screen.
#pragma once

#include <QDialog>

class QLabel;
class QPixmap;
class QPushButton;

namespace zl {

struct ProgramState;

class frmLoggerOrientation : public QDialog {
    Q_OBJECT
public:
    frmLoggerOrientation(const QPixmap& picture, QWidget* parent = nullptr);

    QLabel* viewLabel() const { return label1_; }
    QLabel* picture() const { return image1_; }
    QPushButton* closeButton() const { return close_; }

private:
    QLabel* label1_ = nullptr;
    QLabel* image1_ = nullptr;
    QPushButton* close_ = nullptr;
};

// Shows the large picture of `orientation` (0 to 15) from the program
// folder modally, ChildFormOpen being 1 meanwhile. A picture that is
// missing or cannot be read opens nothing.
void ShowLoggerOrientation(ProgramState& s, int orientation, QWidget* parent);

} // namespace zl
