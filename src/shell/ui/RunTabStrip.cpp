/*
 * Paints the run tabs by hand and lays a plain label over each for its text. setTabs keeps a copy
 * of the layout, and painting, label placing and hit testing all work from that copy with the same
 * rounding, so a click lands on the tab that is seen. A click only emits tabClicked; the selection
 * stays as it is until setTabs brings a new one.
 */
#include "shell/ui/RunTabStrip.h"

#include <cmath>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "core/ColourContrast.h"
#include "platform/PaletteColor.h"

namespace zl {

namespace {

constexpr double kTabTwipsPerPixel = 15.0;

// Rounds to the nearest pixel: 40 twips give 3, 230 give 15.
int tabPx(int twips) { return static_cast<int>(std::lround(twips / kTabTwipsPerPixel)); }

} // namespace

RunTabStrip::RunTabStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName("Picture3");
    setFixedHeight(tabPx(kRunStripHeight));
    start_ = new QPushButton("Start Dyno Run", this);
    start_->setObjectName("Command6_0");
    start_->setGeometry(tabPx(100), tabPx(70), tabPx(1800), tabPx(330));
    // All labels are made once and stay hidden; setTabs only fills, shows and hides them.
    for (int i = 0; i < kMaxRunTabs; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("Label1_%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->hide();
        labels_[static_cast<size_t>(i)] = label;
    }
}

void RunTabStrip::setTabs(const RunTabs& tabs)
{
    // The same tabs again (a redraw presents the screen twice) leave the
    // strip as it is, so the window is not painted a second time for it.
    if (tabs == tabs_)
        return;
    tabs_ = tabs;
    for (int i = 0; i < kMaxRunTabs; ++i) {
        QLabel* label = labels_[static_cast<size_t>(i)];
        if (i >= tabs_.count) {
            label->hide();
            continue;
        }
        label->setText(QString::fromStdString(tabs_.labels[static_cast<size_t>(i)]));
        // selected counts from 1 and the labels from 0, so 3 marks the label at index 2 and 0
        // marks none.
        const bool selected = tabs_.selected == i + 1;
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, PaletteColor(selected ? 0 : 8));
        label->setPalette(p);
        QFont f = label->font();
        f.setBold(selected);
        label->setFont(f);
        label->show();
    }
    placeLabels();
    update();
}

void RunTabStrip::placeLabels()
{
    // The second limit keeps the index inside labels_ should count be larger.
    for (int i = 0; i < tabs_.count && i < kMaxRunTabs; ++i) {
        const int left = tabs_.tabLeft[static_cast<size_t>(i)];
        // The label is inset 40 twips on each side to leave the drawn edges free. A tab of 60
        // twips would give a negative width, hence the minimum of 1 pixel.
        labels_[static_cast<size_t>(i)]->setGeometry(tabPx(left + 40), tabPx(kRunTabLabelTop),
                                                     std::max(tabPx(tabs_.tabWidth - 80), 1), tabPx(230));
    }
}

int RunTabStrip::tabAt(QPoint pos) const
{
    for (int i = 0; i < tabs_.count && i < kMaxRunTabs; ++i) {
        const int left = tabPx(tabs_.tabLeft[static_cast<size_t>(i)]);
        // Left and width are rounded separately, so neighbours can share a pixel column: a tab at
        // 100 twips, 1000 wide, covers pixels 7 to 73, and one at 1100 starts at 73. The lower
        // index wins there.
        const QRect r(left, tabPx(kRunTabTop), tabPx(tabs_.tabWidth), tabPx(kRunTabBase - kRunTabTop));
        if (r.contains(pos))
            return i;
    }
    return -1;
}

void RunTabStrip::mousePressEvent(QMouseEvent* e)
{
    const int tab = tabAt(e->position().toPoint());
    if (tab >= 0 && e->button() == Qt::LeftButton)
        emit tabClicked(tab);
    QWidget::mousePressEvent(e);
}

void RunTabStrip::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeLabels();
}

QColor LitEdgeColour(const QWidget& w)
{
    // An edge is to be seen, not read: half as bright again as its background.
    constexpr double kEdgeContrast = 1.5;
    // Drops the alpha byte; QColor ignores it when built from a QRgb, so the result is opaque.
    const auto rgb = [](const QColor& c) { return static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFFu; };
    return QColor(QRgb(ReadableTone(rgb(PaletteColor(15)), rgb(w.palette().color(QPalette::Window)), kEdgeContrast)));
}

void RunTabStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (tabs_.count <= 0)
        return;
    const QColor light = LitEdgeColour(*this), dark = PaletteColor(0);
    const int base = tabPx(kRunTabBase), top = tabPx(kRunTabTop), bevel = std::max(tabPx(40), 2);
    const int w = width();
    // -1 means that no drawn tab is selected; the base line is then drawn in one piece.
    int selLeft = -1, selRight = -1;
    for (int i = 0; i < tabs_.count && i < kMaxRunTabs; ++i) {
        const int left = tabPx(tabs_.tabLeft[static_cast<size_t>(i)]);
        const int right = left + tabPx(tabs_.tabWidth);
        if (tabs_.selected == i + 1) {
            selLeft = left;
            selRight = right;
            // Starts one pixel inside the edges but reaches down through the base row, so the
            // tab's face runs on into the area below. The edge lines are drawn after it.
            p.fillRect(QRect(left + 1, top + 1, right - left - 1, base - top), palette().color(QPalette::Button));
        }
        // Left edge and top with bevelled corners in white, right edge in black.
        p.setPen(QPen(light, 1));
        p.drawLine(left, base, left, top + bevel);
        p.drawLine(left, top + bevel, left + bevel, top);
        p.drawLine(left + bevel, top, right - bevel, top);
        p.setPen(QPen(dark, 1));
        p.drawLine(right - bevel, top, right, top + bevel);
        p.drawLine(right, top + bevel, right, base);
    }
    // The base line opens under the selected tab.
    p.setPen(QPen(light, 1));
    const int lineLeft = tabPx(100), lineRight = w - tabPx(100);
    if (selLeft >= 0) {
        p.drawLine(lineLeft, base, selLeft, base);
        p.drawLine(selRight, base, lineRight, base);
    } else {
        p.drawLine(lineLeft, base, lineRight, base);
    }
    p.setPen(QPen(dark, 1));
    // The shaded right edge of the area under the tabs, from the end of the base line to the
    // bottom of the strip.
    p.drawLine(lineRight, base, lineRight, height());
}

} // namespace zl
