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
// The box's right edge, and the pane's (the bottom lines have no box).
constexpr double kBoxRight = kBoxLeft + kBoxWidth;
constexpr double kPaneRight = 340;
// A label cut short keeps at least this many letters before its "...";
// where that does not fit beside the readings, the rows' type gets smaller.
constexpr size_t kLabelLettersKept = 5;

std::string TrimRight(std::string t)
{
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string LeadingBlanks(const std::string& t)
{
    return t.substr(0, std::min(t.find_first_not_of(' '), t.size()));
}

// `text` cut at the end with "..." to `room` wide (at least its first
// letter kept).
std::string ElideToWidth(const std::string& text, double room, const std::function<double(const std::string&)>& width)
{
    if (width(text) <= room) return text;
    std::string cut = text;
    while (CharacterCount(cut) > 1) {
        DropLastCharacter(cut);
        while (CharacterCount(cut) > 1 && cut.back() == ' ') cut.pop_back();
        if (width(cut + "...") <= room) break;
    }
    return cut + "...";
}

// The rows' type size, the readings' column and the labels as they fit the
// box beside the readings.
struct RowFit {
    int fontSize = 85;
    double readingsX = 0;
    std::vector<std::string> labels;
};

// Fits the rows into the box: each reading ends two blanks short of the
// box's right edge, each label a blank and a half short of its reading's
// first figure (or of the box's edge where a row has no reading). A label
// with no room is cut short with "..."; where even its first letters do
// not fit, the type is made smaller, down to `smallest` (and below it only
// while a reading itself does not fit).
RowFit FitRows(const std::vector<std::string>& labels, const std::vector<std::string>& readings, int fontSize,
               int smallest, double preferredX, const LegendMeasure& measure)
{
    RowFit fit;
    for (int size = fontSize;; size = std::min(size - 1, static_cast<int>(CInt(0.9 * size)))) {
        const auto width = [&](const std::string& t) { return measure(t, size); };
        const double edge = kBoxRight - width("  ");
        const double gap = width("   ") / 2;
        // The column as far right as every reading lets it, past the labels
        // as far as they ask.
        double latest = edge, wanted = preferredX;
        bool any = false;
        for (size_t t = 0; t < labels.size(); ++t) {
            if (readings[t].empty()) continue;
            any = true;
            latest = std::min(latest, edge - width(TrimRight(readings[t])));
            wanted = std::max(wanted, kLabelLeft + width(labels[t]) + gap - width(LeadingBlanks(readings[t])));
        }
        const double u = any ? std::min(wanted, latest) : edge;
        fit.fontSize = size;
        fit.readingsX = u;
        fit.labels = labels;
        bool readable = true;
        for (size_t t = 0; t < labels.size(); ++t) {
            const double room = readings[t].empty() ? edge - kLabelLeft
                                                    : u + width(LeadingBlanks(readings[t])) - gap - kLabelLeft;
            if (width(labels[t]) <= room) continue;
            fit.labels[t] = ElideToWidth(labels[t], room, width);
            const std::string kept = labels[t].substr(0, kLabelLettersKept);
            if (kept.size() < labels[t].size() && width(TrimRight(kept) + "...") > room) readable = false;
        }
        const bool readingsFit = !any || latest >= kLabelLeft;
        if ((readable || size <= smallest) && (readingsFit || size <= 20)) return fit;
    }
}

// `caption` (" text ") cut short in its middle with "..." to `room` wide:
// its end tells the lines of one test apart ("... #1", "... lap 3"), so it
// keeps it. A caption of a test and a run (the name, three blanks, the
// run) keeps its run whole where it can and cuts the name; another caption
// keeps as much of its end as of its start.
std::string ElideMiddle(const std::string& caption, double room, const std::function<double(const std::string&)>& width)
{
    std::string text = caption;
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    text = TrimRight(text);
    std::string head, tail;
    const size_t run = text.rfind("   ");
    if (run != std::string::npos && run > 0) {
        head = TrimRight(text.substr(0, run));
        tail = text.substr(run + 3);
        while (!tail.empty() && tail.front() == ' ') tail.erase(tail.begin());
    } else {
        head = LeftChars(text, (CharacterCount(text) + 1) / 2);
        tail = text.substr(head.size());
    }
    const bool runKept = run != std::string::npos && run > 0;
    const auto shown = [&] { return " " + TrimRight(head) + (runKept ? "... " : "...") + tail + " "; };
    while (width(shown()) > room) {
        const bool cutHead =
            CharacterCount(head) > 1 &&
            (CharacterCount(head) >= CharacterCount(tail) || (runKept && 2 * width(tail) <= room));
        if (cutHead) {
            DropLastCharacter(head);
        } else if (CharacterCount(tail) > 1) {
            DropFirstCharacter(tail);
        } else {
            break;
        }
    }
    return shown();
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
    return ElideMiddle(caption, kCaptionRoom, width);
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
    const bool printingBW = w.PrintBlackWhite == 1;
    const LegendMetrics m = LegendFontAndRow(g.GraphLineCount, g.GraphSetCount, s.config.LegendSize, windowTwipsWide,
                                             windowTwipsHigh, printingBW);
    const double row = m.rowHeight;
    w.LegendRowHeight = m.rowHeight;
    const bool cursor = g.CursorOn == 1;

    // The labels and the readings beside them as the rows show them.
    const size_t sets = static_cast<size_t>(std::max(g.GraphSetCount, 0));
    std::vector<std::string> labels(sets), readings(sets);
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
        std::string& r = readings[ti - 1];
        if (cursor) {
            if (g.DualCursorStat < 1) {
                const std::string& reading = w.CursorReading[ti][static_cast<size_t>(w.ActiveCursor)];
                if (reading != "@") r = reading + "   ";
            } else {
                r = w.CursorStatText[ti] + "   ";
            }
        } else if (g.ShowAdjustedTiming == 1) {
            const size_t line = static_cast<size_t>((t - 1) / spt);
            const double shift = line < g.LineTimeShift.size() ? g.LineTimeShift[line] : 0;
            r = Format(shift, "####.000") + "   ";
        }
        if (TrimRight(r).empty()) r.clear();
    }
    // The rows laid out in the type the legend is drawn in (the screen's
    // font or the printer's, which may be wider): the readings' column
    // where the pane's width puts it, moved left where a reading would run
    // past the box's edge and right where a label would run into it; a
    // label with no room left cut short, and the type made smaller where
    // not even the first letters of a label would show.
    const int smallest = LegendFontAndRow(g.GraphLineCount, g.GraphSetCount, 0, windowTwipsWide, windowTwipsHigh,
                                          printingBW).fontSize;
    const RowFit fit = FitRows(labels, readings, m.fontSize, std::min(smallest, m.fontSize),
                               std::min(200.0, paneTwipsWide * (135 - 30 * s.config.LegendSize) / 2000), measure);
    labels = fit.labels;
    const int font = fit.fontSize;
    const double u = fit.readingsX;
    w.LegendFontSize = font;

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
            const int size = font;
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
        textAt(kLabelLeft, y, color, font, labels[ti - 1]);
        w.LegendRowY[ti] = CInt(y + 0.5 * row);
        if (w.PrintBlackWhite == 1) {
            lineAt(5, y, 268, y, color, false, SetPattern(t));
            out.items.back().sample = true;
        }
        if (!readings[ti - 1].empty()) textAt(u, y, color, font, readings[ti - 1]);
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
    // The cursor's position (and the statistic's name) beside the X title:
    // at 1.1 x the readings' column, clear of the title as it measures, and
    // short of the pane's edge, the title cut short where both do not fit.
    struct Bottom {
        double y;
        std::string text;
    };
    std::vector<Bottom> bottom;
    if (cursor) {
        const std::string fmt = InStr(g.GraphXTitle, "Time") > 0 ? "#####.000" : w.XLabelFormat;
        if (g.DualCursorStat >= 1) {
            if (s.prefs.Pref[kPrefDualCursors] != 1) {
                bottom.push_back({45, Format(std::abs(w.CursorX[1] - w.CursorX[0]), fmt) + "   "});
            } else {
                bottom.push_back({60, Format(w.CursorX[0], fmt) + "    "});
                bottom.push_back({30, Format(w.CursorX[1], fmt) + "    "});
            }
            static const char* const names[] = {"", "Avg", "Max", "Min"};
            const int stat = std::clamp(g.DualCursorStat, 1, 3);
            bottom.push_back({925, std::string(names[stat]) + "   "});
            w.StatShown = g.DualCursorStat;
            g.DualCursorStat = 0;
        } else if (g.DualCursorOn != 1) {
            bottom.push_back({45, Format(w.CursorX[static_cast<size_t>(w.ActiveCursor)], fmt) + "   "});
            w.StatShown = 0;
        } else {
            bottom.push_back({60, Format(w.CursorX[0], fmt) + (w.ActiveCursor == 0 ? " > " : "    ")});
            bottom.push_back({30, Format(w.CursorX[1], fmt) + (w.ActiveCursor == 1 ? " > " : "    ")});
            w.StatShown = 0;
        }
    }
    const auto titleWidth = [&](const std::string& t) { return measure(t, kTitleFont); };
    double widest = 0;
    for (const Bottom& b : bottom) widest = std::max(widest, titleWidth(TrimRight(b.text)));
    const double gap = titleWidth("  ");
    double cx = std::max(1.1 * u, 20 + titleWidth(xTitle) + gap);
    if (!bottom.empty() && cx + widest > kPaneRight - gap) {
        cx = std::max(20.0, kPaneRight - gap - widest);
        xTitle = ElideToWidth(xTitle, cx - gap - 20, titleWidth);
    } else if (bottom.empty()) {
        xTitle = ElideToWidth(xTitle, kPaneRight - gap - 20, titleWidth);
    }
    textAt(20, 45, text, kTitleFont, xTitle);
    for (const Bottom& b : bottom) textAt(cx, b.y, text, kTitleFont, b.text);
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
