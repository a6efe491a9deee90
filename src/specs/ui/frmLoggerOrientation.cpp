/*
 * Shows one picture of the logger box at full size in a modal dialog: ShowLoggerOrientation reads
 * the file, builds the dialog around the picture and returns once the user has closed it.
 */
#include "specs/ui/frmLoggerOrientation.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "platform/PictureFile.h"
#include "specs/LoggerSpecs.h"

namespace zl {

frmLoggerOrientation::frmLoggerOrientation(const QPixmap& picture, QWidget* parent) : QDialog(parent)
{
    setObjectName("frmLoggerOrientation");
    setWindowTitle("Installation Orientation");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    label1_ = new QLabel("View from right rear of car");
    label1_->setObjectName("Label1");
    label1_->setAlignment(Qt::AlignCenter);
    QFont f = label1_->font();
    f.setBold(true);
    label1_->setFont(f);
    layout->addWidget(label1_);
    image1_ = new QLabel;
    image1_->setObjectName("Image1");
    image1_->setPixmap(picture);
    // The label takes exactly the picture's pixels; with the layout's fixed size constraint below,
    // the dialog fits itself to the picture and cannot be stretched.
    image1_->setFixedSize(picture.size());
    layout->addWidget(image1_, 0, Qt::AlignHCenter);
    close_ = new QPushButton("Close");
    close_->setObjectName("Command1");
    close_->setDefault(true);
    // Escape closes the dialog the same way (reject).
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ShowLoggerOrientation(ProgramState& s, int orientation, QWidget* parent)
{
    const QPixmap picture = ReadPixmap(s.path(OrientationPicture(orientation, true)));
    if (picture.isNull())
        return;
    frmLoggerOrientation w(picture, parent);
    s.ui.ChildFormOpen = 1;
    w.exec();
    // Cleared outright rather than put back to its earlier value, so a caller that still needs it
    // at 1 must set it again.
    s.ui.ChildFormOpen = 0;
}

} // namespace zl
