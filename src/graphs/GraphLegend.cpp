#include "graphs/GraphLegend.h"

#include <algorithm>
#include <cmath>

#include "core/GraphColors.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/GraphWork.h"

namespace zl {

namespace {
constexpr double kTop = 935;
constexpr double kBoxLeft = 1, kBoxWidth = 325;
constexpr int kAlignColor = 13;
constexpr int kTitleFont = 100;
// The room of a line's caption on its box's top edge, from its left (x 10)
// to short of the box's right edge.
constexpr double kCaptionRoom = 310;
constexpr double kLabelLeft = 5;
// The readings' column lies no further right than this, leaving room for
// a reading inside the box.
constexpr double kReadingsLatest = 215;

// `text` cut at the end with "..." to `room` wide (at least its first
// letter kept).
std::string ElideToWidth(const std::string& text, double room, const std::function<double(const std::string&)>& width)
{
    if (width(text) <= room) return text;
    std::string cut = text;
    while (cut.size() > 1) {
        cut.pop_back();
        while (cut.size() > 1 && cut.back() == ' ') cut.pop_back();
        if (width(cut + "...") <= room) break;
    }
    return cut + "...";
}
} // namespace

LegendMetrics LegendFontAndRow(int lineCount, int setCount, int legendSize, double windowTwipsWide,
                               double windowTwipsHigh, bool printingBlackWhite)
{
    LegendMetrics m;
    if (legendSize == 1) {
        m = {100, 30};
    } else if (legendSize == 2) {
        m = {140, 40};
    } else {
        const int n = 3 * lineCount + setCount;
        m = n < 37 ? LegendMetrics{85, 25} : n <= 48 ? LegendMetrics{81, 22} : n <= 60 ? LegendMetrics{81, 18}
                                                                                       : LegendMetrics{76, 13};
    }
    if (windowTwipsHigh > 14000 || windowTwipsWide > 18500) m.rowHeight = CInt(0.75 * m.rowHeight);
    if (printingBlackWhite) m.fontSize = CInt(0.75 * m.fontSize);
    return m;
}

std::string ElideCaption(const std::string& caption, const std::function<double(const std::string&)>& width)
{
    if (width(caption) <= kCaptionRoom) return caption;
    // " text " keeps its blanks round what is left of the text.
    std::string text = caption;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty()) {
        text.pop_back();
        while (!text.empty() && text.back() == ' ') text.pop_back();
        const std::string shown = text + "... ";
        if (width(shown) <= kCaptionRoom || text.size() <= 1) return shown;
    }
    return caption;
}

LegendDrawing DrawLegend(ProgramState& s, GraphWork& w, double paneTwipsWide, double windowTwipsWide,
                         double windowTwipsHigh, const LegendMeasure& measure)
{
    GraphState& g = s.graph;
    const int background = s.config.GraphBackColor;
    g.GraphTextColor = background != 0 ? 0 : 15;
    const int text = g.GraphTextColor;
    LegendDrawing out;
    out.background = background;
    if (static_cast<int>(w.LegendRowY.size()) < g.GraphSetCount + 1) w.sizeSetTables(g.GraphSetCount);

    int spt = std::max(w.SeriesPerTest, 1);
    if (g.GraphLineCount > 0) spt = std::max<int>(1, CInt(static_cast<double>(g.GraphSetCount) / g.GraphLineCount));
    const LegendMetrics m = LegendFontAndRow(g.GraphLineCount, g.GraphSetCount, s.config.LegendSize, windowTwipsWide,
                                             windowTwipsHigh, w.PrintBlackWhite == 1);
    const double row = m.rowHeight;
    w.LegendRowHeight = m.rowHeight;
    w.LegendFontSize = m.fontSize;
    const bool cursor = g.CursorOn == 1;

    // The labels as the rows show them.
    std::vector<std::string> labels(static_cast<size_t>(std::max(g.GraphSetCount, 0)));
    for (int t = 1; t <= g.GraphSetCount; ++t) {
        const size_t ti = static_cast<size_t>(t);
        const std::string name = ti <= g.GraphSetName.size() ? g.GraphSetName[ti - 1] : std::string();
        std::string label = name;
        if (g.UseEditedTitles == 1 && ti <= g.EditedSetName.size() && !g.EditedSetName[ti - 1].empty())
            label = g.EditedSetName[ti - 1];
        if (cursor) {
            const long at = InStr(name, " x ");
            if (at > 0) label = Left(name, at);
        }
        labels[ti - 1] = std::move(label);
    }
    // The readings' column: where the pane's width puts it, but never on
    // the labels as they measure where the legend is drawn (the screen's
    // font or the printer's, which may be wider): past the widest label by
    // a blank's width.
    double u = std::min(200.0, paneTwipsWide * (135 - 30 * s.config.LegendSize) / 2000);
    const bool readings = cursor || g.ShowAdjustedTiming == 1;
    if (readings) {
        const double blank = measure("  ", m.fontSize);
        double widest = 0;
        for (const std::string& label : labels) widest = std::max(widest, measure(label, m.fontSize));
        u = std::min(std::max(u, kLabelLeft + widest + blank), kReadingsLatest);
        // A label still too wide for the room before the column is cut
        // short with "...", clear of its reading.
        for (std::string& label : labels)
            if (kLabelLeft + measure(label, m.fontSize) + blank > u)
                label = ElideToWidth(label, u - kLabelLeft - blank,
                                     [&](const std::string& c) { return measure(c, m.fontSize); });
    }

    auto textAt = [&](double x, double y, int color, int size, std::string str) {
        LegendItem it;
        it.kind = LegendItem::Text;
        it.x = x;
        it.y = y;
        it.color = color;
        it.fontSize = size;
        it.text = std::move(str);
        out.items.push_back(std::move(it));
    };
    auto lineAt = [&](double x1, double y1, double x2, double y2, int color, bool erase = false, int pattern = 0) {
        LegendItem it;
        it.kind = LegendItem::Line;
        it.x = x1;
        it.y = y1;
        it.w = x2;
        it.h = y2;
        it.color = color;
        it.eraseBackground = erase;
        it.pattern = pattern;
        out.items.push_back(std::move(it));
    };

    double v = w.LegendScroll - row;
    int i = 0;
    double lastY = 1000;
    for (int t = 1; t <= g.GraphSetCount; ++t) {
        const bool aligned = g.ShowAdjustedTiming == 1 && i == g.AlignLine;
        if (t == i * spt + 1) {
            v += 0.4 * row;
            const double y0 = kTop - row * t - v;
            const int boxColor = aligned ? kAlignColor : text;
            const double h = CInt((spt + 0.8) * row);
            LegendItem box;
            box.kind = LegendItem::Box;
            box.x = kBoxLeft;
            box.y = y0 - h;
            box.w = kBoxWidth;
            box.h = h;
            box.color = boxColor;
            out.items.push_back(box);
            const size_t li = static_cast<size_t>(i);
            std::string caption;
            if (g.UseEditedTitles == 1 && li < g.EditedLineCaption.size() && !g.EditedLineCaption[li].empty())
                caption = " " + g.EditedLineCaption[li] + " ";
            else
                caption = " " + LCase(li < g.GraphLineCaption.size() ? g.GraphLineCaption[li] : std::string()) + " ";
            const int size = m.fontSize;
            caption = ElideCaption(caption, [&](const std::string& c) { return measure(c, size); });
            const double width = std::min(measure(caption, size), kCaptionRoom);
            lineAt(7, y0, 7 + width, y0, background, true);
            v += 0.4 * row;
            textAt(10, kTop - row * t - v, boxColor, size, caption);
            v += row;
            ++i;
        }
        const double y = kTop - row * t - v;
        lastY = y;
        const size_t ti = static_cast<size_t>(t);
        const GraphDataSet* set = ti <= w.data.sets.size() ? &w.data.sets[ti - 1] : nullptr;
        const int color = set && set->color >= 0 ? set->color : DefaultLineColorIndex(background, t);
        textAt(kLabelLeft, y, color, m.fontSize, labels[ti - 1]);
        w.LegendRowY[ti] = CInt(y + 0.5 * row);
        if (w.PrintBlackWhite == 1) lineAt(5, y, 268, y, color, false, SetPattern(t));
        if (cursor) {
            if (g.DualCursorStat < 1) {
                const std::string& r = w.CursorReading[ti][static_cast<size_t>(w.ActiveCursor)];
                if (r != "@") textAt(u, y, color, m.fontSize, r + "   ");
            } else {
                textAt(u, y, color, m.fontSize, w.CursorStatText[ti] + "   ");
            }
        } else if (g.ShowAdjustedTiming == 1) {
            const size_t line = static_cast<size_t>((t - 1) / spt);
            const double shift = line < g.LineTimeShift.size() ? g.LineTimeShift[line] : 0;
            textAt(u, y, color, m.fontSize, Format(shift, "####.000") + "   ");
        }
        const int edge = (g.ShowAdjustedTiming == 1 && (t - 1) / spt == g.AlignLine) ? kAlignColor : text;
        // On the box's own right edge, the one the box drew: a line beside
        // it would show as a second, stray edge.
        const double ex = kBoxLeft + kBoxWidth;
        lineAt(ex, y, ex, y + row + 10, edge);
    }

    std::string xTitle = g.GraphXTitle;
    if (cursor) {
        const long comma = InStr(xTitle, ",");
        if (comma > 0) xTitle = Left(xTitle, comma - 1);
    }
    textAt(20, 45, text, kTitleFont, xTitle);
    if (cursor) {
        const std::string fmt = InStr(g.GraphXTitle, "Time") > 0 ? "#####.000" : w.XLabelFormat;
        // Clear of the X title as it measures, like the readings above.
        const double cx = std::max(1.1 * u, 20 + measure(xTitle, kTitleFont) + measure("  ", kTitleFont));
        if (g.DualCursorStat >= 1) {
            if (s.prefs.Pref[kPrefDualCursors] != 1) {
                textAt(cx, 45, text, kTitleFont, Format(std::abs(w.CursorX[1] - w.CursorX[0]), fmt) + "   ");
            } else {
                textAt(cx, 60, text, kTitleFont, Format(w.CursorX[0], fmt) + "    ");
                textAt(cx, 30, text, kTitleFont, Format(w.CursorX[1], fmt) + "    ");
            }
            static const char* const names[] = {"", "Avg", "Max", "Min"};
            const int stat = std::clamp(g.DualCursorStat, 1, 3);
            textAt(cx, 925, text, kTitleFont, std::string(names[stat]) + "   ");
            w.StatShown = g.DualCursorStat;
            g.DualCursorStat = 0;
        } else if (g.DualCursorOn != 1) {
            textAt(cx, 45, text, kTitleFont, Format(w.CursorX[static_cast<size_t>(w.ActiveCursor)], fmt) + "   ");
            w.StatShown = 0;
        } else {
            textAt(cx, 60, text, kTitleFont, Format(w.CursorX[0], fmt) + (w.ActiveCursor == 0 ? " > " : "    "));
            textAt(cx, 30, text, kTitleFont, Format(w.CursorX[1], fmt) + (w.ActiveCursor == 1 ? " > " : "    "));
            w.StatShown = 0;
        }
    }
    out.moreDown = w.LegendScroll < 0;
    out.moreUp = !(lastY > 79);
    return out;
}

int LegendSetAt(const GraphWork& w, double y)
{
    const int half = CInt(0.5 * w.LegendRowHeight);
    for (size_t t = 1; t < w.LegendRowY.size(); ++t)
        if (std::abs(w.LegendRowY[t] - y) <= half) return static_cast<int>(t);
    return 0;
}

} // namespace zl
