/*
 * Shows a report's comments in an editable box and hands the text back through s_.report when the
 * window goes. OK, Escape, the close box and another window taking over all lead to unloadWindow,
 * which does its work once. ReportMultiTests rules both ends: above 0 the note appears on
 * activation, and EditedComments is written only when it is exactly 0.
 */
#include "specs/ui/frmDispCmnts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "platform/EscapeKey.h"
#include "platform/LeaveRule.h"
#include "platform/ShownText.h"
#include "specs/ui/SpecScreen.h"
#include "platform/TextBox.h"

namespace zl {

frmDispCmnts::frmDispCmnts(ProgramState& s, const std::string& comments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), s_(s)
{
    // Each coming refreshes the note on several tests; leaving the window
    // stores the comments and closes it.
    WhenActiveOrLeft(*this, [this] { activateWindowState(); });
    CloseWhenLeft(s_.steps, *this, {}, [this] { unloadWindow(); });
    setObjectName("frmDispCmnts");
    setWindowTitle("Test Comments");
    auto* lay = new QVBoxLayout(this);
    label1_ = new QLabel("Because these comments are for all tests for this Multiple Test report, changes made here "
                         "are NOT saved.");
    label1_->setObjectName("Label1");
    label1_->setWordWrap(true);
    // Stays hidden until activateWindowState has looked at ReportMultiTests.
    label1_->hide();
    lay->addWidget(label1_);
    text1_ = NewTextBox();
    text1_->setObjectName("Text1");
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setPlainText(fromProgramText(comments));
    lay->addWidget(text1_);
    ok_ = new QPushButton("OK");
    ok_->setObjectName("Command1");
    lay->addWidget(ok_, 0, Qt::AlignRight);
    connect(ok_, &QPushButton::clicked, this, [this] { unloadWindow(); });
    resize(520, 360);
}

void frmDispCmnts::activateWindowState() { label1_->setVisible(s_.report.ReportMultiTests > 0); }

void frmDispCmnts::unloadWindow()
{
    if (unloaded_)
        return;
    // Set before anything else happens, because the close() below raises closeEvent, which calls
    // this method again; the second call then returns at the top and neither stores nor signals
    // twice.
    unloaded_ = true;
    if (s_.report.ReportMultiTests == 0)
        s_.report.EditedComments = toProgramText(EditorText(*text1_));
    // Sent after the text is stored, so a listener can already read EditedComments.
    emit closed();
    if (isVisible())
        close();
}

// Escape leaves the window only when nothing inside it (the text box's menu)
// took the key.
void frmDispCmnts::keyPressEvent(QKeyEvent* e)
{
    if (!LeaveOnEscape(this, e, [this] { unloadWindow(); }))
        QWidget::keyPressEvent(e);
}

void frmDispCmnts::closeEvent(QCloseEvent* e)
{
    unloadWindow();
    e->accept();
}

} // namespace zl
