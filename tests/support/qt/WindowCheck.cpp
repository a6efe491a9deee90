// The window check: texts that do not fit their controls, controls under
// their siblings, controls cut off by their parents, grid cells and the
// contents of scroll areas under a scroll bar, grids short of their edge.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPalette>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QRegion>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include "core/ColourContrast.h"
#include "platform/ProgramFonts.h"
#include "platform/OpenerLine.h"
#include "platform/WindowPlace.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/WindowOpenings.h"

namespace zl::test {

namespace {

// A text may reach this far past its rectangle before it counts as cut:
// glyphs carry a little side bearing that never shows.
constexpr double kSlackPixels = 1.0;

QString shortText(const QString& t)
{
    QString s = t;
    s.replace('\n', " / ");
    return s.size() > 60 ? s.left(57) + "..." : s;
}

// The name a fault gives a control: its object name, else its class and
// text.
QString controlName(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

QString withoutMnemonic(QString text)
{
    text.replace("&&", QString(QChar(0xE000)));
    text.remove('&');
    text.replace(QChar(0xE000), "&");
    return text;
}

double widestLine(const QFontMetricsF& fm, const QString& text)
{
    double w = 0;
    for (const QString& line : text.split('\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

struct Faults {
    QString window;
    std::vector<std::string> out;

    void tooNarrow(const QWidget* w, const QString& what, const QString& text, double needed, double given)
    {
        std::ostringstream s;
        s << window.toStdString() << ": " << controlName(w).toStdString();
        if (!what.isEmpty())
            s << " " << what.toStdString();
        s << " \"" << shortText(text).toStdString() << "\" needs " << std::lround(std::ceil(needed))
          << " px, has " << std::lround(std::floor(given)) << " px";
        out.push_back(s.str());
    }
    void tooLow(const QWidget* w, const QString& text, double needed, double given)
    {
        std::ostringstream s;
        s << window.toStdString() << ": " << controlName(w).toStdString() << " \""
          << shortText(text).toStdString() << "\" needs " << std::lround(std::ceil(needed))
          << " px of height, has " << std::lround(std::floor(given)) << " px";
        out.push_back(s.str());
    }
    void line(const QString& text) { out.push_back((window + ": " + text).toStdString()); }
};

QString describe(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = withoutMnemonic(b->text());
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    QString name = controlName(w);
    if (!text.isEmpty())
        name += " \"" + shortText(text) + "\"";
    return name;
}

void checkLabel(Faults& f, const QLabel* l)
{
    if (l->text().isEmpty() || (l->pixmap().isNull() == false))
        return;
    const QFontMetricsF fm(l->font());
    QRectF r = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0)
        indent = static_cast<int>(fm.horizontalAdvance('x') / 2);
    if (indent > 0) {
        const Qt::Alignment a = l->alignment();
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + indent);
        else if (a & Qt::AlignRight)
            r.setRight(r.right() - indent);
        // A caption in a box keeps as clear of the box's far edge as of its
        // near one: text run up to the frame reads as cut there.
        if (l->frameWidth() > 0 && l->indent() < 0 && !l->wordWrap()) {
            if (a & Qt::AlignLeft)
                r.setRight(r.right() - indent);
            else if (a & Qt::AlignRight)
                r.setLeft(r.left() + indent);
        }
    }
    QString text = l->text();
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        text = doc.toPlainText();
        if (!l->wordWrap()) {
            if (doc.idealWidth() > r.width() + kSlackPixels)
                f.tooNarrow(l, {}, text, doc.idealWidth(), r.width());
            return;
        }
        doc.setTextWidth(r.width());
        if (doc.idealWidth() > r.width() + kSlackPixels)
            f.tooNarrow(l, "(a word)", text, doc.idealWidth(), r.width());
        if (doc.size().height() > r.height() + 2)
            f.tooLow(l, text, doc.size().height(), r.height());
        return;
    }
    if (l->buddy())
        text = withoutMnemonic(text);
    if (!l->wordWrap()) {
        const double needed = widestLine(fm, text);
        if (needed > r.width() + kSlackPixels)
            f.tooNarrow(l, {}, text, needed, r.width());
        const double high = text.count('\n') * fm.lineSpacing() + fm.ascent() + fm.descent() / 2;
        if (high > r.height() + 2)
            f.tooLow(l, text, high, r.height());
        return;
    }
    double widestWord = 0;
    for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, fm.horizontalAdvance(word));
    if (widestWord > r.width() + kSlackPixels)
        f.tooNarrow(l, "(a word)", text, widestWord, r.width());
    const QRectF needed = fm.boundingRect(QRectF(0, 0, std::max(r.width(), widestWord), 1e6),
                                          int(Qt::TextWordWrap | (l->alignment() & Qt::AlignHorizontal_Mask)), text);
    const double high = needed.height() - fm.descent() / 2;
    if (high > r.height() + 2)
        f.tooLow(l, text, high, r.height());
}

void checkButton(Faults& f, const QAbstractButton* b)
{
    const QString text = withoutMnemonic(b->text());
    if (text.isEmpty())
        return;
    const QFontMetricsF fm(b->font());
    double needed = widestLine(fm, text);
    if (!b->icon().isNull())
        needed += b->iconSize().width() + 4;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    double given = b->width();
    if (qobject_cast<const QCheckBox*>(b))
        given = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
    else if (qobject_cast<const QRadioButton*>(b))
        given = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width();
    else if (qobject_cast<const QPushButton*>(b))
        given = b->width() - 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
    if (needed > given + kSlackPixels)
        f.tooNarrow(b, {}, text, needed, given);
    const double high = text.count('\n') * fm.lineSpacing() + fm.ascent() + fm.descent() / 2;
    if (high > b->height() + 1)
        f.tooLow(b, text, high, b->height());
}

void checkGroupBox(Faults& f, const QGroupBox* g)
{
    const QString text = withoutMnemonic(g->title());
    if (text.isEmpty())
        return;
    const double needed = QFontMetricsF(g->font()).horizontalAdvance(text) + 8;
    if (needed > g->width())
        f.tooNarrow(g, "caption", text, needed, g->width());
}

const char* underWhat(bool otherBar)
{
    return otherBar ? "under the scroll bar" : "under the grid's edge";
}

// The columns of a grid or of a list with columns (`h` its column
// headings) that reach past its viewport where no scroll bar brings them
// into view: under the other scroll bar, or under the edge; and columns
// that stop well short of the right edge, leaving an empty block there.
void checkColumnReach(Faults& f, const QAbstractItemView* t, const QHeaderView* h)
{
    const QAbstractItemModel* m = t->model();
    const QWidget* view = t->viewport();
    const bool hScroll = t->horizontalScrollBar()->isVisibleTo(t);
    const bool vScroll = t->verticalScrollBar()->isVisibleTo(t);
    int columnsEnd = 0;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const int right = h->sectionViewportPosition(c) + h->sectionSize(c);
        columnsEnd = std::max(columnsEnd, right);
        const int hidden = right - view->width();
        if (hScroll || h->sectionSize(c) <= 2 || hidden < 2)
            continue;
        f.line(QString("%1 column %2 \"%3\" lies %4 px %5")
                   .arg(controlName(t))
                   .arg(c)
                   .arg(shortText(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()))
                   .arg(std::min(hidden, h->sectionSize(c)))
                   .arg(underWhat(vScroll)));
    }
    const int empty = view->width() - columnsEnd;
    if (h->count() > 0 && !hScroll && empty > std::max(40, view->width() / 4))
        f.line(QString("%1 leaves %2 px of its %3 px empty at its right").arg(controlName(t)).arg(empty).arg(view->width()));
}

// The font heading `section` of `h` is drawn in: the model's, else the
// header's.
QFont headingFont(const QAbstractItemModel* m, const QHeaderView* h, int section)
{
    const QVariant font = m->headerData(section, h->orientation(), Qt::FontRole);
    return font.canConvert<QFont>() ? font.value<QFont>() : h->font();
}

// Each column heading against its column's width, in the font it is drawn
// in, and against the height of the headings.
void checkColumnHeadings(Faults& f, const QAbstractItemView* t, const QHeaderView* h)
{
    if (!h->isVisible())
        return;
    const QAbstractItemModel* m = t->model();
    const double headMargin = 2 * t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int c = 0; c < h->count(); ++c) {
        // A column folded to a pixel or two is hidden on purpose.
        if (h->isSectionHidden(c) || h->sectionSize(c) <= 2)
            continue;
        const QString head = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QFontMetricsF fm(headingFont(m, h, c));
        const double needed = widestLine(fm, head) + headMargin;
        if (!head.isEmpty() && needed > h->sectionSize(c) + kSlackPixels)
            f.tooNarrow(t, QString("column %1 heading").arg(c), head, needed, h->sectionSize(c));
        const int lines = head.count('\n') + 1;
        if (!head.isEmpty() && lines * fm.height() > h->height() + 2)
            f.tooLow(t, head, lines * fm.height(), h->height());
    }
}

// Columns and rows of a grid that reach past its viewport where no scroll
// bar brings them into view, and columns that leave an empty block at its
// right.
void checkGridReach(Faults& f, const QTableView* t)
{
    const QAbstractItemModel* m = t->model();
    const QWidget* view = t->viewport();
    const bool hScroll = t->horizontalScrollBar()->isVisibleTo(t);
    const bool vScroll = t->verticalScrollBar()->isVisibleTo(t);
    checkColumnReach(f, t, t->horizontalHeader());
    if (vScroll)
        return;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (t->isRowHidden(r) || t->rowHeight(r) <= 2)
            continue;
        const int hidden = t->rowViewportPosition(r) + t->rowHeight(r) - view->height();
        if (hidden >= 2)
            f.line(QString("%1 row %2 lies %3 px %4")
                       .arg(controlName(t))
                       .arg(r)
                       .arg(std::min(hidden, t->rowHeight(r)))
                       .arg(underWhat(hScroll)));
    }
}

// The contents of a scroll area larger than its viewport where no scroll
// bar brings the rest into view.
void checkScrollAreaReach(Faults& f, const QScrollArea* a)
{
    const QWidget* w = a->widget();
    if (!w || !w->isVisibleTo(a))
        return;
    const QWidget* view = a->viewport();
    const bool hScroll = a->horizontalScrollBar()->isVisibleTo(a);
    const bool vScroll = a->verticalScrollBar()->isVisibleTo(a);
    const int wide = w->geometry().right() + 1 - view->width(), high = w->geometry().bottom() + 1 - view->height();
    if (!hScroll && wide >= 2)
        f.line(QString("%1: %2 px of its contents lie %3")
                   .arg(controlName(a))
                   .arg(wide)
                   .arg(vScroll ? "under the scroll bar" : "past its right edge"));
    if (!vScroll && high >= 2)
        f.line(QString("%1: %2 px of its contents lie %3")
                   .arg(controlName(a))
                   .arg(high)
                   .arg(hScroll ? "under the scroll bar" : "past its bottom edge"));
}

// A row or column folded to a sliver rather than hidden: the grid still
// draws its grid line and its sliver of cell, and a run of them shows as a
// grey band between the rows (or columns) either side. A row or column
// that is not to be seen is hidden.
void checkFoldedSections(Faults& f, const QTableView* t)
{
    if (!t->showGrid())
        return;
    const QAbstractItemModel* m = t->model();
    const auto report = [&](const char* what, int first, int last, int px) {
        f.line(QString("%1 %2 %3 folded to %4 px instead of hidden: shown as a band of grid lines")
                   .arg(controlName(t))
                   .arg(what)
                   .arg(first == last ? QString::number(first) : QString("%1 to %2").arg(first).arg(last))
                   .arg(px));
    };
    for (bool rows : {true, false}) {
        const int count = rows ? m->rowCount() : m->columnCount();
        int first = -1, px = 0;
        for (int k = 0; k <= count; ++k) {
            const bool hidden = k < count && (rows ? t->isRowHidden(k) : t->isColumnHidden(k));
            const int size = k < count ? (rows ? t->rowHeight(k) : t->columnWidth(k)) : 0;
            const bool sliver = k < count && !hidden && size > 0 && size <= 2;
            if (sliver && first < 0)
                first = k;
            if (sliver)
                px += size;
            if (!sliver && first >= 0) {
                report(rows ? "rows" : "columns", first, k - 1, px);
                first = -1;
                px = 0;
            }
        }
    }
}

// Column headings against their column widths, the row headings against
// their header's width, and the cells' values.
void checkTable(Faults& f, const QTableView* t)
{
    const QAbstractItemModel* m = t->model();
    if (!m)
        return;
    checkGridReach(f, t);
    checkFoldedSections(f, t);
    const QHeaderView* vh = t->verticalHeader();
    if (vh->isVisible()) {
        const double margin = 2 * t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, vh);
        for (int r = 0; r < m->rowCount(); ++r) {
            if (t->isRowHidden(r) || t->rowHeight(r) <= 2)
                continue;
            const QString head = m->headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
            const double needed = widestLine(QFontMetricsF(headingFont(m, vh, r)), head) + margin;
            if (!head.isEmpty() && needed > vh->width() + kSlackPixels)
                f.tooNarrow(t, QString("row %1 heading").arg(r), head, needed, vh->width());
        }
    }
    checkColumnHeadings(f, t, t->horizontalHeader());
    const double cellMargin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    for (int c = 0; c < m->columnCount(); ++c) {
        // A column folded to a pixel or two is hidden on purpose.
        if (t->isColumnHidden(c) || t->columnWidth(c) <= 2)
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            if (t->isRowHidden(r) || t->rowHeight(r) <= 2)
                continue;
            const QModelIndex i = m->index(r, c);
            const QString text = m->data(i, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const int span = t->columnSpan(r, c);
            double given = 0;
            for (int k = c; k < c + span && k < m->columnCount(); ++k)
                given += t->isColumnHidden(k) ? 0 : t->columnWidth(k);
            QFont cf = t->font();
            const QVariant fv = m->data(i, Qt::FontRole);
            if (fv.canConvert<QFont>())
                cf = fv.value<QFont>();
            const double needed = widestLine(QFontMetricsF(cf), text) + cellMargin;
            if (needed > given + kSlackPixels)
                f.tooNarrow(t, QString("row %1 column %2").arg(r).arg(c), text, needed, given);
        }
    }
}

// A list with columns (a tree view with a heading per column, as the file
// picker's): its headings, where its columns reach, and each shown item's
// value against the room its cell has, as the item's delegate measures it
// (its icon, its margins and the indentation of its level included).
void checkColumnList(Faults& f, const QTreeView* t)
{
    const QAbstractItemModel* m = t->model();
    const QHeaderView* h = t->header();
    if (!m || !h || t->isHeaderHidden())
        return;
    checkColumnReach(f, t, h);
    checkColumnHeadings(f, t, h);
    QStyleOptionViewItem opt;
    opt.initFrom(t);
    opt.font = t->font();
    const int icon = t->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, t);
    opt.decorationSize = t->iconSize().isValid() ? t->iconSize() : QSize(icon, icon);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            if (t->isRowHidden(r, parent))
                continue;
            for (int c = 0; c < m->columnCount(parent); ++c) {
                if (h->isSectionHidden(c) || h->sectionSize(c) <= 2)
                    continue;
                const QModelIndex i = m->index(r, c, parent);
                const QString text = m->data(i, Qt::DisplayRole).toString();
                const QRect cell = t->visualRect(i);
                if (text.isEmpty() || cell.isEmpty())
                    continue;
                const double needed = t->itemDelegateForIndex(i)->sizeHint(opt, i).width();
                if (needed > cell.width() + kSlackPixels)
                    f.tooNarrow(t, QString("row %1 column %2").arg(r).arg(c), text, needed, cell.width());
            }
            const QModelIndex first = m->index(r, 0, parent);
            if (t->isExpanded(first))
                rows(first);
        }
    };
    rows(t->rootIndex());
}

void checkLineEdit(Faults& f, const QLineEdit* e)
{
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
        return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QMargins tm = e->textMargins();
    const double given = e->width() - 2 * frame - 4 - tm.left() - tm.right();
    const double needed = QFontMetricsF(e->font()).horizontalAdvance(e->text());
    if (needed > given + kSlackPixels)
        f.tooNarrow(e, {}, e->text(), needed, given);
}

// How much wider than its contents need a list may be drawn.
constexpr int kStretchedPixels = 400;

void checkCombo(Faults& f, const QComboBox* c)
{
    const QString text = c->currentText();
    if (text.isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    const double given =
        c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width() - 2;
    const double needed = QFontMetricsF(c->font()).horizontalAdvance(text);
    if (needed > given + kSlackPixels)
        f.tooNarrow(c, {}, text, needed, given);
    // A list is as wide as its longest choice: one drawn far wider (pulled
    // across a frame by its layout) sets its arrow apart from what it shows.
    const int hint = c->sizeHint().width();
    if (!c->isEditable() && c->width() > 3 * hint && c->width() - hint > kStretchedPixels)
        f.line(controlName(c) + QString(" \"%1\" is %2 px wide for choices that need %3 px")
                                    .arg(shortText(text))
                                    .arg(c->width())
                                    .arg(hint));
}

// A box a value is typed, picked or shown in: a text box, a choice, or a
// caption drawn as a sunken panel.
bool valueBox(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w))
        return true;
    auto* l = qobject_cast<const QLabel*>(w);
    return l && l->frameShadow() == QFrame::Sunken && l->frameShape() != QFrame::NoFrame &&
           l->frameShape() != QFrame::HLine && l->frameShape() != QFrame::VLine;
}

// The rows of a form (a grid of captions and value boxes) are one height
// and evenly spaced: a value box squashed or stretched against the others
// of its column, or a row set further from (or nearer to) the next one than
// the other rows of its column are from theirs.
void checkRowHeights(Faults& f, const QWidget* w)
{
    auto* grid = qobject_cast<const QGridLayout*>(w->layout());
    if (!grid)
        return;
    // Per column, its value boxes by row.
    std::map<int, std::map<int, const QWidget*>> columns;
    for (int i = 0; i < grid->count(); ++i) {
        QWidget* box = grid->itemAt(i)->widget();
        int row = 0, column = 0, rows = 0, spanned = 0;
        grid->getItemPosition(i, &row, &column, &rows, &spanned);
        if (box && rows == 1 && box->isVisibleTo(w) && valueBox(box))
            columns[column][row] = box;
    }
    auto usualOf = [](std::vector<int> values) {
        std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    for (const auto& [column, byRow] : columns) {
        if (byRow.size() < 3)
            continue;
        std::vector<int> heights;
        for (const auto& [row, b] : byRow)
            heights.push_back(b->height());
        const int usual = usualOf(heights);
        for (const auto& [row, b] : byRow)
            if (std::abs(b->height() - usual) > std::max(4, usual / 5))
                f.line(QString("%1 is %2 px tall in a column of %3 px rows").arg(describe(b)).arg(b->height()).arg(usual));
        // The spacing from each row's box to the next one's, where both
        // rows are next to each other.
        std::vector<std::pair<const QWidget*, int>> pitches;
        for (auto it = byRow.begin(); std::next(it) != byRow.end(); ++it)
            if (std::next(it)->first == it->first + 1)
                pitches.emplace_back(std::next(it)->second,
                                     std::next(it)->second->geometry().center().y() - it->second->geometry().center().y());
        if (pitches.size() < 2)
            continue;
        std::vector<int> spans;
        for (const auto& [b, pitch] : pitches)
            spans.push_back(pitch);
        const int pitch = usualOf(spans);
        // Rows pulled apart by the room of their frame: more room between
        // the boxes than a box is tall.
        if (pitch > 2 * usual) {
            f.line(QString("%1: its rows lie %2 px apart, more than twice their %3 px")
                       .arg(describe(pitches.front().first))
                       .arg(pitch)
                       .arg(usual));
            continue;
        }
        for (const auto& [b, span] : pitches)
            if (std::abs(span - pitch) > std::max(3, pitch / 10))
                f.line(QString("%1 lies %2 px below the row above it in a column of rows %3 px apart")
                           .arg(describe(b))
                           .arg(span)
                           .arg(pitch));
    }
}

void checkMenuBar(Faults& f, const QMenuBar* bar)
{
    for (QAction* a : bar->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QRect r = bar->actionGeometry(a);
        if (r.isEmpty() || !bar->rect().contains(r))
            f.line(QString("menu \"%1\" is not shown in the menu bar (%2 px wide)")
                       .arg(withoutMnemonic(a->text()))
                       .arg(bar->width()));
    }
}

void checkTabBar(Faults& f, const QTabBar* bar)
{
    const QFontMetricsF fm(bar->font());
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QString text = withoutMnemonic(bar->tabText(i));
        const double needed = fm.horizontalAdvance(text) + 8;
        if (needed > bar->tabRect(i).width() + kSlackPixels)
            f.tooNarrow(bar, QString("tab %1").arg(i), text, needed, bar->tabRect(i).width());
    }
}

bool internal(const QWidget* w)
{
    return w->objectName().startsWith("qt_");
}

std::vector<QWidget*> shownChildren(const QWidget* parent)
{
    std::vector<QWidget*> out;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isVisibleTo(parent) && !internal(w))
            out.push_back(w);
    }
    return out;
}

// A transparent box with nothing of its own in it paints nothing over its
// neighbours: an empty frame line or a container whose children are
// placed clear of them.
bool paintsNothing(const QWidget* w)
{
    if (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent))
        return false;
    const QMetaObject* mo = w->metaObject();
    if (mo != &QWidget::staticMetaObject && mo != &QFrame::staticMetaObject)
        return false;
    if (auto* fr = qobject_cast<const QFrame*>(w))
        if (fr->frameShape() != QFrame::NoFrame)
            return false;
    return true;
}

// Controls that show a caption or a value, as against pictures.
bool holdsText(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QMenuBar*>(w) ||
           !w->findChildren<QLabel*>().isEmpty() || !w->findChildren<QAbstractButton*>().isEmpty();
}

bool opaque(const QWidget* w)
{
    return w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent) ||
           w->testAttribute(Qt::WA_StyledBackground);
}

// A region a control names in a property (in its own coordinates); none
// when it names none.
std::optional<QRegion> regionProperty(const QWidget* w, const char* name)
{
    const QVariant v = w->property(name);
    if (!v.isValid() || !v.canConvert<QRegion>())
        return std::nullopt;
    return v.value<QRegion>();
}

// A control lying on `region` of `pane` (at `place`, in the pane's
// coordinates): `what` says what the region is.
void checkOverRegion(Faults& f, const QWidget* pane, const QRegion& region, const QWidget* over, const QRect& place,
                     const QString& what)
{
    const QRegion covered = region.intersected(place);
    if (covered.isEmpty())
        return;
    const QRect box = covered.boundingRect();
    f.line(QString("%1 lies over %2 (%3 x %4 px of it)")
               .arg(describe(over))
               .arg(what.arg(controlName(pane)))
               .arg(box.width())
               .arg(box.height()));
}

// The part of its rectangle a picture says it draws (its "drawnArea"
// property); none for other controls.
std::optional<QRegion> drawnArea(const QWidget* w) { return regionProperty(w, "drawnArea"); }

// A control laid on what a picture draws (a dial's face) covers it, with
// or without a background of its own.
void checkDrawing(Faults& f, const QWidget* picture, const QRegion& drawn, const QWidget* over, const QRect& place)
{
    checkOverRegion(f, picture, drawn, over, place, "the drawing of %1");
}

// The part of a pane where the user is told to click (its "clickArea"
// property: a track map's track while segments are edited); none for other
// controls.
std::optional<QRegion> clickArea(const QWidget* w) { return regionProperty(w, "clickArea"); }

// A control over the place the user is told to click hides it, or takes
// the click.
void checkClickArea(Faults& f, const QWidget* pane, const QRegion& area, const QWidget* over, const QRect& place)
{
    checkOverRegion(f, pane, area, over, place, "the part of %1 the user is told to click");
}

bool ownBackground(const QWidget* w);

void checkSiblings(Faults& f, const QWidget* parent, const std::vector<QWidget*>& kids)
{
    // A picture's own controls stand on it: none may lie on what it draws.
    if (const auto drawn = drawnArea(parent))
        for (const QWidget* k : kids)
            if (!paintsNothing(k))
                checkDrawing(f, parent, *drawn, k, k->geometry());
    // Nor on where the user is told to click, its own or a later sibling.
    if (const auto area = clickArea(parent))
        for (const QWidget* k : kids)
            if (!paintsNothing(k))
                checkClickArea(f, parent, *area, k, k->geometry());
    for (size_t i = 0; i < kids.size(); ++i)
        if (const auto area = clickArea(kids[i]))
            for (size_t j = i + 1; j < kids.size(); ++j)
                if (!paintsNothing(kids[j]))
                    checkClickArea(f, kids[i], *area, kids[j], kids[j]->geometry().translated(-kids[i]->pos()));
    // children() is in stacking order: a later child lies over an earlier one.
    for (size_t i = 0; i < kids.size(); ++i) {
        const QRect r = kids[i]->geometry();
        // A control placed wholly outside its parent is put out of sight.
        if (!r.intersects(parent->rect()))
            continue;
        const auto drawn = drawnArea(kids[i]);
        for (size_t j = i + 1; j < kids.size(); ++j) {
            if (!kids[j]->geometry().intersects(parent->rect()))
                continue;
            if (paintsNothing(kids[j]))
                continue;
            if (drawn) {
                // Only what the picture draws counts, not its bare corners;
                // but a picture that fills its rectangle shows its corners,
                // and a control lying across its edge cuts one off.
                checkDrawing(f, kids[i], drawn->translated(r.topLeft()), kids[j], kids[j]->geometry());
                const QRect over = r.intersected(kids[j]->geometry());
                if (ownBackground(kids[i]) && over.width() >= 2 && over.height() >= 2 && over != r &&
                    over != kids[j]->geometry())
                    f.line(QString("%1 lies across the edge of %2, over %3 x %4 px of its corner")
                               .arg(describe(kids[j]))
                               .arg(describe(kids[i]))
                               .arg(over.width())
                               .arg(over.height()));
                continue;
            }
            const QRect over = r.intersected(kids[j]->geometry());
            if (over.width() < 2 || over.height() < 2)
                continue;
            // A panel with a background of its own laid over whole
            // controls hides them on purpose (a panel shown in their
            // place), and may lie over part of a picture (a graph).
            if (opaque(kids[j]) && (over == r || !holdsText(kids[i])))
                continue;
            // Controls laid over a frame stand in it: only the frame's
            // caption may not be covered.
            if (auto* g = qobject_cast<const QGroupBox*>(kids[i])) {
                const QFontMetricsF fm(g->font());
                const QRect caption(r.left(), r.top(), static_cast<int>(fm.horizontalAdvance(g->title())) + 16,
                                    static_cast<int>(fm.height()));
                if (g->title().isEmpty() || !over.intersects(caption))
                    continue;
            } else if (kids[i]->metaObject() == &QFrame::staticMetaObject ||
                       kids[i]->metaObject() == &QWidget::staticMetaObject) {
                continue;
            }
            f.line(QString("%1 lies %2 under %3 (%4 x %5 px covered)")
                       .arg(describe(kids[i]))
                       .arg(over == r ? "wholly" : "partly")
                       .arg(describe(kids[j]))
                       .arg(over.width())
                       .arg(over.height()));
        }
        const QRect inside = parent->rect();
        if (!inside.contains(r) && !r.intersected(inside).isEmpty()) {
            const QRect shown = r.intersected(inside);
            f.line(QString("%1 is cut off by the edge of %2 (%3 x %4 px of %5 x %6 shown)")
                       .arg(describe(kids[i]))
                       .arg(controlName(parent))
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(r.width())
                       .arg(r.height()));
        }
    }
}

// The captions of a form's column (framed caption panels standing one
// above the other at one left edge, a row or so apart) are set in one
// face and size: one drawn in a narrower face or a smaller size than the
// caption beside it (narrowed because its panel was made too small for it)
// reads as a lesser caption.
void checkCaptionColumns(Faults& f, const std::vector<QWidget*>& kids)
{
    std::vector<const QLabel*> captions;
    for (const QWidget* k : kids)
        if (auto* l = qobject_cast<const QLabel*>(k);
            l && l->frameShape() != QFrame::NoFrame && !l->text().isEmpty() && l->pixmap().isNull() && !l->wordWrap())
            captions.push_back(l);
    const auto face = [](const QLabel* l) {
        return QString("%1 %2 pt").arg(QFontInfo(l->font()).family()).arg(l->font().pointSizeF(), 0, 'f', 1);
    };
    for (size_t i = 0; i < captions.size(); ++i)
        for (size_t j = i + 1; j < captions.size(); ++j) {
            const QRect a = captions[i]->geometry(), b = captions[j]->geometry();
            const int apart = std::abs(a.top() - b.top());
            if (std::abs(a.left() - b.left()) > 1 || apart == 0 || apart > 2 * std::max(a.height(), b.height()))
                continue;
            if (face(captions[i]) != face(captions[j]))
                f.line(QString("%1 is drawn in %2, %3 beside it in %4")
                           .arg(describe(captions[i]))
                           .arg(face(captions[i]))
                           .arg(describe(captions[j]))
                           .arg(face(captions[j])));
        }
}

// ---- contrast --------------------------------------------------------------------

std::uint32_t rgbOf(const QColor& c) { return static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFFu; }

QPalette::ColorGroup groupOf(const QWidget* w) { return w->isEnabled() ? QPalette::Active : QPalette::Disabled; }

// What shows behind a control that paints no background of its own: the
// first of its parents that does (the window at the latest).
// A control that paints a background of its own: filled from its palette,
// or styled (a style sheet's background, which the style sheet puts into
// the palette too).
bool ownBackground(const QWidget* w) { return w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground); }

QColor behind(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (ownBackground(p) || p->isWindow())
            return p->palette().color(groupOf(p), p->backgroundRole());
    return w->palette().color(groupOf(w), QPalette::Window);
}

// A text's colour and what it is drawn on, as the control draws it.
struct Ink {
    QColor text, ground;
};

std::optional<Ink> inkOf(const QWidget* w)
{
    const QPalette& p = w->palette();
    const QPalette::ColorGroup g = groupOf(w);
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return std::nullopt;
        return Ink{p.color(g, l->foregroundRole()), ownBackground(l) ? p.color(g, l->backgroundRole()) : behind(l)};
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return std::nullopt;
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
            return Ink{p.color(g, QPalette::WindowText), ownBackground(b) ? p.color(g, QPalette::Window) : behind(b)};
        return Ink{p.color(g, QPalette::ButtonText), p.color(g, QPalette::Button)};
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
            return std::nullopt;
        return Ink{p.color(g, QPalette::Text), e->hasFrame() ? p.color(g, QPalette::Base) : behind(e)};
    }
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        if (c->currentText().isEmpty())
            return std::nullopt;
        if (c->isEditable())
            return Ink{p.color(g, QPalette::Text), p.color(g, QPalette::Base)};
        return Ink{p.color(g, QPalette::ButtonText), p.color(g, QPalette::Button)};
    }
    if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (box->title().isEmpty())
            return std::nullopt;
        return Ink{p.color(g, QPalette::WindowText), ownBackground(box) ? p.color(g, QPalette::Window) : behind(box)};
    }
    return std::nullopt;
}

QString textOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return withoutMnemonic(b->text());
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

// Text drawn too close to its background, enabled or disabled (a disabled
// caption looks paler, and still reads).
void checkContrast(Faults& f, const QWidget* w)
{
    const std::optional<Ink> ink = inkOf(w);
    if (!ink)
        return;
    const double needed = kTextContrast;
    const double ratio = ContrastRatio(rgbOf(ink->text), rgbOf(ink->ground));
    if (ratio + 1e-9 >= needed)
        return;
    f.line(QString("%1 \"%2\"%3 is drawn in %4 on %5: contrast %6, below %7")
               .arg(controlName(w))
               .arg(shortText(textOf(w)))
               .arg(w->isEnabled() ? "" : " (disabled)")
               .arg(ink->text.name())
               .arg(ink->ground.name())
               .arg(ratio, 0, 'f', 2)
               .arg(needed, 0, 'f', 1));
}

void walk(Faults& f, const QWidget* w)
{
    checkContrast(f, w);
    if (auto* l = qobject_cast<const QLabel*>(w))
        checkLabel(f, l);
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        checkButton(f, b);
    else if (auto* e = qobject_cast<const QLineEdit*>(w))
        checkLineEdit(f, e);
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        checkCombo(f, c);
    else if (auto* t = qobject_cast<const QTableView*>(w))
        checkTable(f, t);
    else if (auto* list = qobject_cast<const QTreeView*>(w))
        checkColumnList(f, list);
    else if (auto* bar = qobject_cast<const QMenuBar*>(w))
        checkMenuBar(f, bar);
    else if (auto* tabs = qobject_cast<const QTabBar*>(w))
        checkTabBar(f, tabs);
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        checkGroupBox(f, g);

    // The parts of a composite control are its own business; a scroll
    // area's contents scroll.
    if (auto* scroll = qobject_cast<const QScrollArea*>(w)) {
        checkScrollAreaReach(f, scroll);
        if (scroll->widget() && scroll->widget()->isVisibleTo(w))
            walk(f, scroll->widget());
        return;
    }
    if (qobject_cast<const QAbstractScrollArea*>(w)) {
        // A caption laid over a grid (its corner title) is the grid's
        // neighbour as far as a reader goes.
        for (QObject* o : w->children())
            if (auto* l = qobject_cast<const QLabel*>(o); l && l->isVisibleTo(w) && !internal(l))
                checkLabel(f, l);
        return;
    }
    if (qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
        qobject_cast<const QMenuBar*>(w) || qobject_cast<const QTabBar*>(w))
        return;
    checkRowHeights(f, w);
    const std::vector<QWidget*> kids = shownChildren(w);
    checkSiblings(f, w, kids);
    checkCaptionColumns(f, kids);
    for (const QWidget* k : kids)
        walk(f, k);
}

// ---- the smallest screen ----------------------------------------------------------

// Every window fits a 1024 x 768 screen below its title bar.
constexpr int kScreenWidth = 1024, kScreenHeight = 768, kTitleBarHeight = 30;
const QSize kScreenRoom(kScreenWidth, kScreenHeight - kTitleBarHeight);

QString sizeText(const QSize& s) { return QString("%1 x %2").arg(s.width()).arg(s.height()); }

bool fitsScreen(const QSize& s) { return s.width() <= kScreenRoom.width() && s.height() <= kScreenRoom.height(); }

// How the window opened: at a size the screen holds, and laid out before
// anything turned the event loop while it was not yet on the screen.
void checkOpening(Faults& f, const QWidget& window)
{
    const WindowOpening* o = OpeningOf(&window);
    if (!o)
        return;
    const std::string fault = OpeningFault(*o);
    if (!fault.empty())
        f.line(QString::fromStdString(fault));
    if (!fitsScreen(o->shown))
        f.line(QString("opens at %1, larger than the %2 a %3 x %4 screen leaves it below its title bar")
                   .arg(sizeText(o->shown))
                   .arg(sizeText(kScreenRoom))
                   .arg(kScreenWidth)
                   .arg(kScreenHeight));
}

// The controls a person sees whole in the window, below any scrolling area
// (whose contents scroll into view).
void wholeControls(const QWidget& window, const QWidget* w, std::vector<const QWidget*>& out)
{
    for (const QWidget* k : shownChildren(w)) {
        const QRect r(k->mapTo(&window, QPoint(0, 0)), k->size());
        if (window.rect().contains(r))
            out.push_back(k);
        if (!qobject_cast<const QAbstractScrollArea*>(k))
            wholeControls(window, k, out);
    }
}

// The window as a 1024 x 768 screen shows it: no larger than the room below
// its title bar (a window whose contents cannot shrink that far scrolls
// them), every control it showed whole still whole in it, and nothing cut
// or covered at that size.
void tryOnTheSmallScreen(Faults& f, QWidget& window)
{
    const QSize before = window.size();
    if (fitsScreen(before))
        return;
    std::vector<const QWidget*> whole;
    wholeControls(window, &window, whole);
    std::vector<QPointer<const QWidget>> kept(whole.begin(), whole.end());
    window.resize(before.boundedTo(kScreenRoom));
    QCoreApplication::processEvents();
    if (!fitsScreen(window.size())) {
        f.line(QString("cannot be made smaller than %1, more than the %2 a %3 x %4 screen leaves it below its title bar")
                   .arg(sizeText(window.size()))
                   .arg(sizeText(kScreenRoom))
                   .arg(kScreenWidth)
                   .arg(kScreenHeight));
    } else {
        Faults small;
        small.window = f.window + QString(" at %1").arg(sizeText(window.size()));
        for (const QPointer<const QWidget>& k : kept) {
            if (!k || !k->isVisibleTo(&window))
                continue;
            const QRect r(k->mapTo(&window, QPoint(0, 0)), k->size());
            if (!window.rect().contains(r))
                small.line(QString("%1 lies off the screen (%2 x %3 px of it shown)")
                               .arg(describe(k))
                               .arg(r.intersected(window.rect()).width())
                               .arg(r.intersected(window.rect()).height()));
        }
        walk(small, &window);
        f.out.insert(f.out.end(), small.out.begin(), small.out.end());
    }
    window.resize(before);
    QCoreApplication::processEvents();
}

// ---- over its owner ----------------------------------------------------------------

// A window opened by another one leaves the menu bar and tool bars (a
// QToolBar, or a strip of buttons serving as one, as ToolBarsOf finds them)
// of every window up its line of openers in sight and in reach: its owner,
// the window it was opened from (whatever its parent: Current Readings kept
// by the main window and opened from the graph window), the window that one
// was opened from, and so on, however large it or they are; only a window
// that took its owner's place at its first showing (the graph screen over
// the main window) may lie over them.
void checkOverOwner(Faults& f, const QWidget& window)
{
    if (!window.isVisible() || !window.isWindow())
        return;
    switch (window.windowType()) {
    case Qt::Popup: case Qt::ToolTip: case Qt::SplashScreen: case Qt::Desktop: case Qt::SubWindow: return;
    default: break;
    }
    const QWidget* parent = window.parentWidget();
    const QWidget* owner = parent ? parent->window() : nullptr;
    // A window takes its owner's place when maximized, or when its own
    // code put it on the screen, not a dialog, as large as its owner or
    // nearly; a size alone (Dyno Specs) does not make one. Seen as the test
    // program watched it open where it did, else as the application found.
    if (const WindowOpening* o = OpeningOf(&window)) {
        const QWidget* under = owner && owner->isVisible() ? owner : OpenerOf(window);
        if ((window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
            (o->movedByItsCode && !qobject_cast<const QDialog*>(&window) && under &&
             window.width() >= 0.9 * under->width() && window.height() >= 0.9 * under->height()))
            return;
    } else if (TakesOwnersPlace(window)) {
        return;
    }
    const QWidget* opener = OpenerOf(window);
    const QRect mine(window.mapToGlobal(QPoint(0, 0)), window.size());
    auto checkBars = [&](const QWidget* of) {
        auto check = [&](const QWidget* bar, const QString& what) {
            if (!bar || !bar->isVisible() || bar->width() <= 0 || bar->height() <= 0)
                return;
            const QRect r(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            const QRect over = mine.intersected(r);
            if (over.isEmpty())
                return;
            QString named;
            if (of == owner) named = "its owner's " + what;
            else if (of == opener) named = QString("the %1 of %2, the window it was opened from").arg(what, controlName(of));
            else named = QString("the %1 of %2, up its line of openers").arg(what, controlName(of));
            f.line(QString("opens over %1 (%2 x %3 px of it)").arg(named).arg(over.width()).arg(over.height()));
        };
        if (auto* main = qobject_cast<const QMainWindow*>(of); main && main->menuWidget())
            check(main->menuWidget(), "menu bar");
        for (const QWidget* w : ToolBarsOf(*of))
            check(w, "tool bar " + controlName(w));
    };
    // The line, each window once; one that has closed is passed through.
    std::vector<const QWidget*> line{owner, opener}, seen;
    for (size_t i = 0; i < line.size(); ++i) {
        const QWidget* of = line[i];
        if (!of || of == &window || std::find(seen.begin(), seen.end(), of) != seen.end())
            continue;
        seen.push_back(of);
        if (of->isVisible())
            checkBars(of);
        line.push_back(OpenerOf(*of));
        if (of->parentWidget())
            line.push_back(of->parentWidget()->window());
    }
}

// ---- the smallest text -------------------------------------------------------------

// The size of a font's em, in pixels of a 96 dpi screen.
double emPixels(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72; }

// Records the size of every text a window draws, in pixels of a 96 dpi
// screen: what the window's panes paint themselves as well as the
// controls' captions.
class TextSizeEngine : public QPaintEngine {
public:
    struct Drawn {
        QString text;
        double pixels;
    };
    TextSizeEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& st) override
    {
        if (st.state() & DirtyTransform)
            transform_ = st.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override
    {
        const QString text = item.text().trimmed();
        if (text.isEmpty())
            return;
        drawn.push_back({text, emPixels(item.font()) * std::sqrt(std::abs(transform_.determinant()))});
    }
    std::vector<Drawn> drawn;

private:
    QTransform transform_;
};

class TextSizeDevice : public QPaintDevice {
public:
    explicit TextSizeDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    mutable TextSizeEngine engine_;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size_;
};

// No text of the window, a pane's own drawing included, below the smallest
// readable size, nor below the size of the font of the control that draws
// it: a caption shrunk to fit its place, to whatever size, is cut or
// wrapped instead. Each control is drawn on its own, so that what it draws
// is measured against its own font.
void checkTextSizes(Faults& f, QWidget& window)
{
    std::vector<QWidget*> controls{&window};
    for (QWidget* w : window.findChildren<QWidget*>())
        if (!w->isWindow() && w->isVisibleTo(&window) && !w->size().isEmpty())
            controls.push_back(w);
    QStringList seen;
    for (QWidget* w : controls) {
        TextSizeDevice device(w->size().expandedTo(QSize(1, 1)));
        w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        const double normal = emPixels(w->font());
        for (const TextSizeEngine::Drawn& d : device.engine_.drawn) {
            const bool belowSmallest = d.pixels + 0.05 < kSmallestWindowPixels;
            const bool shrunk = d.pixels + 0.05 < normal;
            if ((!belowSmallest && !shrunk) || seen.contains(d.text))
                continue;
            seen.push_back(d.text);
            if (belowSmallest)
                f.line(QString("\"%1\" is drawn %2 px high, below the smallest readable %3 px")
                           .arg(shortText(d.text))
                           .arg(d.pixels, 0, 'f', 1)
                           .arg(kSmallestWindowPixels));
            else
                f.line(QString("\"%1\" is drawn %2 px high in %3, shrunk below the %4 px of its font")
                           .arg(shortText(d.text))
                           .arg(d.pixels, 0, 'f', 1)
                           .arg(controlName(w))
                           .arg(normal, 0, 'f', 1));
        }
    }
}

// ---- stray frame edges -------------------------------------------------------------

// A frame's shaded edges meet: an upright one-pixel line inside the window,
// a third of its height long or more, on nothing but the window's
// background either side, is a frame's side edge, and at its bottom the
// frame goes on across in the same colour for a quarter of its length at
// least. Where it does not, the edge stands alone: the rest of its frame
// hidden under a panel or never drawn. (Lines across, the menu bar's
// lower edge among them, are left to the other checks.)
void checkStrayEdges(Faults& f, QWidget& window)
{
    const QImage img = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (img.isNull())
        return;
    const QRgb background = window.palette().color(QPalette::Window).rgb() | 0xFF000000u;
    const int w = img.width(), h = img.height();
    const auto px = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? background : img.pixel(x, y) | 0xFF000000u;
    };
    // A framed control's own sides (a panel's sunken edge) belong to it.
    std::vector<std::pair<QRect, int>> framed;
    for (const QFrame* fr : window.findChildren<QFrame*>())
        if (fr->isVisibleTo(&window) && fr->frameShape() != QFrame::NoFrame && fr->frameWidth() > 0)
            framed.emplace_back(QRect(fr->mapTo(&window, QPoint(0, 0)), fr->size()), fr->frameWidth());
    const auto ownSide = [&](int x, int top, int bottom) {
        for (const auto& [r, fw] : framed)
            if (((x >= r.left() && x < r.left() + fw) || (x <= r.right() && x > r.right() - fw)) &&
                top >= r.top() - 1 && bottom <= r.bottom() + 1)
                return true;
        return false;
    };
    auto scan = [&](bool vertical) {
        const int lines = vertical ? w : h, along = vertical ? h : w;
        const int shortest = std::max(150, along / 3);
        auto at = [&](int line, int i) { return vertical ? px(line, i) : px(i, line); };
        // How far the line goes on across from (line, i), both ways, in `c`.
        auto across = [&](int line, int i, QRgb c) {
            int longest = 0;
            for (int step : {-1, 1}) {
                int n = 0;
                while (n < lines && at(line + step * (n + 1), i) == c)
                    ++n;
                longest = std::max(longest, n);
            }
            return longest;
        };
        for (int line = 1; line + 1 < lines; ++line) {
            int run = 0;
            QRgb colour = 0;
            for (int i = 0; i <= along; ++i) {
                const QRgb c = at(line, i);
                const bool alone = i < along && c != background && at(line - 1, i) == background &&
                                   at(line + 1, i) == background;
                if (alone && run > 0 && c == colour) {
                    ++run;
                    continue;
                }
                if (run >= shortest) {
                    // The frame's corner lies on the run's last pixel or
                    // just past it.
                    const int joined = std::max(across(line, i - 1, colour), i < along ? across(line, i, colour) : 0);
                    if (joined < run / 4 && !(vertical && ownSide(line, i - run, i - 1))) {
                        f.line(QString("a stray frame edge: a %1 line %2 px long at %3 %4 stands alone, its "
                                       "frame going on across its end for %5 px")
                                   .arg(vertical ? "vertical" : "horizontal")
                                   .arg(run)
                                   .arg(vertical ? "x" : "y")
                                   .arg(line)
                                   .arg(joined));
                        return;
                    }
                }
                run = alone ? 1 : 0;
                colour = c;
            }
        }
    };
    scan(true);
}

} // namespace

std::vector<std::string> OverOpenerFaults(const QWidget& window)
{
    Faults f;
    checkOverOwner(f, window);
    return f.out;
}

std::vector<std::string> WindowLayoutFaults(QWidget& window)
{
    Faults f;
    f.window = QString::fromLatin1(window.metaObject()->className());
    if (!window.windowTitle().isEmpty())
        f.window += " \"" + window.windowTitle() + "\"";
    // Opened as a person sees it: shown, with its layout done.
    if (!window.isVisible()) {
        window.show();
        QCoreApplication::processEvents();
    }
    if (window.isWindow()) {
        checkOpening(f, window);
        checkOverOwner(f, window);
    }
    walk(f, &window);
    checkTextSizes(f, window);
    checkStrayEdges(f, window);
    if (window.isWindow())
        tryOnTheSmallScreen(f, window);
    return f.out;
}

std::string LayoutReport(const std::string& what, const std::vector<std::string>& faults)
{
    std::string out = what + ":";
    for (const std::string& fault : faults)
        out += "\n  " + fault;
    return out;
}

} // namespace zl::test
