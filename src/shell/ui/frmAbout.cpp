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
#include "platform/WindowPicture.h"
#include "shell/About.h"

namespace zl {

namespace {

int px(int twips) { return (twips + 7) / 15; }
QString q(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }

} // namespace

frmAbout::frmAbout(ProgramState& s, Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), s_(s), services_(services)
{
    setObjectName("frmAbout");
    setWindowTitle(QString());
    QFont f = font();
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(0, 0, px(7095), px(5400));
    border->setAttribute(Qt::WA_TransparentForMouseEvents);

    logo_ = new QLabel(this);
    logo_->setObjectName("Image1");
    logo_->setFrameShape(QFrame::Box);
    logo_->setScaledContents(true);
    logo_->setPixmap(QPixmap(QString::fromStdString(s_.path(kAboutLogoFile))));
    logo_->setGeometry(px(120), px(120), px(1575), px(1455));

    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("Command1");
    ok_->setGeometry(px(120), px(1680), px(1575), px(375));
    print_ = new QPushButton("Print", this);
    print_->setObjectName("Command2");
    print_->setGeometry(px(120), px(2160), px(1575), px(375));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // A picture of the window on the default printer.
    connect(print_, &QPushButton::clicked, this,
            [this] { PrintWindowPicture(services_, *this, {}, "The About window"); });

    auto* contact = new QFrame(this);
    contact->setObjectName("Panel1");
    contact->setFrameShape(QFrame::Panel);
    contact->setFrameShadow(QFrame::Sunken);
    contact->setGeometry(px(1920), px(120), px(5085), px(2295));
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
    vf.setPointSize(12);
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
    products->setGeometry(px(120), px(2640), px(6855), px(2655));
    auto* pl = new QVBoxLayout(products);
    for (const std::string& paragraph : AboutProductParagraphs()) {
        auto* l = new QLabel(q(paragraph), products);
        l->setWordWrap(true);
        pl->addWidget(l);
    }
    pl->addStretch(1);
    for (QWidget* panel : {contact, products})
        panel->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    setFixedSize(px(7095), px(5400));
    move(px(1515), px(1380));
}

void frmAbout::mouseReleaseEvent(QMouseEvent* e)
{
    // A click anywhere on the window's background closes it.
    if (e->button() == Qt::LeftButton)
        accept();
    QDialog::mouseReleaseEvent(e);
}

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
    auto* w = new frmAbout(s, services, parent);
    QObject::connect(w, &QDialog::finished, w, &QObject::deleteLater);
    w->show();
    return w;
}

} // namespace zl
