#include "shell/ui/frmIntroHelp.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "shell/InfoTips.h"
#include "platform/ProgramFonts.h"

namespace zl {

namespace {

int introPx(int twips) { return (twips + 7) / 15; }

QString introText(const std::string& cp1252)
{
    QString text = QString::fromStdString(cp1252ToUtf8(cp1252));
    text.replace('\r', '\n');
    return text;
}

// Where the eight pointer lines start: at the window's edges, pointing
// out towards the control a tip talks about.
struct LinePlace { int x, y, w, h; };
// They lie in the margin around the text.
constexpr LinePlace kLinePlaces[] = {
    {0, 300, 110, 30}, {0, 900, 110, 30}, {0, 600, 110, 30}, {200, 0, 30, 110},
    {1200, 0, 30, 110}, {3000, 0, 30, 110}, {3600, 0, 30, 110}, {600, 0, 30, 110},
};

} // namespace

frmIntroHelp::frmIntroHelp(ProgramState& s, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), s_(s), dialogs_(dialogs),
      tip_(s.ui.InfoNoteId)
{
    setObjectName("frmIntroHelp");
    // A tip is a box: the window it is about is not left for it.
    setProperty("zlBox", true);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    const InfoTipLayout t = BuildInfoTip(s_, tip_);
    setWindowTitle(introText(t.caption));

    label_ = new QLabel(introText(t.text), this);
    label_->setObjectName("Label1");
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextFormat(Qt::PlainText);
    QFont f = label_->font();
    f.setPointSizeF(WindowPoints(t.fontPoints));
    f.setBold(true);
    label_->setFont(f);
    label_->setGeometry(introPx(t.label.left), introPx(t.label.top), introPx(t.label.width), introPx(t.label.height));

    check_ = new QCheckBox("Don't show this again", this);
    check_->setObjectName("Check1");
    check_->move(introPx(120), introPx(t.checkTop));
    check_->adjustSize();
    check_->setVisible(t.checkShown);

    const int right = t.window.width - 4620;   // the buttons keep their place from the right edge
    ok_ = new QPushButton(introText(t.okCaption), this);
    ok_->setObjectName("Command1");
    help_ = new QPushButton("Help", this);
    help_->setObjectName("Command2");
    no_ = new QPushButton("No", this);
    no_->setObjectName("Command3");
    ok_->setGeometry(introPx(2520 + right), introPx(t.buttonsTop), introPx(735), introPx(375));
    help_->setGeometry(introPx(3360 + right), introPx(t.buttonsTop), introPx(735), introPx(375));
    no_->setGeometry(introPx(4200 + right), introPx(t.buttonsTop), introPx(735), introPx(375));
    no_->setVisible(t.noShown);
    for (QPushButton* b : {ok_, help_, no_})
        b->setAutoDefault(false);
    ok_->setDefault(true);

    for (size_t i = 0; i < lines_.size(); ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QString("Line%1").arg(i + 1));
        QPalette lp = line->palette();
        lp.setColor(QPalette::Window, QColor(0, 0, 128));
        line->setPalette(lp);
        line->setAutoFillBackground(true);
        const LinePlace& at = kLinePlaces[i];
        line->setGeometry(introPx(at.x), introPx(at.y), std::max(2, introPx(at.w)), std::max(2, introPx(at.h)));
        line->setVisible(t.lines[i]);
        lines_[i] = line;
    }

    connect(ok_, &QPushButton::clicked, this, [this] { answer(false); });
    connect(no_, &QPushButton::clicked, this, [this] { answer(true); });
    connect(help_, &QPushButton::clicked, this,
            [this] { dialogs_.message(InfoTipHelpText(tip_)); });

    // The window keeps the last button whole, 120 twips in from its edge
    // (the layout's width counted the window's border too).
    const int width = std::max({t.window.width, 1500, t.noShown ? 4200 + right + 735 + 120 : 0,
                                3360 + right + 735 + 120});
    const int height = std::max({t.window.height, t.buttonsTop + 375 + 120, t.checkTop + 375});
    setFixedSize(introPx(width), introPx(height));
    move(introPx(t.window.left), introPx(t.window.top));
}

void frmIntroHelp::reject() { answer(no_->isVisibleTo(this)); }

void frmIntroHelp::answer(bool no)
{
    InfoTipAnswered(s_, tip_, check_->isChecked(), no);
    done(no ? QDialog::Rejected : QDialog::Accepted);
}

int ShowInfoTip(ProgramState& s, Dialogs& dialogs, int tip, QWidget* owner)
{
    const QPointer<QWidget> back = owner ? owner->window() : nullptr;
    s.ui.ChildFormOpen = 1;
    s.ui.InfoNoteId = tip;
    {
        frmIntroHelp window(s, dialogs, back);
        window.exec();
    }
    // The window the tip interrupted goes on in front, whatever window the
    // window system would hand the activation to.
    if (back && back->isVisible() && !back->isActiveWindow())
        back->activateWindow();
    s.ui.ChildFormOpen = 0;
    return s.ui.InfoNoteId;
}

} // namespace zl
