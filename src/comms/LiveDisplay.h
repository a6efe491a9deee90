// What the live-readings engine shows while it runs for the Current
// Readings window: the engine decides the values, texts and states; the
// window decides where and how they appear (captions, value labels, colour
// warnings, gauges, bars, trace recorder, exhaust bars). The window
// implements this interface; the engine never reaches a control itself.
//
// Calls come on the program's one thread, inside the engine's run, in this
// order: layout (at the start of mode 0 and again when the view or the
// trace recorder changes), then per pass beginPass, one showChannel per
// channel converted, endPass; the other calls at the moments their
// comments name.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zl {

// Palette colours of the live displays (the 16 standard colours by number).
constexpr int kColorBlack = 0;
constexpr int kColorGreen = 2;
constexpr int kColorCyan = 3;
constexpr int kColorLightBlue = 9;
constexpr int kColorLightGreen = 10;
constexpr int kColorLightRed = 12;
constexpr int kColorLightMagenta = 13;
constexpr int kColorYellow = 14;
constexpr int kColorWhite = 15;

// One channel as the layout presents it.
struct LiveLayoutChannel {
    int channel = 0;          // logger channel number (2 to last + 1)
    bool inUse = false;
    std::string caption;      // ChannelName & " " & the unit text (in use only)
    std::string unitText;     // the unit text of its calibration
    bool switchChannel = false;   // channel 3 with the unit text "Swtch"
};

// What the window lays out (the engine has set up every channel's
// calibration and the gauge quantities' names in ChannelName before).
struct LiveLayout {
    bool v2 = true;           // version-2 data-file header
    int family = 0;           // LoggerFamily
    int subModel = 0;         // LoggerSubModel
    int last = 30;            // channels 2 to last + 1 are laid out (LiveLayoutLast)
    bool analogView = false;  // ReadingsViewAnalog at layout time
    std::string engineRpmCaption;   // "Eng RPM   " & ChannelType(1)
    bool engineRpmCalculated = false;   // "Eng RPM (calculated)" (Pref 25)
    bool weatherSensors = false;        // the internal weather sensors are present
    bool lookupTables = false;          // per-count lookup tables are in use
    std::vector<LiveLayoutChannel> channels;
};

// The recording controls (the recording label, the record button's label,
// the recording light's fill colour, the first function button's caption).
struct RecordingView {
    std::string label;        // "Recording: Yes", "Recording: No", "Not Recording"
    std::string button;       // "Pause", "Record", "Stop"; empty leaves it
    int lightColor = kColorBlack;
    std::string functionKey;  // "F2", "F1"; empty leaves it
};

// The memory light and label of a classic box.
struct MemoryView {
    std::string label;        // "Memory OK", "Memory Low", "Memory Full", "Memory Bad"
    int lightColor = kColorBlack;
};

class LiveDisplay {
public:
    virtual ~LiveDisplay() = default;

    // Lays the window out for the channels at hand.
    virtual void layout(const LiveLayout& layout) = 0;

    // A pass begins (`now`: seconds since midnight).
    virtual void beginPass(double now) { (void)now; }
    // One channel's converted value and its display text. `channel` may be
    // a gauge quantity above the real channels. The window shows it in its
    // value label when the layout shows that channel, and feeds the gauges,
    // bars, trace recorder and exhaust bars whose slot names it.
    virtual void showChannel(int channel, double value, const std::string& text) = 0;
    // The pass is complete. Returns true when the window needs its layout
    // again (the trace recorder was switched on or off); the engine then
    // lays out anew without reopening the port.
    virtual bool endPass(double now)
    {
        (void)now;
        return false;
    }
    // Demonstration readings drive the bar gauges themselves: the
    // simulated engine RPM of this pass.
    virtual void demoPass(double rpm) { (void)rpm; }

    // The status line (Label6(0)).
    virtual void setStatus(const std::string& text) = 0;
    // The window is shown (the first successful passes).
    virtual void showWindow() {}
    // The weather-correction figures (correction factor "#.000" and dry
    // density altitude "#####0"), while the internal weather sensors count.
    virtual void showWeatherFigures(const std::string& factor, const std::string& dryDensityAltitude)
    {
        (void)factor;
        (void)dryDensityAltitude;
    }

    // Recording controls and the classic box's memory state.
    virtual void showRecording(const RecordingView& view) = 0;
    virtual void showMemory(const MemoryView& view) { (void)view; }
    // The setup panel of a classic box and its two menu items; the setup
    // channel the box reports (1 to 4) with its input state (0 or 1).
    virtual void showSetupPanel(bool visible) { (void)visible; }
    virtual void showSetupChannel(int channel, int inputState)
    {
        (void)channel;
        (void)inputState;
    }

    // The dyno RPM limit screen: the panels hide and `text` stands alone
    // until the next layout.
    virtual void showDynoLimit(const std::string& text) = 0;

    // The second timer of the window, armed after the family start (3000 ms).
    virtual void armSecondTimer(int milliseconds) { (void)milliseconds; }

    // The USB stream's watchdog: `tick` every `milliseconds` while the
    // stream runs (0 stops it). Without it a silent box shows nothing.
    virtual void armUsbWatchdog(int milliseconds, std::function<void()> tick)
    {
        (void)milliseconds;
        (void)tick;
    }
    // The USB stream has stopped: show the closing frame ("Click Button To
    // Close This Screen", `closingFrame`) or close the window. Called inside
    // a step of the stream: the window is held until it has returned.
    virtual void usbStreamEnded(bool closingFrame) { (void)closingFrame; }

    // The digital outputs of the Mini box on the second port:
    // probed when the engine opens its port in mode 0, stepped once per
    // pass after the channels, switched off at the dyno RPM limit. Their
    // description (or warning) replaces the status line's isolator note;
    // empty when the outputs are not in use.
    virtual void probeOutputs(int port) { (void)port; }
    virtual void outputsPass() {}
    virtual void outputsOff() {}
    virtual std::string outputsText() { return {}; }

    // The EZ box's sound inputs (DeviceBox): the recording devices found,
    // which the window lists followed by its entry that plays a sound file;
    // and the entry chosen (from 0; the number of devices means the file).
    virtual void listSoundDevices(const std::vector<std::string>& names) { (void)names; }
    virtual int soundDeviceChoice() { return 0; }
};

// The last channel the Current Readings layout covers (channels 2 to
// last + 1 are laid out) by header and family: version 1 3; EZ 0;
// weather-sensor box 13; USB box and its variant 26; other boxes 30.
int LiveLayoutLast(bool v2, int family);

} // namespace zl
