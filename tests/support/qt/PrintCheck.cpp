// The printout check: on each recorded page, text that overlaps or runs
// into other text, is struck by a line or touches a rule beside it, crosses
// the page edge or lies beyond the right side of a frame beside it, is cut by the clip it was drawn in, prints smaller than
// kSmallestPoints, or lies under a picture or filled area drawn after it;
// lines hidden under a picture or filled area drawn after them; and ruled
// bands two lines of text tall or more that hold nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/qt/LayoutCheck.h"
#include "support/qt/PrintRecord.h"

namespace zl::test {

namespace {

// No printed text is smaller than this: below it a reader needs a glass.
constexpr double kSmallestPoints = 6;

std::string where(const QRectF& r)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "at %.2f, %.2f in", r.left() / 1440.0, r.top() / 1440.0);
    return buf;
}

std::string quoted(const QString& t)
{
    QString s = t.size() > 50 ? t.left(47) + "..." : t;
    return "\"" + s.toStdString() + "\"";
}

// Texts drawn one straight after the other on one baseline, the second
// starting where the first ends, are one text (a line printed in pieces,
// or split where the font changes).
std::vector<PrintItem> joinedTexts(const std::vector<PrintItem>& items, std::vector<size_t>& order)
{
    std::vector<PrintItem> out;
    order.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const PrintItem& it = items[i];
        if (it.kind != PrintItem::Text)
            continue;
        if (!out.empty() && order.back() + 1 == i) {
            PrintItem& last = out.back();
            const double gap = it.box.left() - last.box.right();
            if (std::abs(it.baseline - last.baseline) < 0.05 * it.em && gap > -0.05 * it.em && gap < 0.05 * it.em) {
                last.text += it.text;
                last.box = last.box.united(it.box);
                order.back() = i;
                continue;
            }
        }
        out.push_back(it);
        order.push_back(i);
    }
    return out;
}

bool segmentHitsRect(QLineF l, const QRectF& r)
{
    // Liang-Barsky clipping of the segment against the rectangle.
    double t0 = 0, t1 = 1;
    const double dx = l.dx(), dy = l.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {l.x1() - r.left(), r.right() - l.x1(), l.y1() - r.top(), r.bottom() - l.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool opaqueAt(const PrintItem& picture, const QPointF& page)
{
    const QPointF px = picture.toImage.map(page);
    const int x = static_cast<int>(std::floor(px.x())), y = static_cast<int>(std::floor(px.y()));
    if (x < 0 || y < 0 || x >= picture.image.width() || y >= picture.image.height())
        return false;
    return qAlpha(picture.image.pixel(x, y)) > 128;
}

// Whether a picture or fill drawn over `area` hides some of it.
bool hides(const PrintItem& over, const QRectF& area)
{
    const QRectF common = over.box.intersected(area);
    if (common.width() <= 0.5 || common.height() <= 0.5)
        return false;
    if (over.kind == PrintItem::Fill)
        return true;
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps / 2; ++j)
            if (opaqueAt(over, QPointF(common.left() + common.width() * i / kSteps,
                                       common.top() + common.height() * j / (kSteps / 2))))
                return true;
    return false;
}

bool hidesLine(const PrintItem& over, const PrintItem& line)
{
    const QRectF inner = over.box.adjusted(line.penWidth + 2, line.penWidth + 2, -line.penWidth - 2,
                                           -line.penWidth - 2);
    if (inner.isEmpty())
        return false;
    constexpr int kSteps = 40;
    for (int i = 0; i <= kSteps; ++i) {
        const QPointF pt = line.line.pointAt(double(i) / kSteps);
        if (!inner.contains(pt))
            continue;
        if (over.kind == PrintItem::Fill || opaqueAt(over, pt))
            return true;
    }
    return false;
}

// A line of a picture a paint callback drew (a chart's axis or grid), as
// against a rule of the page.
bool drawnInPicture(const PrintPage& page, const QLineF& l)
{
    for (const QRectF& area : page.paintedAreas) {
        const QRectF near = area.adjusted(-2, -2, 2, 2);
        if (near.contains(l.p1()) && near.contains(l.p2()))
            return true;
    }
    return false;
}

// A column rule (an upright line) after the end of a text, closer to it
// than a blank's width (about a third of a line's height): the text reads
// as run into the rule, or cut at it.
bool touchesRule(const PrintItem& t, const PrintItem& line)
{
    const QLineF& l = line.line;
    if (std::abs(l.dx()) > 0.01 * std::abs(l.dy()))
        return false;
    const double top = std::min(l.y1(), l.y2()), bottom = std::max(l.y1(), l.y2());
    const double shared = std::min(bottom, t.box.bottom()) - std::max(top, t.box.top());
    if (shared < 0.5 * t.box.height())
        return false;
    const double x = (l.x1() + l.x2()) / 2, half = line.penWidth / 2;
    const double gap = x - half - t.box.right();
    return gap >= 0 && gap < 0.3 * t.em;
}

std::string lineText(const QLineF& l)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "from %.2f, %.2f to %.2f, %.2f in", l.x1() / 1440, l.y1() / 1440,
                  l.x2() / 1440, l.y2() / 1440);
    return buf;
}

// Ruled boxes follow what they rule: two level rules over the same stretch
// of the page (not lines of a painted picture), with no other level rule
// between them, at least two lines of the page's text apart, with nothing
// printed between them, rule off an empty band (one empty line is a field
// left blank, as a comment line without a comment).
void emptyBands(const PrintPage& page, const std::string& label, std::vector<std::string>& out)
{
    double em = 0;
    for (const PrintItem& it : page.items)
        if (it.kind == PrintItem::Text)
            em = em == 0 ? it.em : std::min(em, it.em);
    if (em == 0)
        return;
    std::vector<QLineF> level;
    for (const PrintItem& it : page.items)
        if (it.kind == PrintItem::Line && std::abs(it.line.dy()) < 0.01 * std::abs(it.line.dx()) &&
            std::abs(it.line.dx()) > 2 * em && !drawnInPicture(page, it.line)) {
            QLineF l = it.line;
            if (l.x1() > l.x2())
                l = QLineF(l.p2(), l.p1());
            level.push_back(l);
        }
    std::sort(level.begin(), level.end(), [](const QLineF& a, const QLineF& b) { return a.y1() < b.y1(); });
    // Upright rules only divide a band; texts, fills and pictures fill it.
    const auto holdsSomething = [&](const QRectF& band) {
        for (const PrintItem& it : page.items)
            if (it.kind != PrintItem::Line && it.box.intersects(band))
                return true;
        return false;
    };
    for (size_t i = 0; i < level.size(); ++i) {
        for (size_t j = i + 1; j < level.size(); ++j) {
            const QLineF &a = level[i], &b = level[j];
            const double left = std::max(a.x1(), b.x1()), right = std::min(a.x2(), b.x2());
            if (right - left < 0.5 * std::min(a.x2() - a.x1(), b.x2() - b.x1()))
                continue;
            // The next rule below over the same stretch closes the band.
            if (b.y1() - a.y1() >= 2 * em && !holdsSomething(QRectF(left, a.y1() + 1, right - left, b.y1() - a.y1() - 2)))
                out.push_back(label + "the band ruled " + lineText(a) + " and " + lineText(b) + " holds nothing");
            break;
        }
    }
}

// The right sides of the page's frames: upright lines (not of a painted
// picture) that a level line ends at, as a box's corner.
std::vector<QLineF> frameRightSides(const PrintPage& page)
{
    std::vector<QLineF> sides;
    for (const PrintItem& up : page.items) {
        const QLineF& u = up.line;
        if (up.kind != PrintItem::Line || std::abs(u.dx()) > 0.01 * std::abs(u.dy()) || std::abs(u.dy()) < 200 ||
            drawnInPicture(page, u))
            continue;
        const double top = std::min(u.y1(), u.y2()), bottom = std::max(u.y1(), u.y2());
        const double tol = up.penWidth + 10;
        for (const PrintItem& lv : page.items) {
            const QLineF& l = lv.line;
            if (lv.kind != PrintItem::Line || std::abs(l.dy()) > 0.01 * std::abs(l.dx()) || std::abs(l.dx()) < 200)
                continue;
            const double right = std::max(l.x1(), l.x2()), y = (l.y1() + l.y2()) / 2;
            if (std::abs(right - u.x1()) < tol && y > top - tol && y < bottom + tol) {
                sides.push_back(u);
                break;
            }
        }
    }
    return sides;
}

void checkPage(const PrintPage& page, const std::string& label, std::vector<std::string>& out)
{
    std::vector<size_t> order;
    const std::vector<PrintItem> texts = joinedTexts(page.items, order);
    const QRectF sheet(0, 0, page.width, page.height);
    const std::vector<QLineF> rightSides = frameRightSides(page);
    for (size_t i = 0; i < texts.size(); ++i) {
        const PrintItem& t = texts[i];
        const std::string name = label + quoted(t.text) + " " + where(t.box);
        if (page.width > 0 && !sheet.contains(t.box))
            out.push_back(name + " crosses the page edge");
        for (const QLineF& side : rightSides) {
            const double middle = t.box.center().y();
            if (t.box.left() > side.x1() && middle > std::min(side.y1(), side.y2()) &&
                middle < std::max(side.y1(), side.y2())) {
                out.push_back(name + " lies outside the frame whose right side runs " + lineText(side));
                break;
            }
        }
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const PrintItem& u = texts[j];
            const QRectF both = t.box.intersected(u.box);
            const double em = std::min(t.em, u.em);
            if (both.width() > 0.02 * em && both.height() > 0.1 * em) {
                out.push_back(name + " overlaps " + quoted(u.text) + " " + where(u.box));
                continue;
            }
            if (std::abs(t.baseline - u.baseline) < 0.2 * em) {
                const double gap = std::max(u.box.left() - t.box.right(), t.box.left() - u.box.right());
                if (gap >= -0.02 * em && gap < 0.12 * em)
                    out.push_back(name + " runs into " + quoted(u.text));
            }
        }
        if (t.points > 0 && t.points < kSmallestPoints - 0.05) {
            char size[48];
            std::snprintf(size, sizeof size, " prints at %.1f points (%g at least)", t.points, kSmallestPoints);
            out.push_back(name + size);
        }
        if (!t.clip.isNull())
            out.push_back(name + " is cut by the clip it is drawn in (" + where(t.clip) + ", " +
                          std::to_string(static_cast<int>(std::lround(t.clip.width()))) + " x " +
                          std::to_string(static_cast<int>(std::lround(t.clip.height()))) + " twips)");
        const QRectF core = t.box.adjusted(0.03 * t.em, 0, -0.03 * t.em, 0);
        for (size_t k = 0; k < page.items.size(); ++k) {
            const PrintItem& it = page.items[k];
            if (it.kind == PrintItem::Line) {
                const double half = it.penWidth / 2;
                if (segmentHitsRect(it.line, core.adjusted(-half, -half, half, half)))
                    out.push_back(name + " is struck by a line " + lineText(it.line));
                else if (touchesRule(t, it) && !drawnInPicture(page, it.line))
                    out.push_back(name + " touches the rule " + lineText(it.line) + " beside it");
            } else if ((it.kind == PrintItem::Fill || it.kind == PrintItem::Picture) && k > order[i] &&
                       hides(it, core)) {
                out.push_back(name + " is covered by " +
                              (it.kind == PrintItem::Picture ? "a picture " : "a filled area ") + where(it.box) +
                              " drawn after it");
            }
        }
    }
    emptyBands(page, label, out);
    for (size_t i = 0; i < page.items.size(); ++i) {
        const PrintItem& l = page.items[i];
        if (l.kind != PrintItem::Line)
            continue;
        for (size_t k = i + 1; k < page.items.size(); ++k) {
            const PrintItem& over = page.items[k];
            if ((over.kind == PrintItem::Fill || over.kind == PrintItem::Picture) && hidesLine(over, l)) {
                out.push_back(label + "the line " + lineText(l.line) + " is hidden under " +
                              (over.kind == PrintItem::Picture ? "a picture " : "a filled area ") + where(over.box));
                break;
            }
        }
    }
}

} // namespace

std::vector<std::string> PrintoutFaults(const PrintRecord& record)
{
    std::vector<std::string> out;
    for (size_t p = 0; p < record.pages.size(); ++p)
        checkPage(record.pages[p], record.job + ", page " + std::to_string(p + 1) + ": ", out);
    // One fault a pair is enough to read.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace zl::test
