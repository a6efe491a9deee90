// The rules of the Current Readings window that need no window: where each
// channel's caption and value go, the colour warnings, the gauge scales and
// their labels, the needle and bar positions, the exhaust bar graph's scale,
// the trace recorder's panes, and the checks of the window's three input
// dialogs. The window (comms/ui/frmRealTime) only places what these decide.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace zl {

// Label arrays of the window: captions Label1(0 to 43), values Label4(0 to 23).
constexpr int kReadingsCaptions = 44;
constexpr int kReadingsValues = 24;
// The dial, bar and trace slots of the gauge settings.
constexpr int kDialSlots = 2;
constexpr int kFirstBarSlot = 2;
constexpr int kFirstTraceSlot = 4;
constexpr int kShownSlots = 6;

// Which layout the window shows: data-file header, logger family, the small
// USB box (LoggerSubModel 1) and the view option.
struct ReadingsView {
    bool v2 = true;
    int family = 0;
    int subModel = 0;
    bool analogView = false;
};

// The caption label (Label1 index) of channel `ch` (2 and above), or
// nullopt when the view gives it no caption.
std::optional<int> CaptionLabel(const ReadingsView& v, int ch);
// The caption label a channel out of use marks "n/a", or nullopt.
std::optional<int> UnusedCaptionLabel(const ReadingsView& v, int ch);
// Where the engine RPM caption goes (Label1), or nullopt.
std::optional<int> EngineRpmCaptionLabel(const ReadingsView& v);
// The value label (Label4 index, 0 to 23) of channel `ch`, or nullopt when
// the channel is not shown as a number in this view.
std::optional<int> ValueLabel(const ReadingsView& v, int ch);

// The colour warning of a value: kColorYellow (the low level), kColorLightRed
// (the high level, which wins), or -1 for none. A level of 0 is off; a
// positive level warns above it, a negative one below its magnitude.
int WarningColor(double value, double warningLow, double warningHigh);
inline bool WarningsSet(double warningLow, double warningHigh) { return warningLow != 0 || warningHigh != 0; }

// A gauge slot's scale as the gauge drawing sets it.
struct GaugeScale {
    double low = 0, high = 6000;
    double scale = 0;          // dials: radians per unit; others 1 / range
    double zero = 0;           // dials: the offset pointing at angle 0; others the top
    double step = 1000;        // dials: the label step (range / 6)
    std::string format;        // dials: the labels' number format
    // Dials: the eight scale labels clockwise from the top; label 4 (the
    // bottom) stays empty and hidden.
    std::array<std::string, 8> labels{};
};
// A top not above the bottom resets the slot to 0 to 6000 (written back).
GaugeScale MakeGaugeScale(int slot, double& low, double& high);

// The needle's end (the centre is 0, 0; radius 1 is the shorter half side;
// y grows downwards) for a dial value, held to the scale's ends.
struct NeedleEnd {
    double x = 0, y = 0;
};
NeedleEnd DialNeedle(const GaugeScale& g, double value);
// The filled part of a bar (and the height of a trace point), 0 to 1.
double BarFraction(const GaugeScale& g, double value);

// The exhaust-temperature bar graph's vertical scale and its five grid lines.
struct ExhaustScale {
    double bottom = 0, top = 1500, step = 300;
    std::array<double, 5> grid{};
    std::array<std::string, 5> labels{};
};
ExhaustScale MakeExhaustScale(int bottom, int top);

// The trace recorder: three panes side by side, each TraceSeconds wide,
// filled in turn; once all three were used the oldest is reused and the
// panes are reordered so that the current one stands right.
class TraceRecorder {
public:
    struct Stroke {
        int pane = 0;
        bool dot = false;       // the first point after a start or a pane switch
        double x0 = 0, y0 = 0;  // the line's start (the trace's last point)
        double x1 = 0, y1 = 0;  // the point (x in seconds from the pane's start, y 0 to 1)
    };
    struct Plot {
        std::optional<Stroke> stroke;   // what to draw, if anything
        bool switched = false;          // the next pane became current (clear it, then place the panes)
    };

    // Set-up at layout time.
    void start(int seconds, double now);
    // One pass's point of trace 0 or 1. `run`: 1 running, 0 halted (x stays),
    // 2 continue requested (resumes without a gap; becomes 1).
    Plot plot(int trace, double fraction, double now, int& run);
    // End of a pass: a skipped point becomes a first point.
    void endPass();

    int seconds() const { return seconds_; }
    int currentPane() const { return current_; }
    bool wrapped() const { return wrapped_; }
    // The place (0, 1, 2 thirds from the left) of each pane.
    int place(int pane) const { return places_[static_cast<size_t>(pane)]; }
    // The pane standing at the left (it carries the scale labels).
    int leftPane() const;

private:
    struct Trace {
        double lastX = 0, lastY = 0;
        bool first = true;
        bool skip = false;
    };
    int seconds_ = 5;
    int current_ = 0;
    bool wrapped_ = false;
    double startTime_ = 0;
    std::array<int, 3> places_{0, 1, 2};
    std::array<Trace, 2> traces_{};
};

// The update-rate dialog: nullopt when the answer is refused (outside 1 to
// 10, or not a number); the rate otherwise (rounded).
std::optional<int> UpdateRateAnswer(const std::string& answer);
// The trace-speed dialog: nullopt when refused (outside 15 to 1500); the
// new TraceSeconds otherwise (the span rounded to 15 s, divided by 3).
std::optional<int> TraceSpeedAnswer(const std::string& answer);
// The exhaust scale dialogs: the bottom 0 to 1500, the top 300 to 2500.
std::optional<int> ExhaustBottomAnswer(const std::string& answer);
std::optional<int> ExhaustTopAnswer(const std::string& answer);

} // namespace zl
