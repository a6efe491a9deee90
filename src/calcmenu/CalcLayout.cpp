/*
 * Turns a layout file into a CalcLayout, and a CalcLayout into control positions. ReadCalcLayout
 * opens the file and hands its bytes to ReadCalcLayoutBytes, which walks them once, strictly in
 * file order, through a LayoutReader. Faults are tallied in the result while reading goes on, so
 * complete() has to be asked before the layout is relied on. LayoutCalcWindow touches no file and
 * works from the counts in the layout: outputs, group sizes, last input and comment lines.
 */
#include "calcmenu/CalcLayout.h"

#include <algorithm>

#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

// One pass over a layout file, counting the reads that found nothing.
class LayoutReader {
public:
    // Only references are kept, so the text reader and the result must both outlive this object.
    LayoutReader(TextReader& in, CalcLayoutRead& result) : in_(in), r_(result) {}

    std::string line(const char* what)
    {
        std::string s;
        if (!in_.readLine(s))
            fail(what);
        return s;
    }
    // A missing item is counted and reads as 0. Text that is present but not numeric just goes
    // through Val and is not counted here.
    double number(const char* what)
    {
        std::string s;
        if (!in_.readField(s)) {
            fail(what);
            return 0;
        }
        return Val(s);
    }
    // An item read into a whole number (rounded half to even).
    int whole(const char* what) { return CLng(number(what)); }
    // A whole number that must lie in [lo, hi]: one outside is a damaged
    // file and is brought into the range, so nothing sized from it runs away.
    int bounded(int value, int lo, int hi, const char* what)
    {
        // One missing number can be counted twice: a missing group count arrives as 0, fails the
        // range 1 to 2 as well and becomes 1. So failedReads tells whether something failed, not
        // how many separate faults there are.
        if (value < lo || value > hi) {
            fail(what);
            return std::clamp(value, lo, hi);
        }
        return value;
    }
    int wholeIn(int lo, int hi, const char* what) { return bounded(whole(what), lo, hi, what); }
    // The raw text of an item.
    std::string item(const char* what)
    {
        std::string s;
        if (!in_.readField(s))
            fail(what);
        return s;
    }
    bool atEnd() const { return in_.eof(); }
    void fail(const char* what)
    {
        // The old count is compared, so only the first call stores its label; later failures often
        // just follow from the first.
        if (r_.failedReads++ == 0)
            r_.firstFailure = what;
    }

private:
    TextReader& in_;
    CalcLayoutRead& r_;
};

// The counter next is shared by the calls for both groups, so numbering runs on: with three inputs
// in group 1, group 2 starts at input 4. An early return keeps the inputs read so far.
void readInputs(LayoutReader& rd, CalcLayout& L, int group, int count, int& next)
{
    for (int n = 0; n < count; ++n) {
        if (rd.atEnd()) {
            // Every further read would fail too: count it once and stop.
            rd.fail("an input definition");
            return;
        }
        CalcLayoutInput in;
        in.index = next++;
        in.group = group;
        const std::string def = rd.line("an input definition");
        if (def.compare(0, 3, "cmb") == 0) {
            in.isCombo = true;
            in.caption = def.substr(3);
            const int choices = rd.wholeIn(0, kCalcMaxChoices, "a drop-down's choice count");
            for (int c = 0; c < choices; ++c) {
                // Keeps a choice count larger than the rest of the file from filling the list with
                // failed entries.
                if (rd.atEnd()) {
                    rd.fail("a drop-down choice");
                    break;
                }
                in.choices.push_back(rd.line("a drop-down choice"));
            }
            in.yesNo = !in.choices.empty() && in.choices.front() == "Yes";
        } else {
            in.caption = def;
            in.upperText = Trim(rd.item("an input's upper limit"));
            in.upper = Val(in.upperText);
            in.lower = rd.number("an input's lower limit");
        }
        L.inputs.push_back(std::move(in));
    }
}

} // namespace

// The pointer leads into the inputs vector, so it holds only until that vector changes or the
// layout is destroyed.
const CalcLayoutInput* CalcLayout::input(int index) const
{
    for (const CalcLayoutInput& in : inputs)
        if (in.index == index)
            return &in;
    return nullptr;
}

CalcLayoutRead ReadCalcLayoutBytes(std::string bytes)
{
    CalcLayoutRead r;
    r.opened = true;
    TextReader in = TextReader::fromBytes(std::move(bytes));
    LayoutReader rd(in, r);
    CalcLayout& L = r.layout;

    L.caption = rd.line("the window caption");
    L.valueName = rd.line("the calculated value's name");
    L.normalUpper = rd.number("the normal upper limit");
    L.normalLower = rd.number("the normal lower limit");
    // Read and thrown away to keep the position; without it the comment switch would be taken from
    // the wrong place.
    rd.number("the unused number");
    const std::string commentSwitch = rd.line("the comment switch");
    // Only a leading n or N turns the comment off. An empty line counts as a comment being
    // present, and its three lines are then expected.
    L.hasComment = !(commentSwitch.size() > 0 && (commentSwitch[0] == 'n' || commentSwitch[0] == 'N'));
    if (L.hasComment) {
        L.commentCaption = rd.line("the comment caption");
        // Taken as a whole line, so text after a comma is used up here and cannot be mistaken for
        // the comment text.
        L.commentLines = rd.bounded(CLng(Val(rd.line("the comment line count"))), 0, kCalcMaxCommentLines,
                                    "the comment line count");
        L.commentText = rd.line("the comment text");
    }
    L.outputCount = rd.wholeIn(0, kCalcMaxOutputs, "the output count");
    for (int k = 0; k < L.outputCount; ++k) {
        if (rd.atEnd()) {
            rd.fail("an output caption");
            break;
        }
        L.outputCaptions.push_back(rd.line("an output caption"));
    }
    L.lastInput = rd.wholeIn(0, kCalcLastInput, "the last input");
    L.groupCount = rd.wholeIn(1, 2, "the group count");
    L.groupSize[0] = rd.wholeIn(0, kCalcLastInput, "the inputs of group 1");
    // Group 2 may have only what group 1 leaves of the 11 inputs: 7 in the first allow 4 in the
    // second. The item is read even when there is one group, and the loop below then ignores it.
    L.groupSize[1] = rd.wholeIn(0, kCalcLastInput - L.groupSize[0], "the inputs of group 2");

    int next = 1;
    for (int g = 0; g < L.groupCount; ++g) {
        if (rd.atEnd()) {
            rd.fail("a group caption");
            break;
        }
        L.groupCaption[g] = rd.line("a group caption");
        readInputs(rd, L, g + 1, L.groupSize[g], next);
    }
    return r;
}

CalcLayoutRead ReadCalcLayout(const std::string& path)
{
    FileLook look;
    auto in = TextReader::open(path, look, kCalcLayoutFileLimit);
    if (!in) {
        // failedReads stays 0 here; it is opened being false that makes complete() false.
        // CalcLayoutMissingMessage compares the label "the file" literally, so the two must change
        // together.
        CalcLayoutRead r;
        r.firstFailure = "the file";
        r.look = look;
        return r;
    }
    CalcLayoutRead r = ReadCalcLayoutBytes(in->bytes());
    r.look = look;
    return r;
}

// ---- geometry ---------------------------------------------------------------------

namespace {
constexpr int kCaptionHeight = 315;   // caption panels, text boxes and drop-downs
constexpr int kOutputHeight = 285;
} // namespace

int CalcInputTop(int outputCount, int index, int group)
{
    // Indexes run on across the groups, so the step into group 2 adds 540 to the usual 360. With
    // one output, input 4 lies at 280 + 1440 + 540 - 140 = 2120 in group 1 and at 2660 in group 2.
    return outputCount * 280 + index * 360 + group * 540 - 140;
}

int CalcComboLeft(int index)
{
    switch (index) {
    case 2: case 5: case 6: case 7: case 8:
        return 1890;
    default:
        return 1920;
    }
}

CalcWindowGeometry LayoutCalcWindow(const CalcLayout& L)
{
    CalcWindowGeometry g;
    // Held to the format's limits (the reader already refuses a file
    // outside them), so no size below can run away.
    const int O = std::clamp(L.outputCount, 0, kCalcMaxOutputs);
    const int A = std::clamp(L.groupSize[0], 0, kCalcLastInput);
    const int B = std::clamp(L.groupSize[1], 0, kCalcLastInput);
    const int last = std::clamp(L.lastInput, 0, kCalcLastInput);

    g.outputsShown = std::clamp(O, 0, kCalcMaxOutputs);
    for (int k = 0; k < g.outputsShown; ++k) {
        g.outputCaption[k] = {120, 120 + 360 * k, 2775, kOutputHeight};
        g.outputValue[k] = {3000, 120 + 360 * k, 855, kOutputHeight};
    }

    // With one output and three inputs in group 1, this frame runs from 700 to 2180 and the second
    // one starts at 2280.
    g.frame1 = {60, O * 300 + 400, 3840, A * 360 + 400};
    g.frame2Shown = L.groupCount == 2;
    if (g.frame2Shown)
        g.frame2 = {60, A * 360 + O * 200 + 1000, 3840, B * 360 + 400};

    for (const CalcLayoutInput& in : L.inputs) {
        if (in.index < 1 || in.index > kCalcLastInput)
            continue;
        CalcInputPlace p;
        p.index = in.index;
        p.isCombo = in.isCombo;
        const int top = CalcInputTop(O, in.index, std::clamp(in.group, 1, 2));
        if (in.isCombo && in.yesNo) {
            p.caption = {240, top, 2550, kCaptionHeight};
            p.box = {2900, top, 800, kCaptionHeight};
        } else if (in.isCombo) {
            p.caption = {240, top, 1575, kCaptionHeight};
            p.box = {CalcComboLeft(in.index), top, 1815, kCaptionHeight};
        } else {
            p.caption = {240, top, 2550, kCaptionHeight};
            p.box = {2900, top, 800, kCaptionHeight};
        }
        g.inputs.push_back(p);
    }

    // The height is measured from the last input named by the file.
    const int lastGroup = last > A ? 2 : 1;
    // The last input counts as group 2 once its index exceeds the size of group 1, whatever the
    // inputs list holds.
    const int lastTop = CalcInputTop(O, last, lastGroup);
    g.height = lastTop + 1500;
    g.commentShown = L.hasComment;
    if (g.commentShown) {
        // The order matters: the frame's top is taken after this addition and before the line
        // term, which puts it at lastTop + 500. Three comment lines give a frame 1090 high,
        // buttons at lastTop + 1730 and a height of lastTop + 2700.
        g.height += 1200;
        const int lines = std::clamp(L.commentLines, 0, kCalcMaxCommentLines);
        g.commentFrame = {60, g.height - 2200, 3840, lines * 240 + 370};
        g.commentLabel = {120, 240, 3600, lines * 240 + 70};
        g.buttonsTop = g.commentFrame.top + g.commentFrame.height + 140;
        g.height += lines * 160 - 480;
    } else {
        g.buttonsTop = lastTop + kCaptionHeight + 100 + 140;
    }
    // Added last, so the extra 160 lengthens the window without moving the buttons or the comment
    // frame.
    if (O > 1)
        g.height += 160;
    return g;
}

} // namespace zl
