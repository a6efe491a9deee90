// "Current Readings": the live screen of the logger. Two dial gauges, two
// bar gauges, the exhaust-temperature bar graph, the channel readouts, the
// trace recorder with two pens, the logger's recording controls and its
// setup panel. The window does no communication itself: its first timer
// runs the live-readings engine in mode 0, which lays the window out and
// fills it through the LiveDisplay interface. The menus and buttons post
// requests that the engine takes up at its next pass; what else they do
// (a dialog, a new layout, a restart, closing the window) is a step of the
// program's steps (core/StepGate.h), never carried out inside a step of
// the engine, and the window goes only when no step and no loop of the
// readings runs on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "comms/LiveBackend.h"
#include "comms/LiveDisplay.h"
#include "comms/ReadingsDisplay.h"
#include "core/StepGate.h"
#include "platform/OwnWindows.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QComboBox;
class QTimer;

namespace zl {

struct ProgramState;
struct Services;
class BarGauge;
class DialGauge;
class DigitalOutputs;
class ExhaustGraph;
class SerialPort;
class TracePane;

// The status line while another window's device loop (the weather
// readings) holds the readings' loop still.
constexpr const char* kReadingsPaused = "Readings paused while another window reads its device";

// What the window opens of other subsystems (empty: that item is disabled).
struct ReadingsWindows {
    LiveWindows live;                                  // the engine's own hooks (message screen, save)
    std::function<void(int mode)> showCalculator;      // the calculation menu, modally, in a mode
    std::function<bool(int mode)> calculatorAvailable;
    std::function<void(int topic)> showHelp;           // the help window, modally
    std::function<void(int tip)> showInfoTip;          // an information tip, modally
    std::function<void()> showWeather;                 // the weather readings window
    std::function<void()> closeWeather;                // unloads it when this window closes
};

class frmRealTime : public QMainWindow, public LiveDisplay {
    Q_OBJECT
public:
    frmRealTime(ProgramState& s, Services& services, ReadingsWindows windows, QWidget* parent = nullptr);
    ~frmRealTime() override;

    // ---- LiveDisplay ---------------------------------------------------------------
    void layout(const LiveLayout& layout) override;
    void beginPass(double now) override;
    void showChannel(int channel, double value, const std::string& text) override;
    bool endPass(double now) override;
    void demoPass(double rpm) override;
    void setStatus(const std::string& text) override;
    void showWindow() override;
    void showWeatherFigures(const std::string& factor, const std::string& dryDensityAltitude) override;
    void showRecording(const RecordingView& view) override;
    void showMemory(const MemoryView& view) override;
    void showSetupPanel(bool visible) override;
    void showSetupChannel(int channel, int inputState) override;
    void showDynoLimit(const std::string& text) override;
    void armSecondTimer(int milliseconds) override;
    void armUsbWatchdog(int milliseconds, std::function<void()> tick) override;
    void usbStreamEnded(bool closingFrame) override;
    void probeOutputs(int port) override;
    void outputsPass() override;
    void outputsOff() override;
    std::string outputsText() override;
    void listSoundDevices(const std::vector<std::string>& names) override;
    int soundDeviceChoice() override;
    QComboBox* DeviceBox() const { return deviceBox_; }

    // ---- window operations -----------------------------------------------------------
    // The first timer's tick: the engine in mode 0 (again while a restart
    // is requested), as the window's long operation; afterwards the window
    // closes unless a USB stream runs. A tick that comes while a step runs
    // starts the readings when that step has returned.
    void runReadings();
    // Arms the first timer (1000 ms) as the openers do.
    void startReadings();
    // The engine runs on this window: its loop, or a step of the USB stream.
    bool engineBusy() const;
    // The window is on its way out (closed, or to close once no step and
    // no loop of the readings runs on it).
    bool closing() const { return closeRequested_ || closed_; }
    void DrawAllGauges();
    void RefreshReadingsWindow();
    void ArrangeReadingsPanels();
    // Opens (1) or saves (0) a settings file.
    void SaveSettings(int openFlag);

    // Menu commands (also the buttons and keys that act as them).
    void closeCommand();
    void updateRateDialog();
    void traceSpeedDialog();
    void exhaustScaleDialog();
    void warningsOffCommand();
    void showTraceRecorder();
    void startRecording();
    void recordButton();        // Command3(0)
    void viewOption();          // a click on Option3D1(0) or (1)
    void weatherRequest();

    // ---- for tests and the layout check -----------------------------------------------
    QAction* menuItem(const std::string& name) const;
    QLabel* Label1(int i) const { return label1_[static_cast<size_t>(i)]; }
    QLabel* Label4(int i) const { return label4_[static_cast<size_t>(i)]; }
    QLabel* Label6() const { return label6_; }
    QLabel* Label17() const { return label17_; }
    QLabel* Label18(int i) const { return label18_[static_cast<size_t>(i)]; }
    QLabel* Label16() const { return label16_; }
    QLabel* Label19() const { return label19_; }
    DialGauge* Dial(int i) const { return dials_[static_cast<size_t>(i)]; }
    BarGauge* Bar(int i) const { return bars_[static_cast<size_t>(i)]; }
    ExhaustGraph* Exhaust() const { return exhaust_; }
    TracePane* Pane(int i) const { return panes_[static_cast<size_t>(i)]; }
    QWidget* Picture6() const { return picture6_; }
    QWidget* Picture7() const { return picture7_; }
    QWidget* Picture8() const { return picture8_; }
    QGroupBox* Frame3D1() const { return frame3d_; }
    QGroupBox* Frame1() const { return frame1_; }
    QRadioButton* Option3D1(int i) const { return options_[static_cast<size_t>(i)]; }
    QPushButton* Command1(int i) const { return command1_[static_cast<size_t>(i)]; }
    QPushButton* Command3(int i) const { return command3_[static_cast<size_t>(i)]; }
    const TraceRecorder& trace() const { return trace_; }
    int TraceRecorderState = 0;   // 2 show requested, 1 showing, -1 hide requested, 0 hidden
    int TraceRecorderRun = 1;     // 1 running, 0 halted, 2 continue requested
    bool engineRunning() const { return engineRunning_; }
    // The readings ended and the window stays with its closing frame.
    bool endShown() const { return endShown_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildControls();
    void buildMenus();
    void loadStep();
    void place(QWidget* w, int left, int top, int width, int height);
    void applyPlacement();
    void placeRecordingControls();
    void standardSize();
    void arrangeVersion1();
    void traceSetup();
    void tracePlaceLeftLabels();
    void drawGauge(int slot);
    // Raises StopReadings and closes the window once no step and no loop
    // of the readings runs on it.
    void requestClose();
    // `work` as a step of this window: now, or when the running step has
    // returned.
    void command(const char* name, std::function<void()> work);
    void readingsLoop();
    void restartAfterPanel();
    // A panel that changes the readings' settings opens: the readings stop
    // (a USB stream ends at once) and start again when it closes.
    void stopForPanel();
    // The one end of the USB box's stream, whatever ended it: the stream
    // stops, and the window starts the readings again (a restart asked and
    // allowed), or shows the take ended and closes (or shows its closing
    // frame, `closingFrame`).
    void readingsEnded(bool closingFrame);
    // The USB stream has ended: the first timer starts the readings again.
    void restartStream();
    // The logger is one the PC records (not a classic box, which keeps its
    // own recording) and a take of it is recording.
    bool pcTakeRecording() const;
    // A restart of the readings is asked for (RestartReadings): true when
    // it may go ahead. A restart begins with an empty recording, so while
    // a take the PC records runs the readings are to end as a stop ends
    // them instead (the take is kept; StopReadings is raised) and the
    // answer is false.
    bool mayRestart();
    void openGaugeSettings(int barBase, int traceBase);
    // The user's last recording request was a start (pending or carried out).
    bool recordingAsked() const;
    void clickLabel(QLabel* label, std::function<void()> action);
    bool v2() const;
    bool setupVisible() const;
    template <class F> void asChild(F&& f);

    ProgramState& s_;
    StepGate::Owner stepOwner_;   // its queued work goes with it
    Services& services_;
    ReadingsWindows windows_;

    // Controls.
    std::array<QLabel*, kReadingsCaptions> label1_{};
    std::array<QLabel*, kReadingsValues> label4_{};
    std::array<DialGauge*, 2> dials_{};
    std::array<BarGauge*, 2> bars_{};
    ExhaustGraph* exhaust_ = nullptr;
    QLabel* label7_ = nullptr;
    QGroupBox* frame3d_ = nullptr;
    std::array<QRadioButton*, 2> options_{};
    QWidget* picture6_ = nullptr;
    std::array<TracePane*, 3> panes_{};
    std::array<QLabel*, 6> label14_{};
    std::array<QLabel*, 2> label15_{};
    QLabel* timeDivisions_ = nullptr;
    std::array<QPushButton*, 3> command1_{};
    QWidget* picture7_ = nullptr;       // the recording controls (F1)
    QWidget* memoryPanel_ = nullptr;    // the memory controls of version-1 boxes (F3)
    std::array<QWidget*, 2> recordingPanels_{};
    std::array<QPushButton*, 2> command3_{};
    std::array<QLabel*, 2> label18_{};
    std::array<QWidget*, 2> lights_{};     // Shape3 (recording), Shape4 (memory)
    QLabel* label16_ = nullptr;
    QLabel* label19_ = nullptr;
    QWidget* picture8_ = nullptr;
    QWidget* setupLight_ = nullptr;
    std::array<QLabel*, 2> label20_{};
    std::array<QPushButton*, 2> command4_{};
    QLabel* label6_ = nullptr;
    QLabel* label17_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    std::array<QPushButton*, 2> command2_{};
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTimer* usbWatchdog_ = nullptr;   // the USB stream's watchdog
    // Watches, while the readings' loop runs, for another window's device
    // loop that runs inside its wait (the weather readings): the status
    // line says the readings are paused until it has returned.
    QTimer* pauseWatch_ = nullptr;
    std::string status_;              // the engine's status line
    bool pausedShown_ = false;
    void showPause();
    std::function<void()> usbTick_;
    QComboBox* deviceBox_ = nullptr;   // the EZ box's sound inputs and the sound-file entry
    std::vector<std::pair<std::string, QAction*>> actions_;
    QMenu* commandMenu_ = nullptr;

    // Design places (twips) of the controls the resizer scales.
    struct Placed {
        QWidget* widget;
        int left, top, width, height;
    };
    std::vector<Placed> placed_;

    // State.
    ReadingsView view_;
    bool haveLayout_ = false;
    int heightBase_ = 0;
    bool barsAtDesign_ = true;     // the bar gauges' design captions, until the first layout
    int loadDone_ = 0;
    int needleWidth_ = 2;
    bool engineRunning_ = false;   // the readings' loop runs (runReadings)
    bool closeRequested_ = false;
    bool closed_ = false;          // the close was carried out
    bool endShown_ = false;        // the readings ended; the closing frame stays
    bool dynoLimitShown_ = false;
    TraceRecorder trace_;
    std::array<GaugeScale, kShownSlots> scales_{};
    std::array<double, 2> demoBars_{};
    std::array<int16_t, 5> divisors_{};
    std::unique_ptr<SerialPort> outputsPort_;
    std::unique_ptr<DigitalOutputs> outputs_;
    int childDepth_ = 0;
    OwnWindows own_;               // its dialogs and the windows it opened
};

// Opens the window (not modal) as the openers do; `usbDetailsMode` 1 opens
// it only for the USB box's details.
frmRealTime* ShowCurrentReadings(ProgramState& s, Services& services, ReadingsWindows windows, int usbDetailsMode,
                                 QWidget* parent);

} // namespace zl
