/*
 * Lays out a frameless window by hand, from positions in twips turned into pixels, and fills two
 * panels with text converted from Windows-1252. ShowAbout creates the window on the heap; OK and a
 * left click both end in accept(), whose finished signal schedules the deletion. A right click on
 * the version label is taken earlier, by the event filter the constructor installs.
 */
#include "shell/ui/frmAbout.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/OneOfAKind.h"
#include "platform/PictureFile.h"
#include "platform/WindowPicture.h"
#include "shell/About.h"
#include "platform/ProgramFonts.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {

// Fifteen twips make a pixel; adding 7 first rounds lengths from zero up to the nearest one: 1582
// gives 105, 1583 gives 106.
int aboutPx(int twips) { return (twips + 7) / 15; }
// fromStdString expects UTF-8, so a Windows-1252 byte above 127 would come out garbled without the
// conversion.
QString q(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }

} // namespace

frmAbout::frmAbout(ProgramState& s, Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), s_(s), services_(services)
{
    setObjectName("frmAbout");
    setWindowTitle(QString());
    QFont f = font();
    f.setPointSizeF(WindowPoints(8.25));
    f.setBold(true);
    setFont(f);
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(0, 0, aboutPx(7095), aboutPx(5400));
    border->setAttribute(Qt::WA_TransparentForMouseEvents);

    logo_ = new QLabel(this);
    logo_->setObjectName("Image1");
    logo_->setFrameShape(QFrame::Box);
    // The picture is stretched to the label's 105 by 97 pixels, whatever its own proportions.
    logo_->setScaledContents(true);
    logo_->setPixmap(ReadPixmap(s_.path(kAboutLogoFile)));
    logo_->setGeometry(aboutPx(120), aboutPx(120), aboutPx(1575), aboutPx(1455));

    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("Command1");
    ok_->setGeometry(aboutPx(120), aboutPx(1680), aboutPx(1575), aboutPx(375));
    print_ = new QPushButton("Print", this);
    print_->setObjectName("Command2");
    print_->setGeometry(aboutPx(120), aboutPx(2160), aboutPx(1575), aboutPx(375));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // A picture of the window on the default printer.
    connect(print_, &QPushButton::clicked, this,
            [this] { PrintWindowPicture(services_, *this, {}, "The About window"); });

    auto* contact = new QFrame(this);
    contact->setObjectName("Panel1");
    contact->setFrameShape(QFrame::Panel);
    contact->setFrameShadow(QFrame::Sunken);
    contact->setGeometry(aboutPx(1920), aboutPx(120), aboutPx(5085), aboutPx(2295));
    auto* cl = new QVBoxLayout(contact);
    cl->setSpacing(0);
    for (const std::string& line : AboutContactLines()) {
        auto* l = new QLabel(q(line), contact);
        l->setAlignment(Qt::AlignHCenter);
        l->setWordWrap(true);
        cl->addWidget(l);
    }
    version_ = new QLabel(q(AboutVersionLabel(s_)), contact);
    version_->setObjectName("lblVersion");
    version_->setAlignment(Qt::AlignHCenter);
    QFont vf = version_->font();
    vf.setPointSizeF(WindowPoints(12));
    vf.setBold(true);
    version_->setFont(vf);
    QPalette vp = version_->palette();
    vp.setColor(QPalette::WindowText, Qt::blue);
    version_->setPalette(vp);
    version_->installEventFilter(this);
    cl->addStretch(1);
    cl->addWidget(version_);

    auto* products = new QFrame(this);
    products->setObjectName("Panel2");
    products->setFrameShape(QFrame::Panel);
    products->setFrameShadow(QFrame::Sunken);
    products->setGeometry(aboutPx(120), aboutPx(2640), aboutPx(6855), aboutPx(2655));
    auto* pl = new QVBoxLayout(products);
    for (const std::string& paragraph : AboutProductParagraphs()) {
        auto* l = new QLabel(q(paragraph), products);
        l->setWordWrap(true);
        pl->addWidget(l);
    }
    pl->addStretch(1);
    // With this attribute on, a panel's children would get no mouse events either, and the version
    // label would miss its right click.
    for (QWidget* panel : {contact, products})
        panel->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    // 473 by 360 pixels, the same size as the border frame above; change both together.
    setFixedSize(aboutPx(7095), aboutPx(5400));
    move(aboutPx(1515), aboutPx(1380));
}

// Labels and panels ignore a release, so Qt passes it up to here; the buttons keep theirs.
void frmAbout::mouseReleaseEvent(QMouseEvent* e)
{
    // A click anywhere on the window's background closes it.
    if (e->button() == Qt::LeftButton)
        accept();
    // The window still exists after accept(), because deleteLater waits for the event loop.
    QDialog::mouseReleaseEvent(e);
}

// The event type is tested before the cast to QMouseEvent, which is valid only for mouse events.
// The right release is consumed even when there is no special build text to show.
bool frmAbout::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == version_ && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        if (auto text = AboutSpecialBuildText(s_))
            services_.dialogs.message(*text);
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

frmAbout* ShowAbout(ProgramState& s, Services& services, QWidget* parent)
{
    return OpenOneOfAKind<frmAbout>([&] {
        auto* w = new frmAbout(s, services, parent);
        // finished comes with every accept or reject, so Escape frees the window as OK does.
        QObject::connect(w, &QDialog::finished, w, &QObject::deleteLater);
        // The window takes the keyboard (its Escape and Enter) at once.
        ShowOpened(*w);
        w->okButton()->setFocus();
        return w;
    });
}

} // namespace zl
