// The About window: the maker's logo, the program's version and build, the
// maker's details and products. OK or a click on the window closes it; a
// right click on the version label of a special build names its settings.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(ProgramState& s, Services& services, QWidget* parent = nullptr);

    QLabel* versionLabel() const { return version_; }
    QLabel* logo() const { return logo_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* printButton() const { return print_; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ProgramState& s_;
    Services& services_;
    QLabel* logo_ = nullptr;
    QLabel* version_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* print_ = nullptr;
};

// Opens the About window, not modal (or brings the open one to the front);
// it deletes itself when closed.
frmAbout* ShowAbout(ProgramState& s, Services& services, QWidget* parent);

} // namespace zl
