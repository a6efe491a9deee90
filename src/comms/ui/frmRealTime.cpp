/*
 * Shows a logger's live values on dials, bars, exhaust bars, channel rows and a trace recorder,
 * and turns menus, keys and buttons into request flags in the shared program state.
 * ShowCurrentReadings clears those flags, builds the window and starts a timer, from which
 * readingsLoop hands the window as display to ReadCurrentValues. The readings come back through
 * layout, which places the captions and remembers the view, and showChannel, which draws one value
 * wherever that channel is shown. Commands that open dialogs run as steps through command and
 * asChild, so that the window does not close itself when it loses the focus. Closing goes through
 * requestClose, which raises StopReadings and lets the window go once no step or loop holds it.
 */
#include "comms/ui/frmRealTime.h"

#include "core/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "calcmenu/CalcModes.h"
#include "comms/DigitalOutputs.h"
#include "comms/LiveEngine.h"
#include "comms/ReadingsSettings.h"
#include "comms/ui/ReadingsGauges.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/AtomicFile.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "platform/CommandWatch.h"
#include "platform/EscapeKey.h"
#include "platform/PaletteColor.h"
#include "platform/WindowOpening.h"
#include "platform/ShownText.h"

namespace zl {

namespace {

constexpr int kRtTwips = 15;                   // twips per pixel
// Sizes in twips, used both for the window and as the base for scaling. The wide pair gives 694 by
// 535 pixels and the narrow pair 520 by 369 after the division by 15. The wide pair applies to
// version 2 and whenever the trace recorder is on.
constexpr int kWideWidth = 10410, kNarrowWidth = 7800;
constexpr int kWideHeight = 8025, kNarrowHeight = 5535;
constexpr int kRecordingMenusHeight = 280;
// Stands after the sound devices in deviceBox_, so its index equals the number of devices listed.
constexpr const char* kSoundFileEntry = "Sound file...";
constexpr int kTraceTop = 7335;                // below the channel rows (version 2)
constexpr int kTraceHeight = 2415;
constexpr int kHelpReadings = 569;
constexpr int kTipMaximized = 5;
constexpr int kPauseWatchMs = 250;
// Values for LoggerCommandRequest, where 0 means nothing is asked. The field holds one request at
// a time, so a later click replaces an earlier one that has not been carried out.
constexpr int kCommandStop = 1, kCommandErase = 99, kCommandSetup = 98, kCommandLeaveSetup = 97,
              kCommandNextChannel = 96;
// Palette indexes of the two trace pens. The captions above the panes use the same two colors,
// which is how the user tells the pens apart.
constexpr int kTraceColor1 = 12, kTraceColor2 = 9;
constexpr double kDemoFrame = 3000;            // the bar frame's width in twips for the demonstration bars

QString rtText(const std::string& s) { return ShownText(s); }

// A negative index selects plain black text or a white ground. The palette is set again only when
// something differs, because this runs for many labels and setting a palette makes Qt update the
// widget. The fill flag belongs to the test: with equal colors but no fill, the ground would not
// be painted.
void setColors(QLabel* l, int fore, int back)
{
    QPalette p = l->palette();
    const QColor f = fore < 0 ? QColor(Qt::black) : PaletteColor(fore);
    const QColor b = back < 0 ? QColor(Qt::white) : PaletteColor(back);
    if (p.color(QPalette::WindowText) == f && p.color(QPalette::Window) == b && l->autoFillBackground()) return;
    p.setColor(QPalette::WindowText, f);
    p.setColor(QPalette::Window, b);
    l->setPalette(p);
    l->setAutoFillBackground(true);
}

void setFore(QLabel* l, int fore)
{
    QPalette p = l->palette();
    const QColor f = PaletteColor(fore);
    if (p.color(QPalette::WindowText) == f) return;
    p.setColor(QPalette::WindowText, f);
    l->setPalette(p);
}

void setBack(QLabel* l, int back)
{
    QPalette p = l->palette();
    const QColor b = PaletteColor(back);
    if (p.color(QPalette::Window) == b && l->autoFillBackground()) return;
    p.setColor(QPalette::Window, b);
    l->setPalette(p);
    l->setAutoFillBackground(true);
}

// The font `f` made `k` times as large (fonts may be set in points or pixels).
QFont scaledFont(QFont f, double k)
{
    // Qt reports a point size of -1 for a font set in pixels, so the second branch handles those.
    // At 0.8 a 9 point font becomes 7.2 points and a 12 pixel font becomes 10 pixels (9.6
    // rounded). The floor of 1 is there because Qt refuses a pixel size of zero.
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * k);
    else if (f.pixelSize() > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * k))));
    return f;
}

void setFill(QWidget* w, int color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, PaletteColor(color));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A label that runs an action when clicked (the labels beside the buttons).
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // The action runs on the press, not on the release, and the base class still gets the
        // event afterwards. An action must therefore not delete the label it belongs to.
        if (clicked && e->button() == Qt::LeftButton) clicked();
        QLabel::mousePressEvent(e);
    }
};

} // namespace

// The order of construction matters: loadStep and RefreshReadingsWindow use the controls and look
// up menu entries without testing for null, so both build calls come first. The readings do not
// start here; timer1_ is only prepared, and startReadings arms it once the window has been shown.
frmRealTime::frmRealTime(ProgramState& s, Services& services, ReadingsWindows windows, QWidget* parent)
    : QMainWindow(parent), s_(s), stepOwner_(s.steps, this), services_(services), windows_(std::move(windows)),
      own_(this)
{
    setObjectName("frmRealTime");
    setWindowTitle("Current Readings");
    // The user leaving the window ends the readings, unless a window of
    // this one is what took the focus or stays open beside it (the weather
    // window, a panel, a dialog). A child window marked open at the moment
    // of leaving keeps the window too.
    own_.closeWhenLeftForGood(
        s_.steps, "zl::frmRealTime: left for another window",
        [this] { return s_.ui.ChildFormOpen != 0 || childDepth_ != 0 || QApplication::activeModalWidget(); },
        [this] {
            if (!closing()) requestClose();
        });
    buildControls();
    buildMenus();
    // One single-shot timer serves both the first start (1000 ms, startReadings) and a restart (0
    // ms, restartStream), so arming it again replaces a pending start instead of adding a second
    // one.
    timer1_ = new QTimer(this);
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, [this] { runReadings(); });
    pauseWatch_ = new QTimer(this);
    pauseWatch_->setInterval(kPauseWatchMs);
    connect(pauseWatch_, &QTimer::timeout, this, [this] { showPause(); });
    timer2_ = new QTimer(this);
    timer2_->setSingleShot(true);
    connect(timer2_, &QTimer::timeout, this, [this] {
        timer2_->stop();
        command("weather station fan", [this] {
            // The USB mini weather station's fan runs while its window is open.
            if (Val(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, 1)]) == 2 &&
                s_.prefs.Pref[kPrefUsbWeatherStation] == 1 && s_.usb.UsbBoxIdentified == 0 && windows_.showWeather) {
                asChild([this] {
                    services_.dialogs.message(
                        "Because you are using a Minu USB Weather Station, the Weather Readings screen will now be "
                        "turned ON.  This ensures the fan is running to produce more stable readings.\r\rYou can "
                        "close the Weather Readings screen at any time.  The fan will remain on until you completely "
                        "shut down the Zephlog program.");
                });
                weatherRequest();
            }
        });
    });
    loadStep();
    RefreshReadingsWindow();
}

frmRealTime::~frmRealTime()
{
    // Closed, it stopped its readings already; the flag may be a later
    // window's now.
    if (!closed_) s_.flags.StopReadings = 1;
    EndLiveStream(s_, this);
}

// ---- controls ---------------------------------------------------------------------------------

void frmRealTime::place(QWidget* w, int left, int top, int width, int height)
{
    // The design place is kept in twips, one entry per widget, and placing a widget again
    // overwrites its entry. applyPlacement scales from these entries, so a widget moved with
    // setGeometry alone would jump back at the next resize. The geometry set here is unscaled:
    // 3615 twips become 241 pixels.
    for (Placed& p : placed_)
        if (p.widget == w) {
            p = {w, left, top, width, height};
            w->setGeometry(left / kRtTwips, top / kRtTwips, width / kRtTwips, height / kRtTwips);
            return;
        }
    placed_.push_back({w, left, top, width, height});
    w->setGeometry(left / kRtTwips, top / kRtTwips, width / kRtTwips, height / kRtTwips);
}

void frmRealTime::placeRecordingControls()
{
    // The recording and memory labels stand in the left corners of the
    // first dial; the recording controls (F1 with its light over the label
    // beside it) in its top right corner, and on version-1 boxes the memory
    // controls (F3 with its light and "Clear Memory") in the second dial's
    // top left corner: where no dial's face reaches, and each panel wholly
    // on its dial (a panel across a dial's edge would cut off the corner
    // of its white square).
    const int margin = 1;
    const QFontMetrics labels(label16_->font());
    // Measures the longest text a label can get, so that the label need not be resized when the
    // recording or memory state changes. The 2 extra pixels are spare room.
    auto widest = [&labels](std::initializer_list<const char*> texts) {
        int w = 0;
        for (const char* t : texts) w = std::max(w, labels.horizontalAdvance(QString::fromLatin1(t)));
        return w + 2;
    };
    const int labelH = labels.height() + 1;
    label16_->setGeometry(margin, margin, widest({"Recording: Yes", "Recording: No", "Not Recording"}), labelH);
    label19_->setGeometry(margin, dials_[0]->height() - labelH - margin,
                          widest({"Memory OK", "Memory Low", "Memory Full", "Memory Bad"}), labelH);
    const QFontMetrics small(label18_[1]->font());
    const int button = 28, buttonH = 18, light = 12, gap = 4;
    const int smallH = small.height() + 1;
    // The column is as wide as the button with its light (28 + 4 + 12 = 44 pixels) or the word
    // "Record", whichever is wider. Both panels use it, and the second one grows further if "Clear
    // Memory" needs more.
    const int column = std::max(button + gap + light, small.horizontalAdvance("Record") + 2);
    const int clearW = small.horizontalAdvance("Clear Memory") + 2;
    const int h = margin + buttonH + 1 + smallH + margin;
    for (int i = 0; i < 2; ++i) {
        QWidget* panel = recordingPanels_[static_cast<size_t>(i)];
        const int w = margin + (i == 0 ? column : std::max(column, clearW)) + margin;
        command3_[static_cast<size_t>(i)]->setGeometry(margin, margin, button, buttonH);
        lights_[static_cast<size_t>(i)]->setGeometry(margin + button + gap, margin + (buttonH - light) / 2, light, light);
        // The label index runs against the panel index: label18_[1] belongs to panel 0 (F1,
        // recording) and label18_[0] to panel 1 (F3, memory). The code that creates the labels and
        // sets their click actions keeps the same crossing.
        label18_[static_cast<size_t>(1 - i)]->setGeometry(margin, margin + buttonH + 1, w - 2 * margin, smallH);
        const QRect dial = dials_[static_cast<size_t>(i)]->geometry();
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. For a dial at 8
        // with width 241, right() is 248; a panel 46 wide starts at 203 and ends at 248, flush
        // with the dial. The max keeps a panel wider than its dial from starting left of it.
        panel->setGeometry(i == 0 ? std::max(dial.left(), dial.right() + 1 - w) : dial.left(), dial.top(), w, h);
        // The panels are siblings of the dials, not their children, so they have to be raised to
        // stay visible on top of them.
        panel->raise();
    }
}

void frmRealTime::applyPlacement()
{
    // With the resize preference on, the controls scale with the window;
    // otherwise they keep their design places.
    QWidget* client = centralWidget();
    const bool v2Layout = v2();
    // The base size must match what standardSize gives the window, without heightBase_ and the
    // menu bar, or the scale would not be 1 at the standard size. Version 2 without trace has a
    // base of 694 by 535 pixels, and the trace adds 165 to the height. A client 1041 pixels wide
    // then gives sx = 1.5. The floor of 0.3 keeps controls from shrinking to nothing.
    const double baseW = (v2Layout || TraceRecorderState >= 1 ? kWideWidth : kNarrowWidth) / double(kRtTwips);
    double baseH = (v2Layout || TraceRecorderState >= 1 ? kWideHeight : kNarrowHeight) / double(kRtTwips);
    if (v2Layout && TraceRecorderState >= 1) baseH += (kTraceHeight + 60) / double(kRtTwips);
    const bool scale = s_.prefs.Pref[kPrefResizeReadings] == 1;
    const double sx = scale ? std::max(0.3, client->width() / baseW) : 1;
    const double sy = scale ? std::max(0.3, client->height() / baseH) : 1;
    for (const Placed& p : placed_) {
        // The places are relative to the client area, so a widget with another parent is left
        // where its own container put it.
        if (p.widget->parentWidget() != client) continue;
        // The twips are divided as whole numbers first, exactly as in place, and scaled
        // afterwards. With a factor of 1 the result is therefore the same pixel as in place; 241
        // pixels at 1.5 become 361.
        p.widget->setGeometry(static_cast<int>(p.left / kRtTwips * sx), static_cast<int>(p.top / kRtTwips * sy),
                              static_cast<int>(p.width / kRtTwips * sx), static_cast<int>(p.height / kRtTwips * sy));
    }
    // The recording panels have no entry in placed_. They follow the dials' actual geometry, so
    // they can be placed only after the dials have been scaled.
    if (picture7_) placeRecordingControls();
}

void frmRealTime::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);

    // Each label made here is a ClickLabel, but it reacts to the mouse only if its clicked action
    // is set, as is done for the two labels of the recording panels. A negative index leaves the
    // number off the object name.
    auto label = [](QWidget* parent, const char* name, int index, const QString& text = {}) {
        auto* l = new ClickLabel(text, parent);
        l->setObjectName(index >= 0 ? QString("%1_%2").arg(name).arg(index) : QString(name));
        return l;
    };

    // Dials with their recording and memory labels.
    for (int i = 0; i < 2; ++i) {
        dials_[static_cast<size_t>(i)] = new DialGauge(client);
        dials_[static_cast<size_t>(i)]->setObjectName(QString("Picture5_%1").arg(i));
        place(dials_[static_cast<size_t>(i)], i == 0 ? 120 : 3960, 60, 3615, 3435);
    }
    label16_ = label(dials_[0], "Label16", -1, "Recording");
    label19_ = label(dials_[0], "Label19", -1, "Memory");
    for (QLabel* l : {label16_, label19_}) l->setFont(scaledFont(l->font(), 0.8));

    // Bars.
    for (int i = 0; i < 2; ++i) {
        bars_[static_cast<size_t>(i)] = new BarGauge(client);
        bars_[static_cast<size_t>(i)]->setObjectName(QString("Picture2_%1").arg(i));
        place(bars_[static_cast<size_t>(i)], i == 0 ? 120 : 3960, 3600, 3615, 920);
    }

    // Exhaust bar graph.
    exhaust_ = new ExhaustGraph(client);
    exhaust_->setObjectName("Picture1");
    place(exhaust_, 7680, 60, 2535, 4395);
    label7_ = label(client, "Label7", -1, "Exhaust Thermocouples");
    label7_->setAlignment(Qt::AlignCenter);
    place(label7_, 7680, 4500, 2535, 255);

    // The version-1 readouts: number, name, value in four rows.
    for (int i = 0; i < 8; ++i) label1_[static_cast<size_t>(i)] = label(client, "Label1", i);
    for (int i = 0; i < 4; ++i) label4_[static_cast<size_t>(i)] = label(client, "Label4", i);

    // The channel rows.
    frame3d_ = new QGroupBox("Current Sensor Readings", client);
    frame3d_->setObjectName("Frame3D1");
    place(frame3d_, 120, 4860, 10155, 2415);
    options_[0] = new QRadioButton("RPMs && Accelerometers", frame3d_);
    options_[1] = new QRadioButton("Std Analog Channels", frame3d_);
    for (int i = 0; i < 2; ++i) {
        options_[static_cast<size_t>(i)]->setObjectName(QString("Option3D1_%1").arg(i));
        options_[static_cast<size_t>(i)]->setGeometry(i == 0 ? 8 : 360, 16, i == 0 ? 340 : 200, 18);
        connect(options_[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this] { viewOption(); });
    }
    // The EZ box's sound inputs, beside the view choice.
    deviceBox_ = new QComboBox(frame3d_);
    deviceBox_->setObjectName("DeviceBox");
    deviceBox_->setGeometry(572, 12, 100, 22);
    deviceBox_->addItem(kSoundFileEntry);
    deviceBox_->hide();
    for (int i = 8; i < 44; ++i)
        if (i < 24 || i >= 28) label1_[static_cast<size_t>(i)] = label(frame3d_, "Label1", i);
    for (int i = 24; i < 28; ++i) label1_[static_cast<size_t>(i)] = label(client, "Label1", i);
    for (int i = 8; i < 24; ++i) label4_[static_cast<size_t>(i)] = label(frame3d_, "Label4", i);
    for (int i = 4; i < 8; ++i) label4_[static_cast<size_t>(i)] = label(client, "Label4", i);
    for (int r = 0; r < 16; ++r) {
        // Two columns of eight rows: number, name, value.
        const int col = r / 8, row = r % 8;
        const int x = 8 + col * 336, y = 38 + row * 15;
        label1_[static_cast<size_t>(r + 8)]->setGeometry(x, y, 22, 14);
        label1_[static_cast<size_t>(r + 8)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label1_[static_cast<size_t>(r + 28)]->setGeometry(x + 28, y, 196, 14);
        label4_[static_cast<size_t>(r + 8)]->setGeometry(x + 230, y, 96, 14);
        label4_[static_cast<size_t>(r + 8)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int i = 24; i < 28; ++i) label1_[static_cast<size_t>(i)]->hide();
    for (int i = 4; i < 8; ++i) label4_[static_cast<size_t>(i)]->hide();

    // Trace recorder.
    picture6_ = new QWidget(client);
    picture6_->setObjectName("Picture6");
    place(picture6_, 120, kTraceTop, 10215, kTraceHeight);
    // The recorder is 681 pixels wide, so each pane gets 227. traceSetup works this out again from
    // the actual width, which may have been scaled since.
    const int pw = 10215 / kRtTwips / 3;
    for (int i = 0; i < 3; ++i) {
        panes_[static_cast<size_t>(i)] = new TracePane(picture6_);
        panes_[static_cast<size_t>(i)]->setObjectName(QString("Picture3_%1").arg(i));
        panes_[static_cast<size_t>(i)]->setGeometry(i * pw, 18, pw, 118);
    }
    // Two scale labels per pane: the even index is the upper end, the odd one the lower end. They
    // lie on top of the pane, so they let mouse events through to it.
    for (int i = 0; i < 6; ++i) {
        label14_[static_cast<size_t>(i)] = label(panes_[static_cast<size_t>(i / 2)], "Label14", i);
        label14_[static_cast<size_t>(i)]->setGeometry(0, 0, 40, 14);
        label14_[static_cast<size_t>(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    for (int i = 0; i < 2; ++i) {
        label15_[static_cast<size_t>(i)] = label(picture6_, "Label15", i);
        label15_[static_cast<size_t>(i)]->setGeometry(i == 0 ? 0 : 340, 0, 330, 16);
        setFore(label15_[static_cast<size_t>(i)], i == 0 ? kTraceColor1 : kTraceColor2);
    }
    timeDivisions_ = label(picture6_, "Label15Time", -1, "Time Divisions are 5 seconds");
    timeDivisions_->setGeometry(0, 138, 220, 16);
    const char* traceButtons[3] = {"Halt", "Cont.", "Off"};
    for (int i = 0; i < 3; ++i) {
        command1_[static_cast<size_t>(i)] = new QPushButton(traceButtons[i], picture6_);
        command1_[static_cast<size_t>(i)]->setObjectName(QString("Command1_%1").arg(i));
        command1_[static_cast<size_t>(i)]->setGeometry(440 + i * 78, 137, 72, 22);
    }
    // TraceRecorderRun is 0 after Halt, 2 after Cont. and 1 when a trace is begun anew.
    // showChannel passes it on to the recorder with each value, so a click takes effect with the
    // next plotted value.
    connect(command1_[0], &QPushButton::clicked, this, [this] { TraceRecorderRun = 0; });
    connect(command1_[1], &QPushButton::clicked, this, [this] { TraceRecorderRun = 2; });
    connect(command1_[2], &QPushButton::clicked, this, [this] {
        // TraceRecorderState has four values: 0 is off, 2 is asked for, 1 is drawing, and -1 is
        // asked to go off. Clicks set only 2 or -1, and endPass turns them into 1 or 0 between
        // passes, so the panes do not change in the middle of a pass.
        TraceRecorderState = -1;
        command("trace recorder off", [this] {
            if (!v2() && !isMaximized()) standardSize();
        });
    });
    picture6_->hide();

    // Recording and memory controls (placed with the dials,
    // placeRecordingControls).
    picture7_ = new QWidget(client);
    picture7_->setObjectName("Picture7");
    memoryPanel_ = new QWidget(client);
    memoryPanel_->setObjectName("Picture7Memory");
    recordingPanels_ = {picture7_, memoryPanel_};
    for (int i = 0; i < 2; ++i) {
        QWidget* panel = recordingPanels_[static_cast<size_t>(i)];
        setFill(panel, 7);
        command3_[static_cast<size_t>(i)] = new QPushButton(i == 0 ? "F1" : "F3", panel);
        command3_[static_cast<size_t>(i)]->setObjectName(QString("Command3_%1").arg(i));
        auto* l = label(panel, "Label18", 1 - i, i == 0 ? "Pause" : "Clear Memory");
        label18_[static_cast<size_t>(1 - i)] = l;
        l->setFont(scaledFont(l->font(), 0.8));
        lights_[static_cast<size_t>(i)] = new QWidget(panel);
        lights_[static_cast<size_t>(i)]->setObjectName(i == 0 ? "Shape3" : "Shape4");
        setFill(lights_[static_cast<size_t>(i)], 0);
    }
    placeRecordingControls();
    connect(command3_[0], &QPushButton::clicked, this, [this] { recordButton(); });
    // Clicks do not talk to the logger from here. They leave a request in the shared flags, so a
    // click during a pass cannot break into an exchange with the box.
    connect(command3_[1], &QPushButton::clicked, this, [this] { s_.flags.LoggerCommandRequest = kCommandErase; });
    static_cast<ClickLabel*>(label18_[1])->clicked = [this] { recordButton(); };
    static_cast<ClickLabel*>(label18_[0])->clicked = [this] { s_.flags.LoggerCommandRequest = kCommandErase; };

    // Setup panel of the classic boxes.
    picture8_ = new QWidget(client);
    picture8_->setObjectName("Picture8");
    setFill(picture8_, 7);
    place(picture8_, 120, 0, 7455, 3495);
    auto* setupCaption = label(picture8_, "Label20", 0, "Setup Mode Checking Channel");
    setupCaption->setGeometry(20, 20, 300, 20);
    for (int i = 0; i < 2; ++i) {
        label20_[static_cast<size_t>(i)] = label(picture8_, "Label20", i + 1);
        label20_[static_cast<size_t>(i)]->setGeometry(i == 0 ? 330 : 20, i == 0 ? 20 : 60, 60, 20);
    }
    setupLight_ = new QWidget(picture8_);
    setupLight_->setObjectName("Shape6_0");
    setupLight_->setGeometry(100, 62, 24, 16);
    setFill(setupLight_, 0);
    command4_[0] = new QPushButton("Next Channel <F5>", picture8_);
    command4_[1] = new QPushButton("Exit Setup Mode <F6>", picture8_);
    for (int i = 0; i < 2; ++i) {
        command4_[static_cast<size_t>(i)]->setObjectName(QString("Command4_%1").arg(i));
        command4_[static_cast<size_t>(i)]->setGeometry(20 + i * 170, 120, 160, 26);
    }
    connect(command4_[0], &QPushButton::clicked, this, [this] { s_.flags.LoggerCommandRequest = kCommandNextChannel; });
    connect(command4_[1], &QPushButton::clicked, this, [this] { s_.flags.LoggerCommandRequest = kCommandLeaveSetup; });
    picture8_->hide();

    // Status line, dyno limit message, close frame, focus buttons.
    label6_ = label(client, "Label6", 0, "Checking Com Port");
    place(label6_, 0, 4560, 7680, 255);
    label17_ = label(client, "Label17", -1);
    label17_->setWordWrap(true);
    label17_->setAlignment(Qt::AlignCenter);
    QFont big = scaledFont(label17_->font(), 1.6);
    big.setBold(true);
    label17_->setFont(big);
    place(label17_, 120, 4920, 10095, 1095);
    label17_->hide();
    frame1_ = new QGroupBox("Click Button To Close This Screen", client);
    frame1_->setObjectName("Frame1");
    place(frame1_, 120, 240, 10095, 2415);
    auto* command5 = new QPushButton("Click Here to Close the Current Readings Screen (test has completed)", frame1_);
    command5->setObjectName("Command5");
    command5->setGeometry(20, 30, 620, 40);
    connect(command5, &QPushButton::clicked, this, [this] { closeCommand(); });
    auto* label21 = label(frame1_, "Label21", -1,
                          "This 'Click Here..'  option shown because ' Use Windows 7 'Bug Fix' ' is turned ON in "
                          "Preferences menu");
    label21->setWordWrap(true);
    label21->setGeometry(20, 90, 620, 40);
    for (int i = 0; i < 2; ++i) {
        command2_[static_cast<size_t>(i)] = new QPushButton(client);
        command2_[static_cast<size_t>(i)]->setObjectName(QString("Command2_%1").arg(i));
        // -400 / 15 is -26 in whole numbers, so the buttons stand at -46 and end at -26, entirely
        // left of the client area.
        command2_[static_cast<size_t>(i)]->setGeometry(-400 / kRtTwips - 20, 0, 20, 20);
        connect(command2_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this] { requestClose(); });
        command2_[static_cast<size_t>(i)]->hide();   // Esc closes through keyPressEvent
    }
}

// A linear search by object name that gives null for an unknown name. Callers in this class use
// the result at once, so renaming an entry in buildMenus means changing its name at each call as
// well.
QAction* frmRealTime::menuItem(const std::string& name) const
{
    for (const auto& [n, a] : actions_)
        if (n == name) return a;
    return nullptr;
}

void frmRealTime::buildMenus()
{
    // With no menu the entry goes straight onto the menu bar. Each action is also filed under its
    // name for menuItem, and it is returned so that the caller can disable it or make it
    // checkable.
    auto add = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> action,
                      const QKeySequence& key = {}) {
        QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        if (action) connect(a, &QAction::triggered, this, [action] { action(); });
        actions_.emplace_back(name, a);
        return a;
    };
    add(nullptr, "mnuClose", "Close (back / escape)     ", [this] { closeCommand(); });

    QMenu* options = menuBar()->addMenu("Options");
    options->setObjectName("mnuOptions");
    add(options, "mnuUpdateRate", "Screen Updates/Second", [this] { command("update rate", [this] { updateRateDialog(); }); });
    // calculatorAvailable is called only after both handlers are known to be set, because calling
    // an empty std::function throws. Without a calculator window the three gauge entries stay
    // visible but disabled.
    const bool gaugeSettings = windows_.showCalculator && windows_.calculatorAvailable &&
                               windows_.calculatorAvailable(kCalcGaugeSettings);
    add(options, "mnuGaugeSettings", "Gauge Settings", [this] { openGaugeSettings(0, 0); })->setEnabled(gaugeSettings);
    add(options, "mnuBarGaugeSettings", "Bar Gauge Settings", [this] { openGaugeSettings(2, 0); })
        ->setEnabled(gaugeSettings);
    add(options, "mnuExhaustScale", "Exhaust Temp Scale", [this] { command("exhaust scale", [this] { exhaustScaleDialog(); }); });
    QMenu* warnings = options->addMenu("Color Warning Settings");
    warnings->setObjectName("mnuColorWarnings");
    const bool warningSettings = windows_.showCalculator && windows_.calculatorAvailable &&
                                 windows_.calculatorAvailable(kCalcColorWarnings);
    add(warnings, "mnuAdjustWarnings", "Adjust Color Warning Settings", [this] {
        command("color warning settings", [this] { asChild([this] { windows_.showCalculator(kCalcColorWarnings); }); });
    })->setEnabled(warningSettings);
    add(warnings, "mnuWarningsOff", "Turn All Color Warnings OFF",
        [this] { command("color warnings off", [this] { warningsOffCommand(); }); });
    QMenu* filtering = options->addMenu("Analog Filtering");
    filtering->setObjectName("mnuFiltering");
    const char* filterNames[4] = {"None", "Light Filtering", "Medium Filtering", "Heavy Filtering"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = add(filtering, ("mnuFilter" + std::to_string(i)).c_str(), filterNames[i],
                         [this, i] { s_.config.AnalogFiltering = i; });
        a->setCheckable(true);
    }
    connect(options, &QMenu::aboutToShow, this, [this] {
        // The check marks are worked out whenever the menu opens, since opening a settings file
        // can change the filter without a click here. A stored value outside 1 to 3, such as 7, is
        // shown as None, but the stored value itself is not altered.
        const int f = s_.config.AnalogFiltering >= 1 && s_.config.AnalogFiltering <= 3 ? s_.config.AnalogFiltering : 0;
        for (int i = 0; i < 4; ++i) menuItem("mnuFilter" + std::to_string(i))->setChecked(i == f);
    });
    add(options, "mnuShowDemo", "Show Demo", [this] { s_.comms.ShowDemoReadings = 1; });
    add(options, "mnuSaveSettings", "Save Settings", [this] { command("save settings", [this] { SaveSettings(0); }); });
    add(options, "mnuOpenSettings", "Open Settings", [this] { command("open settings", [this] { SaveSettings(1); }); });

    add(nullptr, "mnuWeather", "Weather", [this] { command("weather", [this] { weatherRequest(); }); })
        ->setEnabled(bool(windows_.showWeather));

    QMenu* trace = menuBar()->addMenu("Trace Recorder");
    trace->setObjectName("mnuTrace");
    connect(trace, &QMenu::aboutToShow, this, [this] {
        if (s_.config.TraceSeconds < 5) s_.config.TraceSeconds = 5;
    });
    add(trace, "mnuTraceData", "Trace Recorder Data", [this] { openGaugeSettings(0, 4); })->setEnabled(gaugeSettings);
    add(trace, "mnuTraceSpeed", "Trace Recorder Speed", [this] { command("trace speed", [this] { traceSpeedDialog(); }); });
    add(trace, "mnuShowTrace", "Show Trace Recorder", [this] { command("show trace", [this] { showTraceRecorder(); }); });

    commandMenu_ = menuBar()->addMenu("Zephlog Commands");
    commandMenu_->setObjectName("mnuZephlog");
    add(commandMenu_, "mnuStartRecording", "Start Recording <F1>", [this] { startRecording(); }, Qt::Key_F1);
    add(commandMenu_, "mnuStopRecording", "Stop Recording <F2>",
        [this] { s_.flags.LoggerCommandRequest = kCommandStop; }, Qt::Key_F2);
    add(commandMenu_, "mnuEraseMemory", "Erase Memory <F3>", [this] { s_.flags.LoggerCommandRequest = kCommandErase; },
        Qt::Key_F3);
    add(commandMenu_, "mnuSetupMode", "Setup Mode (check signals) <F4>",
        [this] { s_.flags.LoggerCommandRequest = kCommandSetup; }, Qt::Key_F4);
    add(commandMenu_, "mnuNextChannel", "Next Setup Channel", [this] {
        // The shortcut is ignored unless the setup panel is up, so F5 pressed during normal
        // readings leaves no request behind that would overwrite another one.
        if (setupVisible()) s_.flags.LoggerCommandRequest = kCommandNextChannel;
    }, Qt::Key_F5);
    add(commandMenu_, "mnuExitSetup", "Exit Setup", [this] {
        if (setupVisible()) s_.flags.LoggerCommandRequest = kCommandLeaveSetup;
    }, Qt::Key_F6);
    add(commandMenu_, "mnuAltStart", "Alternate Start Recording Key", [this] { startRecording(); }, Qt::Key_F7);

    add(nullptr, "mnuHelp", "Help", [this] {
        command("help", [this] {
            if (!windows_.showHelp) return;
            s_.ui.HelpTopic = kHelpReadings;
            s_.ui.HelpPage = 0;
            asChild([this] { windows_.showHelp(kHelpReadings); });
        });
    })->setEnabled(bool(windows_.showHelp));
}

void frmRealTime::openGaugeSettings(int barBase, int traceBase)
{
    // The menus pass (0, 0) for the dials, (2, 0) for the bars and (0, 4) for the trace recorder.
    // The order is fixed: first the question about a running take, then the two bases, then the
    // stop, and last the panel. When the step's work is done, command calls restartAfterPanel,
    // which starts the readings again.
    command("gauge settings", [this, barBase, traceBase] {
        // The panel's settings take effect when the readings start again,
        // and a new start begins with an empty recording: while a take
        // runs, the user chooses between the take and the settings.
        if (pcTakeRecording() && s_.flags.StopReadings == 0) {
            // Starts as No, so the take goes on unless the user answers Yes explicitly.
            MsgAnswer a = MsgAnswer::No;
            asChild([&] {
                a = services_.dialogs.message(
                    "Data is being recorded.  New gauge settings take effect when the Current Readings start "
                    "again, and that ends the recording.\r\rAnswer Yes to stop recording and change the settings.  "
                    "The recorded data is kept, as when you click Stop Recording <F2>, and the Current Readings "
                    "screen closes.  The new settings are used the next time you open it.\r\rAnswer No to keep "
                    "recording.  You can change the settings when the recording has stopped.",
                    MsgButtons::YesNo, MsgIcon::Question, "Stop Recording?", 1);
            });
            if (a != MsgAnswer::Yes) return;
        }
        s_.ui.BarGaugeBase = barBase;
        s_.ui.TraceGaugeBase = traceBase;
        stopForPanel();
        asChild([this] { windows_.showCalculator(kCalcGaugeSettings); });
    });
}

// Each menu action that shows a dialog or rearranges the window comes through here as a step owned
// by the window, so requestClose can wait for it. The restart check afterwards costs nothing for
// ordinary commands, because it returns at once unless RestartReadings is 1.
void frmRealTime::command(const char* name, std::function<void()> work)
{
    s_.steps.run(name, this, [this, work = std::move(work)] {
        work();
        // A panel the command showed may have asked for the readings to
        // start again (the gauge settings do).
        restartAfterPanel();
    });
}

template <class F> void frmRealTime::asChild(F&& f)
{
    // A dialog of this window takes the focus: the window must not take
    // that for the user leaving it.
    const int was = s_.ui.ChildFormOpen;
    s_.ui.ChildFormOpen = 1;
    ++childDepth_;
    own_.opening([&] { f(); });
    --childDepth_;
    s_.ui.ChildFormOpen = was;
}

bool frmRealTime::v2() const { return s_.dat.DatIsV2 >= 1; }

// isHidden tells whether the panel itself was hidden, whereas isVisible would also be false while
// the whole window is not on the screen.
bool frmRealTime::setupVisible() const { return !picture8_->isHidden(); }

// ---- load and layout ---------------------------------------------------------------------------

void frmRealTime::loadStep()
{
    ConfigState& c = s_.config;
    if (s_.prefs.Pref[kPrefWindows7Fix] != 1) frame1_->hide();
    // Every click of the recording controls from now on is this window's:
    // none is left over from an earlier one, nor the take of an earlier
    // window of a logger that the PC records (its start begins a new one;
    // a classic box's own recording state is the box's).
    s_.flags.StartRecordingRequest = 0;
    s_.flags.LoggerCommandRequest = 0;
    if (s_.dat.LoggerFamily != 0) s_.comms.RecordingStarted = 0;
    // A stop asked before the window was built skips the whole arrangement, including loadDone_ =
    // 1. That is why ShowCurrentReadings clears the flag before it calls the constructor.
    if (s_.flags.StopReadings == 1) return;
    // A slot without a channel gets its own number plus one and a range of 0 to 6000, so slot 2
    // shows channel 3. Slots that already have a channel keep their settings.
    for (int slot = 0; slot < 4; ++slot)
        if (c.GaugeChannel[static_cast<size_t>(slot)] < 1) {
            c.GaugeChannel[static_cast<size_t>(slot)] = slot + 1;
            c.GaugeHigh[static_cast<size_t>(slot)] = 6000;
            c.GaugeLow[static_cast<size_t>(slot)] = 0;
        }
    s_.comms.ShowDemoReadings = 0;
    // Holds off resizeEvent and changeEvent until the end of this method. The resize in
    // standardSize would otherwise arrange a window that is only half set up.
    loadDone_ = 0;
    s_.live.PortReassignAsked = 0;
    TraceRecorderRun = 1;
    const int weatherSource = WholeNumber(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, 1)], 0);
    if (weatherSource == 0 || weatherSource == 3) menuItem("mnuWeather")->setVisible(false);
    for (int i = 4; i < 8; ++i) label1_[static_cast<size_t>(i)]->clear();
    // Recording controls.
    const bool present = Val(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, 4)]) == 1 || v2();
    // Extra height in twips on top of the design height. standardSize adds it and arrangeVersion1
    // subtracts it again, so both have to read the same field.
    heightBase_ = s_.edition.WinHeightAdjust + (present ? kRecordingMenusHeight : 0);
    menuItem("mnuStartRecording")->setVisible(present);
    menuItem("mnuStopRecording")->setVisible(present);
    // The version 1 controls (erase entry, recording and memory labels, memory panel) need a box
    // with recording that is not version 2. Version 2 keeps only the F1 panel and its two menu
    // entries.
    const bool v1Controls = present && !v2();
    menuItem("mnuEraseMemory")->setVisible(v1Controls);
    label16_->setVisible(v1Controls);
    label19_->setVisible(v1Controls);
    picture7_->setVisible(present);
    memoryPanel_->setVisible(v1Controls);
    placeRecordingControls();
    if (v2()) {
        menuItem("mnuSetupMode")->setVisible(false);
        label18_[1]->setText("Start");
    }
    menuItem("mnuNextChannel")->setVisible(false);
    menuItem("mnuExitSetup")->setVisible(false);
    commandMenu_->menuAction()->setVisible(present);
    exhaust_->setVisible(v2());
    label7_->setVisible(v2());
    frame3d_->setVisible(v2());
    deviceBox_->setVisible(v2() && s_.dat.LoggerFamily == 2);
    for (int i = 0; i < 4; ++i) label1_[static_cast<size_t>(i)]->setText(QString::number(i + 1));
    for (int i = 1; i <= 16; ++i) {
        label1_[static_cast<size_t>(i + 7)]->setText(QString::number(i));
        label4_[static_cast<size_t>(i + 7)]->clear();
        label1_[static_cast<size_t>(i + 27)]->clear();
    }
    standardSize();
    if (!v2()) arrangeVersion1();
    loadDone_ = 1;
}

void frmRealTime::standardSize()
{
    if (isMaximized()) return;
    const bool wide = v2() || TraceRecorderState >= 1;
    // For version 2 with a heightBase_ of 280 this gives (280 + 8025) / 15 = 553 pixels plus the
    // menu bar. The trace recorder adds 2475 twips, which makes 718. A maximized window is left
    // alone, since resizing it would fight the window manager's size.
    int h = heightBase_ + (wide ? kWideHeight : kNarrowHeight);
    if (v2() && TraceRecorderState >= 1) h += kTraceHeight + 60;
    const int menuHeight = menuBar()->sizeHint().height();
    resize((wide ? kWideWidth : kNarrowWidth) / kRtTwips, h / kRtTwips + menuHeight);
}

void frmRealTime::arrangeVersion1()
{
    // All sums here are in twips, so a maximized window's pixel height is converted first. In the
    // normal state heightBase_ cancels out: H - base is 5535, the status line stands at 4655 and
    // the readout rows at 3695 and 4175.
    const int H = isMaximized() ? height() * kRtTwips : heightBase_ + kNarrowHeight;
    const int base = heightBase_;
    place(label6_, 0, H - 880 - base, 7680, 255);
    for (int r = 0; r < 4; ++r) {
        // Even rows go on the upper line and odd rows on the lower one, with the first two on the
        // left. Readouts 1 and 2 therefore stand above each other on the left, and 3 and 4 on the
        // right.
        const int top = H - base - (r % 2 == 0 ? 1840 : 1360);
        const int left = r < 2 ? 120 : 3960;
        place(label1_[static_cast<size_t>(r)], left, top, 300, 300);
        place(label1_[static_cast<size_t>(r + 4)], left + 360, top, 2100, 300);
        place(label4_[static_cast<size_t>(r)], left + 2520, top, 1200, 300);
    }
    const bool max = isMaximized();
    // In the normal state this is 5535 - 2105 = 3430, and the width is 1.05 times that, 3601. The
    // second dial then starts at 120 + 3601 + 240 = 3961, level with the right column of readouts.
    // Maximized dials are made square and reduced to 85 percent.
    int dialH = H - 2105 - base;
    int dialW = static_cast<int>(dialH * 1.05);
    if (max) {
        dialH = static_cast<int>(dialH * 0.85);
        dialW = dialH;
    }
    const int left1 = max ? 40 : 120;
    place(dials_[0], left1, 60, dialW, dialH);
    place(dials_[1], left1 + dialW + (max ? 40 : 240), 60, dialW, dialH);
    applyPlacement();
    placeRecordingControls();
}

void frmRealTime::RefreshReadingsWindow()
{
    // The small USB box without a USB weather box shows its analog view (the
    // USB weather box is not part of the program yet).
    if (s_.dat.LoggerSubModel == 1) s_.live.ReadingsViewAnalog = 1;
    DrawAllGauges();
    // A reference, so a rate outside 1 to 10 is corrected in the settings themselves and not just
    // on the menu. A stored 0 becomes 10.
    int& rate = s_.config.ScreenUpdatesPerSec;
    if (rate < 1 || rate > 10) rate = 10;
    menuItem("mnuUpdateRate")->setText(rtText("Update Rate (currently " + Str(static_cast<long long>(rate)) + " per sec)"));
    // The buttons have to be set before ArrangeReadingsPanels, which reads the view back from
    // them. setChecked does not send clicked, so this does not start viewOption.
    options_[1]->setChecked(s_.live.ReadingsViewAnalog == 1);
    options_[0]->setChecked(s_.live.ReadingsViewAnalog != 1);
    ArrangeReadingsPanels();
}

void frmRealTime::ArrangeReadingsPanels()
{
    // The radio buttons decide here and the flag follows them. A caller that changes
    // ReadingsViewAnalog and wants it to last must set the buttons first, as RefreshReadingsWindow
    // does.
    s_.live.ReadingsViewAnalog = options_[0]->isChecked() ? 0 : 1;
    bool readoutsHidden;
    if (v2()) {
        readoutsHidden = true;
        menuItem("mnuShowDemo")->setVisible(true);
        if (s_.dat.LoggerFamily == 2) label6_->hide();
        if (s_.dat.LoggerFamily > 0) s_.config.DigitalOutSettings[0] = "0";
    } else {
        readoutsHidden = false;
        menuItem("mnuShowDemo")->setVisible(false);
        s_.config.DigitalOutSettings[0] = "0";
    }
    for (int i = 0; i < 8; ++i) label1_[static_cast<size_t>(i)]->setVisible(!readoutsHidden);
    for (int i = 0; i < 4; ++i) label4_[static_cast<size_t>(i)]->setVisible(!readoutsHidden);
    // The bars belong to version 2, and they stay hidden while the dyno limit message covers the
    // window. Without the second test, a change of view would bring them back over the message.
    for (BarGauge* b : bars_) b->setVisible(readoutsHidden && !dynoLimitShown_);
    menuItem("mnuBarGaugeSettings")->setVisible(readoutsHidden);
    menuItem("mnuExhaustScale")->setVisible(readoutsHidden);
    // These are placeholders until the first layout supplies the real captions and ranges. layout
    // clears barsAtDesign_ before it calls this method, otherwise its captions would be
    // overwritten here.
    if (v2() && barsAtDesign_) {
        bars_[0]->lowText = "0";
        bars_[0]->highText = "10";
        bars_[1]->lowText = "0";
        bars_[1]->highText = "100";
        bars_[0]->caption = "Fuel Pres";
        bars_[1]->caption = "Oil Pres";
    }
    // The exhaust bars are emptied before the channels are mapped to cylinders again. A cylinder
    // counts as used only once showChannel has delivered a value for it, so no old bar remains
    // after the mapping changes.
    exhaust_->values.fill(0);
    exhaust_->used.fill(false);
    exhaust_->colors.fill(10);
    if (v2()) MapExhaustThermocouples(s_);
    exhaust_->scale = MakeExhaustScale(s_.config.ExhaustBarScale[0], s_.config.ExhaustBarScale[1]);
    exhaust_->update();
    for (int i = 8; i < 24; ++i) {
        setColors(label4_[static_cast<size_t>(i)], 0, 15);
        label4_[static_cast<size_t>(i)]->clear();
    }
    for (BarGauge* b : bars_) b->update();
}

void frmRealTime::DrawAllGauges()
{
    for (int slot = 0; slot < kShownSlots; ++slot) drawGauge(slot);
}

// The scale is rebuilt for each slot, but only the dials are redrawn from here; the bars and the
// trace use their scales when the next value arrives. The needle is switched off because its end
// point was worked out with the old scale, and showChannel turns it on again with the next value.
void frmRealTime::drawGauge(int slot)
{
    if (s_.flags.StopReadings == 1) return;
    ConfigState& c = s_.config;
    scales_[static_cast<size_t>(slot)] =
        MakeGaugeScale(slot, c.GaugeLow[static_cast<size_t>(slot)], c.GaugeHigh[static_cast<size_t>(slot)]);
    if (slot < kDialSlots) {
        DialGauge* d = dials_[static_cast<size_t>(slot)];
        d->look().needle = false;
        d->look().needleWidth = needleWidth_;
        d->setScale(scales_[static_cast<size_t>(slot)]);
    }
}

void frmRealTime::layout(const LiveLayout& l)
{
    // Remembered first, because the caption lookups below and the value lookups in showChannel
    // depend on it. Until haveLayout_ is true, showChannel writes into no value label.
    view_ = {l.v2, l.family, l.subModel, l.analogView};
    haveLayout_ = true;
    label17_->hide();
    dynoLimitShown_ = false;
    // View options.
    const bool usb = l.v2 && (l.family == 3 || l.family == 4);
    // Version 1 has no choice of view, so its buttons need no change; their frame is hidden
    // further down.
    if (!l.v2) {
    } else if (l.family == 1 || l.family == 2) {
        for (QRadioButton* o : options_) o->hide();
        s_.live.ReadingsViewAnalog = 0;
    } else {
        for (QRadioButton* o : options_) o->show();
        options_[0]->setText(usb ? "RPMs, Internal TCs, Accelerometers, more" : "RPMs, Accelerometers, more");
        options_[0]->setGeometry(8, 16, 340, 18);
        if (usb) {
            for (int i = 8; i < 24; ++i) label1_[static_cast<size_t>(i)]->clear();
            for (int i = 28; i < 44; ++i) label1_[static_cast<size_t>(i)]->clear();
            // This submodel has the analog view alone, so the choice disappears and the view is
            // fixed.
            if (l.subModel == 1) {
                for (QRadioButton* o : options_) o->hide();
                s_.live.ReadingsViewAnalog = 1;
            }
        }
    }
    if (l.v2)
        for (int i = 28; i < 44; ++i) label1_[static_cast<size_t>(i)]->clear();
    if (l.v2 && !usb)
        for (int i = 0; i < 16; ++i) label1_[static_cast<size_t>(i + 8)]->setText(QString::number(i + 1));
    // Engine RPM caption.
    if (const auto at = EngineRpmCaptionLabel(view_))
        label1_[static_cast<size_t>(*at)]->setText(rtText(l.engineRpmCalculated ? "Eng RPM (calculated)" : l.engineRpmCaption));
    // Gauge captions.
    auto nameOf = [this](int slot) {
        // The channel number comes from the settings and may be unset or out of range, so it is
        // checked before it is used as an index. Such a slot gets an empty caption.
        const int ch = s_.config.GaugeChannel[static_cast<size_t>(slot)];
        return ch >= 1 && ch <= kLiveChannels ? s_.live.LiveChannelNames[static_cast<size_t>(ch)] : std::string();
    };
    for (int g = 0; g < 2; ++g) {
        dials_[static_cast<size_t>(g)]->look().caption = nameOf(g);
        dials_[static_cast<size_t>(g)]->update();
    }
    if (l.v2) {
        // Must be cleared before ArrangeReadingsPanels runs at the end of this method, or the
        // placeholder captions would replace the ones set here.
        barsAtDesign_ = false;
        for (int b = 0; b < 2; ++b) {
            BarGauge* bar = bars_[static_cast<size_t>(b)];
            bar->caption = nameOf(kFirstBarSlot + b);
            bar->lowText = Trim(Str(s_.config.GaugeLow[static_cast<size_t>(kFirstBarSlot + b)]));
            bar->highText = Trim(Str(s_.config.GaugeHigh[static_cast<size_t>(kFirstBarSlot + b)]));
            bar->update();
        }
    }
    // Channel captions.
    for (const LiveLayoutChannel& ch : l.channels) {
        // A channel in use gets its caption if the view has a place for it. On family 3, a channel
        // without a place clears the label at its number minus 2 instead, provided that index
        // exists. An unused channel is marked "n/a", again only where the view has a place for it.
        if (ch.inUse) {
            if (const auto at = CaptionLabel(view_, ch.channel)) label1_[static_cast<size_t>(*at)]->setText(rtText(ch.caption));
            else if (view_.family == 3 && ch.channel - 2 >= 0 && ch.channel - 2 < kReadingsCaptions)
                label1_[static_cast<size_t>(ch.channel - 2)]->clear();
        } else if (const auto at = UnusedCaptionLabel(view_, ch.channel)) {
            label1_[static_cast<size_t>(*at)]->setText("n/a");
        }
    }
    // By the index map these are the captions of rows 4, 15 and 16, counted from 1.
    if (usb && !l.analogView)
        for (int i : {31, 42, 43}) label1_[static_cast<size_t>(i)]->setText("n/a");
    if (l.weatherSensors) {
        // Comes after the "n/a" marks so that the weather names win in rows 15 and 16. The
        // matching values go into label4_[22] and label4_[23] through showWeatherFigures.
        label1_[42]->setText("Corr Factor");
        label1_[43]->setText("Dry Dens Alt");
    }
    for (int i = 0; i < kReadingsValues; ++i)
        if (i >= 8) setColors(label4_[static_cast<size_t>(i)], 0, 15);
    // Panels a dyno limit may have hidden.
    for (DialGauge* d : dials_) d->show();
    exhaust_->setVisible(l.v2);
    label7_->setVisible(l.v2);
    frame3d_->setVisible(l.v2);
    // Runs after dynoLimitShown_ has been cleared, so that the bars return along with the dials.
    // traceSetup comes last because it sizes the window and scales the places set so far.
    ArrangeReadingsPanels();
    traceSetup();
}

void frmRealTime::traceSetup()
{
    // A state below 1 covers both off and asked to go off. The window then shrinks back to its
    // standard size and the places are scaled anew.
    if (TraceRecorderState < 1) {
        for (QPushButton* b : command1_) b->hide();
        picture6_->hide();
        standardSize();
        applyPlacement();
        return;
    }
    const ConfigState& c = s_.config;
    // On version 1 the recorder takes the room where version 2 has its channel rows; on version 2
    // it goes below those rows.
    if (!v2()) place(picture6_, 120, 4920, 10215, kTraceHeight);
    else place(picture6_, 120, kTraceTop, 10215, kTraceHeight);
    standardSize();
    applyPlacement();
    picture6_->show();
    for (QPushButton* b : command1_) b->show();
    // TraceSeconds is the time one pane covers, never less than 5 here, so the three panes
    // together show at least 15 seconds.
    trace_.start(std::max(5, c.TraceSeconds), services_.clock.secondsSinceMidnight());
    const int pw = picture6_->width() / 3;
    for (int i = 0; i < 3; ++i) {
        panes_[static_cast<size_t>(i)]->setGeometry(i * pw, 18, pw, picture6_->height() - 44);
        panes_[static_cast<size_t>(i)]->clear(trace_.seconds());
        // The scale labels show the range of the first pen. The second pen has its own range,
        // which can be read in its caption.
        label14_[static_cast<size_t>(2 * i)]->setText(rtText(Trim(Str(c.GaugeHigh[kFirstTraceSlot]))));
        label14_[static_cast<size_t>(2 * i + 1)]->setText(rtText(Trim(Str(c.GaugeLow[kFirstTraceSlot]))));
    }
    tracePlaceLeftLabels();
    for (int t = 0; t < 2; ++t) {
        const int slot = kFirstTraceSlot + t;
        const int ch = c.GaugeChannel[static_cast<size_t>(slot)];
        const std::string name = ch >= 1 && ch <= kLiveChannels ? s_.live.LiveChannelNames[static_cast<size_t>(ch)] : "";
        label15_[static_cast<size_t>(t)]->setText(rtText(name + " " + Str(c.GaugeLow[static_cast<size_t>(slot)]) + " to" +
                                                         Str(c.GaugeHigh[static_cast<size_t>(slot)])));
    }
}

// The panes take turns instead of scrolling: trace_.place(i) says which third of the width pane i
// stands in now. With panes 227 pixels wide, place 2 puts a pane at 454. The scale labels appear
// only on the pane that is leftmost at the moment.
void frmRealTime::tracePlaceLeftLabels()
{
    const int pw = picture6_->width() / 3;
    for (int i = 0; i < 3; ++i) {
        TracePane* pane = panes_[static_cast<size_t>(i)];
        pane->move(trace_.place(i) * pw, pane->y());
        const bool left = trace_.place(i) == 0;
        QLabel* top = label14_[static_cast<size_t>(2 * i)];
        QLabel* bottom = label14_[static_cast<size_t>(2 * i + 1)];
        top->move(2, 2);
        bottom->move(2, pane->height() - 16);
        top->setVisible(left);
        bottom->setVisible(left);
        top->raise();
        bottom->raise();
    }
}

// ---- passes ---------------------------------------------------------------------------------------

void frmRealTime::beginPass(double now) { (void)now; }

// One value may go to several places: its row, an exhaust bar, the dials, the bars, the trace pens
// and the digital outputs. Each part compares the channel number for itself, so a channel without
// a row label can still drive a gauge.
void frmRealTime::showChannel(int ch, double value, const std::string& text)
{
    const ConfigState& c = s_.config;
    const auto valueAt = haveLayout_ ? ValueLabel(view_, ch) : std::nullopt;
    QLabel* valueLabel = valueAt ? label4_[static_cast<size_t>(*valueAt)] : nullptr;
    if (valueLabel) valueLabel->setText(rtText(text));
    // -1 stands for no warning, either because no limits are set or because the value lies within
    // them. With limits set, the label's ground is written each time, so it goes back to white
    // when the value recovers.
    int warning = -1;
    const bool warnings = ch >= 1 && ch <= kWarningChannels &&
                          WarningsSet(c.WarningLow[static_cast<size_t>(ch)], c.WarningHigh[static_cast<size_t>(ch)]);
    if (warnings) {
        warning = WarningColor(value, c.WarningLow[static_cast<size_t>(ch)], c.WarningHigh[static_cast<size_t>(ch)]);
        if (valueLabel) setBack(valueLabel, warning < 0 ? kColorWhite : warning);
    }
    // Exhaust bars.
    if (ch >= 1 && ch <= kExhaustMapChannels) {
        const int cyl = s_.live.ExhaustChannelCylinder[static_cast<size_t>(ch)];
        // The map gives a bar index from 0 to 9; anything else means that the channel feeds no
        // exhaust bar.
        if (cyl >= 0 && cyl < 10) {
            exhaust_->values[static_cast<size_t>(cyl)] = value;
            exhaust_->used[static_cast<size_t>(cyl)] = true;
            if (warnings) exhaust_->colors[static_cast<size_t>(cyl)] = warning < 0 ? kColorLightGreen : warning;
            exhaust_->update();
        }
    }
    // Dials.
    for (int g = 0; g < kDialSlots; ++g) {
        // There is no break, because one channel may be chosen for both dials. Its value label
        // then ends up in the second dial's color, and a bar on the same channel sets the color
        // once more.
        if (c.GaugeChannel[static_cast<size_t>(g)] != ch) continue;
        if (valueLabel) setFore(valueLabel, g == 0 ? kColorLightBlue : kColorGreen);
        DialLook& look = dials_[static_cast<size_t>(g)]->look();
        // A warning shows as a thick ring in the warning color. The ring is set with each value,
        // so it returns to thin black as soon as the value is back within its limits.
        look.ringWidth = warning >= 0 ? 10 : 3;
        look.ringColor = warning >= 0 ? warning : kColorBlack;
        look.needle = true;
        look.needleWidth = needleWidth_;
        look.end = DialNeedle(scales_[static_cast<size_t>(g)], value);
        dials_[static_cast<size_t>(g)]->update();
    }
    // Bars (the demonstration readings drive them themselves).
    if (s_.comms.DemoReadingsActive != 1)
        for (int g = kFirstBarSlot; g < kFirstBarSlot + 2; ++g) {
            if (c.GaugeChannel[static_cast<size_t>(g)] != ch) continue;
            if (valueLabel) setFore(valueLabel, g == kFirstBarSlot ? kColorLightBlue : kColorGreen);
            BarGauge* bar = bars_[static_cast<size_t>(g - kFirstBarSlot)];
            bar->number = text;
            bar->fillColor = warning >= 0 ? warning : kColorCyan;
            bar->fraction = BarFraction(scales_[static_cast<size_t>(g)], value);
            bar->update();
        }
    // Trace recorder.
    if (TraceRecorderState == 1)
        for (int t = 0; t < 2; ++t) {
            const int slot = kFirstTraceSlot + t;
            if (c.GaugeChannel[static_cast<size_t>(slot)] != ch) continue;
            const double fraction = BarFraction(scales_[static_cast<size_t>(slot)], value);
            const TraceRecorder::Plot plot = trace_.plot(t, fraction, services_.clock.secondsSinceMidnight(), TraceRecorderRun);
            if (plot.stroke)
                panes_[static_cast<size_t>(plot.stroke->pane)]->stroke(*plot.stroke, t == 0 ? kTraceColor1 : kTraceColor2);
            // The stroke has already been drawn on its own pane. Only then is the pane that takes
            // over wiped, and the panes change places so that the newest stands where the recorder
            // wants it.
            if (plot.switched) {
                panes_[static_cast<size_t>(trace_.currentPane())]->clear(trace_.seconds());
                tracePlaceLeftLabels();
            }
        }
    if (outputs_) outputs_->showChannel(ch, value);
}

bool frmRealTime::endPass(double now)
{
    (void)now;
    trace_.endPass();
    // A true result reports that the recorder was just switched on or off. The panes themselves
    // are shown or hidden in traceSetup, at the end of layout. The state is changed first, so each
    // request is reported once.
    if (TraceRecorderState == -1) {
        TraceRecorderState = 0;
        return true;
    }
    if (TraceRecorderState == 2) {
        TraceRecorderState = 1;
        return true;
    }
    return false;
}

void frmRealTime::demoPass(double rpm)
{
    // At 3000 rpm the widths are 1500 and 1400 twips out of 3000, or fractions of 0.5 and 0.467.
    // With the ranges 0 to 10 and 0 to 100 the numbers read 5.0 and 46.7. The clamp holds the
    // first bar full from 18000 rpm and the second from 11000.
    const std::array<double, 2> widths = {1200 + rpm * 0.1, 800 + rpm * 0.2};
    for (int b = 0; b < 2; ++b) {
        BarGauge* bar = bars_[static_cast<size_t>(b)];
        const double fraction = std::clamp(widths[static_cast<size_t>(b)] / kDemoFrame, 0.0, 1.0);
        bar->fraction = fraction;
        const double low = Val(bar->lowText), high = Val(bar->highText);
        bar->number = Format(low + fraction * (high - low), "####.0");
        bar->caption = b == 0 ? "Fuel Pres" : "Oil Pres";
        bar->fillColor = kColorCyan;
        bar->update();
    }
}

void frmRealTime::setStatus(const std::string& text)
{
    // The text is kept even while the pause notice covers it, and showPause puts the latest one
    // back when the pause ends.
    status_ = text;
    if (!pausedShown_) label6_->setText(rtText(text));
}

void frmRealTime::showPause()
{
    // The readings' loop waits for a device loop started inside its wait
    // (one thread: it goes on when that one returns); the readings stand
    // still meanwhile, and the status line says so.
    // The engine holds itself (and this window) inside the window's loop;
    // a hold of any other owner above them is another window's loop.
    const void* engine = &TheLiveEngine(s_);
    const auto above = s_.steps.heldAbove(this);
    const bool paused = engineRunning_ && std::any_of(above.begin(), above.end(), [&](const void* o) {
                            return o != engine && o != static_cast<const void*>(this);
                        });
    // The watch timer asks four times a second, so the label is written only when the state
    // changes.
    if (paused == pausedShown_) return;
    pausedShown_ = paused;
    label6_->setText(rtText(paused ? kReadingsPaused : status_));
}

void frmRealTime::showWindow()
{
    if (!isVisible()) show();
}

void frmRealTime::showWeatherFigures(const std::string& factor, const std::string& dryDensityAltitude)
{
    // These are the value labels of rows 15 and 16, beside the captions that layout names "Corr
    // Factor" and "Dry Dens Alt".
    label4_[22]->setText(rtText(factor));
    label4_[23]->setText(rtText(dryDensityAltitude));
}

void frmRealTime::showRecording(const RecordingView& v)
{
    // Shown from the start of the logger's link on, for every logger.
    label16_->setText(rtText(v.label));
    label16_->show();
    // An empty text means no change: the label and the key caption keep what they showed before.
    if (!v.button.empty()) label18_[1]->setText(rtText(v.button));
    setFill(lights_[0], v.lightColor);
    if (!v.functionKey.empty()) command3_[0]->setText(rtText(v.functionKey));
}

void frmRealTime::showMemory(const MemoryView& v)
{
    label19_->setText(rtText(v.label));
    setFill(lights_[1], v.lightColor);
}

void frmRealTime::showSetupPanel(bool visible)
{
    picture8_->setVisible(visible);
    if (visible) picture8_->raise();
    menuItem("mnuNextChannel")->setVisible(visible);
    menuItem("mnuExitSetup")->setVisible(visible);
}

void frmRealTime::showSetupChannel(int channel, int inputState)
{
    setFill(setupLight_, inputState == 1 ? kColorLightMagenta : kColorBlack);
    for (QLabel* l : label20_) l->setText(QString::number(channel));
}

void frmRealTime::showDynoLimit(const std::string& text)
{
    // Set before anything is hidden, and consulted by ArrangeReadingsPanels so that the bars stay
    // away. The next layout clears it and shows the panels again.
    dynoLimitShown_ = true;
    exhaust_->hide();
    for (DialGauge* d : dials_) d->hide();
    for (BarGauge* b : bars_) b->hide();
    picture6_->hide();
    frame3d_->hide();
    label7_->hide();
    QString shown = rtText(text);
    // The pair is replaced first. The other way round, each "\r\n" would turn into two line
    // breaks.
    shown.replace("\r\n", "\n").replace('\r', '\n');
    label17_->setText(shown);
    label17_->show();
    label17_->raise();
}

void frmRealTime::armSecondTimer(int milliseconds) { timer2_->start(milliseconds); }

void frmRealTime::armUsbWatchdog(int milliseconds, std::function<void()> tick)
{
    // The new tick replaces the old one, and the timer, made on first use, repeats until it is
    // stopped. An interval of 0 or an empty tick stops it, so the same call serves to switch the
    // watchdog off.
    usbTick_ = std::move(tick);
    if (!usbWatchdog_) {
        usbWatchdog_ = new QTimer(this);
        connect(usbWatchdog_, &QTimer::timeout, this, [this] {
            if (usbTick_) usbTick_();
        });
    }
    if (milliseconds > 0 && usbTick_) usbWatchdog_->start(milliseconds);
    else usbWatchdog_->stop();
}

void frmRealTime::usbStreamEnded(bool closingFrame) { readingsEnded(closingFrame); }

// The stream can end in three ways here: the readings start again, the window stays open with the
// closing frame, or it closes. closingFrame says whether the user should close the window by hand;
// a close already requested overrides both of the other outcomes.
void frmRealTime::readingsEnded(bool closingFrame)
{
    // Whatever ended the stream (the user's stop, a stop or a restart asked
    // by another window, a panel's restart, the box gone), it ends here:
    // the box stops streaming, and the window either starts the readings
    // again or shows that nothing records any more.
    EndLiveStream(s_, this);
    if (usbWatchdog_) usbWatchdog_->stop();
    usbTick_ = {};
    // mayRestart stands last on purpose. It is more than a test, since a refusal clears
    // RestartReadings and raises StopReadings, so it must run only when a restart was really asked
    // for.
    if (s_.flags.RestartReadings == 1 && !closeRequested_ && mayRestart()) {
        // While the engine's call still runs (the stream ended inside its
        // start), its loop starts the readings again when it returns.
        if (!engineRunning_) restartStream();
        return;
    }
    s_.flags.StopReadings = 1;
    if (pcTakeRecording()) {
        // The take is kept for the download; it records no more.
        showRecording(StoppedTakeView());
    }
    if (closingFrame && !closeRequested_) {
        // The window stays to be closed by the user; its recording
        // controls have nothing left to steer.
        command3_[0]->setEnabled(false);
        commandMenu_->setEnabled(false);
        endShown_ = true;
        frame1_->show();
        frame1_->raise();
        return;
    }
    requestClose();
}

// ---- digital outputs --------------------------------------------------------------------------------

void frmRealTime::probeOutputs(int port)
{
    // The old outputs go before anything else, so after a return without serial ports the other
    // output methods find nothing and do nothing. The port object itself is kept and used again
    // for later probes.
    outputs_.reset();
    if (!services_.serialPorts) return;
    if (!outputsPort_) outputsPort_ = services_.serialPorts->create();
    outputs_ = std::make_unique<DigitalOutputs>(s_.config.DigitalOutSettings, *outputsPort_, services_.clock);
    std::string message;
    // A failed probe is reported to the user, but the object stays, so later passes still go to
    // it.
    if (!outputs_->probe(port, message)) asChild([&] { services_.dialogs.message(message); });
}

void frmRealTime::outputsPass()
{
    if (outputs_) outputs_->pass();
}

void frmRealTime::outputsOff()
{
    if (outputs_) outputs_->off();
}

std::string frmRealTime::outputsText() { return outputs_ ? outputs_->text() : std::string(); }

// ---- the engine -------------------------------------------------------------------------------------

void frmRealTime::startReadings() { timer1_->start(1000); }

void frmRealTime::runReadings()
{
    timer1_->stop();
    s_.steps.drive("Current Readings", this, [this] { readingsLoop(); });
}

bool frmRealTime::engineBusy() const { return engineRunning_ || s_.steps.held(this); }

void frmRealTime::readingsLoop()
{
    // Keeps a second timer event from entering the loop while an engine call is still open, and
    // keeps a window that is about to close from starting again.
    if (engineRunning_ || closeRequested_) return;
    engineRunning_ = true;
    pauseWatch_->start();
    for (;;) {
        // The gauges are drawn on each round and not only on the first, because a restart usually
        // follows a change of the gauge settings.
        DrawAllGauges();
        s_.live.IntakeAirChannel = 0;
        // Works on a copy so that windows_ stays as the caller supplied it; only the copy names
        // this window as the display.
        LiveWindows live = windows_.live;
        live.display = this;
        ReadCurrentValues(s_, services_, live, divisors_, 0, 0);
        // The tests run from left to right, and mayRestart comes last because it changes the flags
        // when it refuses. Any of the three reasons leaves the loop for the closing steps below.
        if (s_.flags.RestartReadings != 1 || closeRequested_ || !mayRestart()) break;
        // Both flags have to be cleared before the next round: a StopReadings still at 1 would
        // keep DrawAllGauges from drawing, and a RestartReadings still at 1 would ask for yet
        // another round.
        s_.flags.RestartReadings = 0;
        s_.flags.StopReadings = 0;
        // A stream its start brought up ends before the readings start
        // again (a request made while the box started asked for it).
        EndLiveStream(s_, this);
    }
    // Cleared before showPause, which then sees no running engine and takes the pause notice away.
    // readingsEnded below needs it too, because it restarts the stream itself only when the engine
    // is not running.
    engineRunning_ = false;
    pauseWatch_->stop();
    showPause();
    if (outputsPort_) outputsPort_->setPortOpen(false);
    // The closing frame is up and waits for the user's click, so the window must not close by
    // itself.
    if (endShown_) return;
    if (s_.flags.UsbStreamState == 1 && !closeRequested_) {
        // The stream runs on from the port's receive events; a stop asked
        // while it started ends it now.
        if (s_.flags.StopReadings == 1) readingsEnded(s_.prefs.Pref[kPrefWindows7Fix] == 1);
        return;
    }
    requestClose();
}

// ---- closing ------------------------------------------------------------------------------------------

void frmRealTime::requestClose()
{
    // The engine stops at its next check; the window goes when no step and
    // no loop of the readings runs on it any more.
    s_.flags.StopReadings = 1;
    // From here on restarts are refused: readingsLoop, readingsEnded and restartAfterPanel all
    // look at this flag. The actual close is handed to the step gate, so a caller may still be
    // running code of this window after the call.
    closeRequested_ = true;
    // The weather window goes with this one, and its loop ends now: it runs
    // inside the readings' wait when it was opened from here, and the
    // readings' loop returns only once it has.
    if (windows_.closeWeather) windows_.closeWeather();
    s_.steps.release("close Current Readings", this, [this] { close(); });
}

void frmRealTime::restartAfterPanel()
{
    // A panel of the calculation menu stopped the readings and asked for
    // their restart. The engine's loop restarts them when it returns; the
    // USB box's stream has no loop: it ends here and the first timer
    // starts the engine again, with the gauges drawn anew.
    if (s_.flags.RestartReadings != 1 || engineRunning_ || closeRequested_) return;
    // The argument matters only if mayRestart refuses; the window then stays with the closing
    // frame or closes, according to the preference.
    readingsEnded(s_.prefs.Pref[kPrefWindows7Fix] == 1);
}

void frmRealTime::stopForPanel()
{
    // The readings stop while the panel is open and start again when it
    // closes, whichever way it closes (restartAfterPanel). The engine's
    // loop waits under the panel; the USB box's stream would run on from
    // the port's events, taken only once the panel has gone: it ends now.
    s_.flags.StopReadings = 1;
    // The restart is asked for before the panel opens, so leaving the panel without a change also
    // brings the readings back.
    s_.flags.RestartReadings = 1;
    EndLiveStream(s_, this);
    if (usbWatchdog_) usbWatchdog_->stop();
    usbTick_ = {};
}

// True while the PC, not the box, holds a running take. Family 0 is excluded because those boxes
// keep their own recording state, which a restart of the readings does not wipe out here.
bool frmRealTime::pcTakeRecording() const { return s_.dat.LoggerFamily != 0 && s_.comms.RecordingStarted == 1; }

// Refuses a restart while the PC holds a take, since a new start would begin an empty one. A
// refusal also turns the request into a plain stop, so call this only when a restart is pending
// and would be carried out.
bool frmRealTime::mayRestart()
{
    if (!pcTakeRecording()) return true;
    // The take stays for the download (RecordingStarted stays 1), as after
    // a stop; the next opening of the window uses the new settings.
    s_.flags.RestartReadings = 0;
    s_.flags.StopReadings = 1;
    return false;
}

void frmRealTime::restartStream()
{
    if (endShown_) {
        // Started again from the closing frame: the controls steer again.
        endShown_ = false;
        command3_[0]->setEnabled(true);
        commandMenu_->setEnabled(true);
    }
    if (usbWatchdog_) usbWatchdog_->stop();
    usbTick_ = {};
    s_.flags.RestartReadings = 0;
    s_.flags.StopReadings = 0;
    // A delay of 0 starts the readings from the event loop, after the current call has returned.
    // readingsLoop is thus not entered from inside a stream's own end.
    timer1_->start(0);
}

void frmRealTime::closeCommand()
{
    s_.comms.ShowDemoReadings = 0;
    s_.flags.UsbStreamState = 0;
    requestClose();
}

void frmRealTime::closeEvent(QCloseEvent* e)
{
    s_.flags.StopReadings = 1;
    // The first attempt is usually turned away here while the readings run. requestClose then
    // queues another close for when the window is free, and that one passes this test and reaches
    // the release below.
    if (s_.steps.busy() || s_.steps.held(this)) {
        // A step runs, or the readings' loop on this window: it goes when
        // they have returned.
        e->ignore();
        requestClose();
        return;
    }
    // Timers and the watchdog's tick are silenced before the port and the live link are released,
    // so none of them can fire into a link that is gone.
    timer1_->stop();
    timer2_->stop();
    if (usbWatchdog_) usbWatchdog_->stop();
    usbTick_ = {};
    if (outputsPort_) outputsPort_->setPortOpen(false);
    ReleaseLiveLink(s_, services_);
    if (windows_.closeWeather) windows_.closeWeather();
    // Tells the destructor to leave StopReadings alone, which by then may belong to a newer
    // window.
    closed_ = true;
    e->accept();
}

void frmRealTime::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        s_.config.ReadingsMinimized = isMinimized() ? 1 : 0;
    if (e->type() == QEvent::WindowStateChange && loadDone_ == 1) {
        const bool max = isMaximized();
        s_.config.ReadingsMinimized = max ? 1 : 0;
        // Used by drawGauge and showChannel, so the RefreshReadingsWindow call below already
        // applies the new width.
        needleWidth_ = max ? 5 : 2;
        if (max && s_.config.InfoTipFlags[kTipMaximized] == 0 && s_.prefs.Pref[kPrefResizeReadings] == 0 &&
            windows_.showInfoTip)
            command("information tip", [this] {
                s_.ui.InfoNoteId = kTipMaximized;
                asChild([this] { windows_.showInfoTip(kTipMaximized); });
            });
        // Version 1 works out its dial sizes from the window height, so its places are
        // recalculated before the gauges are redrawn.
        if (!v2()) arrangeVersion1();
        RefreshReadingsWindow();
    }
}

void frmRealTime::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (loadDone_ == 1) {
        if (!v2()) arrangeVersion1();
        else applyPlacement();
    }
}

void frmRealTime::keyPressEvent(QKeyEvent* e)
{
    if (LeaveOnEscape(this, e, [this] { requestClose(); }))
        return;
    // Enter moves the focus on instead of pressing a button, so it cannot trigger a recording
    // control by accident.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// ---- commands -----------------------------------------------------------------------------------------

bool frmRealTime::recordingAsked() const
{
    // The current state comes from the box for family 0 and from the PC's own flag for the others.
    // The pending requests are then weighed against it, so a click not yet carried out already
    // counts.
    const bool recording = s_.dat.LoggerFamily == 0 ? s_.live.LoggerRecording != 0 : s_.comms.RecordingStarted == 1;
    return RecordingAskedLast(s_.flags.StartRecordingRequest, s_.flags.LoggerCommandRequest, recording);
}

void frmRealTime::startRecording()
{
    // While a USB stream runs, pressing F1 again during a take changes nothing. Otherwise the
    // request would still be waiting after the take had ended.
    if (s_.flags.UsbStreamState == 1 && recordingAsked()) return;
    s_.flags.StartRecordingRequest = 1;
}

void frmRealTime::recordButton()
{
    // Each click turns what the user asked last (not the labels: they
    // change only when the engine has carried a request out). A stop not
    // yet carried out is taken back by the next click, so that any number
    // of clicks, at any moment, leaves the take as the last click asked.
    if (recordingAsked()) {
        s_.flags.LoggerCommandRequest = kCommandStop;
        return;
    }
    // Suppose a take runs and the button is clicked twice before the engine looks. The first click
    // leaves a stop request; the second removes it here, and because the take is still running,
    // the test below adds no start request. The take goes on undisturbed.
    if (s_.flags.LoggerCommandRequest == kCommandStop) s_.flags.LoggerCommandRequest = 0;
    if (!recordingAsked()) s_.flags.StartRecordingRequest = 1;
}

void frmRealTime::viewOption()
{
    // The engine lays the channels out anew at its next pass; the readings
    // run on (no step of theirs runs while the panels are arranged).
    command("view", [this] {
        // The order matters. This call takes the user's click from the radio buttons into
        // ReadingsViewAnalog, and RefreshReadingsWindow then sets the buttons from that flag. The
        // other way round, the old view would come back.
        ArrangeReadingsPanels();
        RefreshReadingsWindow();
    });
}

void frmRealTime::updateRateDialog()
{
    // A step: the readings wait while the question is open.
    int& rate = s_.config.ScreenUpdatesPerSec;
    for (;;) {
        std::optional<std::string> answer;
        asChild([&] {
            answer = services_.dialogs.input(
                "Enter the new update rate you want, a number between 1 and 10, for the number of updates you want "
                "in 1 second.\r\rHigher numbers produce faster updates and smoother dial actions.  Lower numbers can "
                "fix reading problems.",
                "Change Screen Update Rate", Str(static_cast<long long>(rate)));
        });
        // Cancel and a blank answer both leave the rate as it was. An answer outside the range
        // repeats the question instead of being adjusted.
        if (!answer || Trim(*answer).empty()) break;
        const auto r = UpdateRateAnswer(*answer);
        if (!r) {
            asChild([&] {
                services_.dialogs.message("You must enter a number between 1 and 10.  Click on 'Cancel' to close this "
                                          "screen with no changes.");
            });
            continue;
        }
        rate = *r;
        menuItem("mnuUpdateRate")->setText(rtText("Update Rate (currently " + Str(static_cast<long long>(rate)) + " per sec)"));
        asChild([&] {
            services_.dialogs.message("You may need to exit back out of Current Readings screen and re-enter it to have "
                                      "this change take effect.");
        });
        break;
    }
    RefreshReadingsWindow();
}

void frmRealTime::traceSpeedDialog()
{
    for (;;) {
        std::optional<std::string> answer;
        asChild([&] {
            answer = services_.dialogs.input(
                "Enter the number of seconds you want displayed on the trace, a number between 15 and 1500.",
                "Trace Recorder Time", Trim(Str(static_cast<long long>(s_.config.TraceSeconds) * 3)));
        });
        if (!answer || Trim(*answer).empty()) return;
        const auto seconds = TraceSpeedAnswer(*answer);
        if (!seconds) {
            asChild([&] { services_.dialogs.message("Number must be between 15 and 1500.  Try again."); });
            continue;
        }
        s_.config.TraceSeconds = *seconds;
        // Asking for the trace anew makes endPass report a change, after which the panes start
        // with the new time. It also switches the recorder on if it was off.
        TraceRecorderState = 2;
        TraceRecorderRun = 1;
        return;
    }
}

void frmRealTime::exhaustScaleDialog()
{
    std::array<int, 2>& scale = s_.config.ExhaustBarScale;
    // The lower limit is stored as soon as it is answered, before the second question. If the
    // second question is cancelled, this value is put back, so the two limits change together or
    // not at all. With 0 stored, an answer of 400 and then Cancel leaves 0.
    const int oldBottom = scale[0];
    for (;;) {
        std::optional<std::string> answer;
        asChild([&] {
            answer = services_.dialogs.input("Enter the lowest temperature you want to see on the Exhaust Temperature "
                                             "bar graph, a number from 0 to 1500.",
                                             "Exh Temp Low Scale", Format(scale[0], "###0"));
        });
        if (!answer || Trim(*answer).empty()) return;
        const auto bottom = ExhaustBottomAnswer(*answer);
        if (!bottom) {
            asChild([&] { services_.dialogs.message("Enter a number from 0 to 1500."); });
            continue;
        }
        scale[0] = *bottom;
        break;
    }
    for (;;) {
        std::optional<std::string> answer;
        asChild([&] {
            answer = services_.dialogs.input("Enter the highest temperature you want to see on the Exhaust "
                                             "Temperature bar graph, a number from 300 to 2500.",
                                             "Exh Temp High Scale", Format(scale[1], "###0"));
        });
        if (!answer || Trim(*answer).empty()) {
            scale[0] = oldBottom;
            return;
        }
        const auto top = ExhaustTopAnswer(*answer);
        if (!top) {
            asChild([&] { services_.dialogs.message("Enter a number from 300 to 2500."); });
            continue;
        }
        scale[1] = *top;
        // Builds the bar scale from the new limits at once. It also clears the row values, which
        // fill again with the next readings.
        ArrangeReadingsPanels();
        return;
    }
}

void frmRealTime::warningsOffCommand()
{
    MsgAnswer a = MsgAnswer::No;
    asChild([&] {
        a = services_.dialogs.message("Are you sure you want to turn OFF ALL Color Warnings (when the program changes "
                                      "the color of certain displays when the readings go above or below levels you "
                                      "have set)?",
                                      MsgButtons::YesNo, MsgIcon::Question, "Turn OFF ALL Color Warnings");
    });
    if (a != MsgAnswer::Yes) return;
    // Channels count from 1, and the range matches the one showChannel tests. Setting both limits
    // to zero overwrites the user's levels, so they can be had back only from a saved settings
    // file or by entering them again.
    for (int ch = 1; ch <= kWarningChannels; ++ch) {
        s_.config.WarningLow[static_cast<size_t>(ch)] = 0;
        s_.config.WarningHigh[static_cast<size_t>(ch)] = 0;
    }
}

void frmRealTime::showTraceRecorder()
{
    ConfigState& c = s_.config;
    int& pen1 = c.GaugeChannel[kFirstTraceSlot];
    int& pen2 = c.GaugeChannel[kFirstTraceSlot + 1];
    // The first pen falls back to channel 1 if its number does not exist on this box. If the
    // second pen is unset it gets channel 2, but only when the first is on channel 1, so two unset
    // pens become 1 and 2 instead of sharing a channel.
    const int most = v2() ? 100 : 4;
    if (pen1 < 1 || pen1 > most) pen1 = 1;
    if (pen2 < 2 && pen1 == 1) pen2 = 2;
    TraceRecorderState = 2;
    TraceRecorderRun = 1;
    if (!isMaximized()) {
        const int menuHeight = menuBar()->sizeHint().height();
        // The same size that standardSize gives with the recorder on, applied now so that the
        // window has grown before the panes appear at the next layout.
        int h = heightBase_ + kWideHeight + (v2() ? kTraceHeight + 60 : 0);
        resize(kWideWidth / kRtTwips, h / kRtTwips + menuHeight);
    }
}

void frmRealTime::listSoundDevices(const std::vector<std::string>& names)
{
    deviceBox_->clear();
    for (const std::string& n : names) deviceBox_->addItem(QString::fromStdString(cp1252ToUtf8(n)));
    // The file entry goes last, so an index below the number of names is the device itself and the
    // index equal to that number means a sound file. soundDeviceChoice hands this index out, with
    // 0 when nothing is selected.
    deviceBox_->addItem(kSoundFileEntry);
    deviceBox_->setCurrentIndex(0);
}

int frmRealTime::soundDeviceChoice() { return deviceBox_->currentIndex() < 0 ? 0 : deviceBox_->currentIndex(); }

void frmRealTime::weatherRequest()
{
    if (!windows_.showWeather) return;
    // The weather window stays open beside this one: leaving for it does
    // not close the live readings.
    s_.ui.ChildFormOpen = 1;
    s_.weather.WeatherFromReadings = 1;
    const int choice = WholeNumber(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, 1)], 0);
    const bool ownSensors = v2() && s_.dat.LoggerFamily == 1 && choice == 3;
    // The two specification entries are the ports of the logger and the weather station. Equal
    // numbers mean that the user has to switch the cable over first, unless the box reads its own
    // weather sensors.
    if (Val(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, 3)]) ==
            Val(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, 2)]) &&
        !ownSensors)
        asChild([this] {
            services_.dialogs.message("Since the Zephlog and Weather Station are using the same Com Port, switch to "
                                      "the Weather Station now.");
        });
    s_.weather.WeatherLoopState = 2;
    asChild([this] { windows_.showWeather(); });
}

// ---- settings files ---------------------------------------------------------------------------------------

void frmRealTime::SaveSettings(int openFlag)
{
    namespace fs = std::filesystem;
    const std::string folder = s_.path(kReadingsSettingsFolder);
    std::error_code ec;
    // The error code overload does not throw. If the folder cannot be made, the dialog still opens
    // and the user can choose another place.
    fs::create_directories(folder, ec);
    FileDialogRequest request;
    request.title = openFlag == 1 ? "Open a File" : "Save a File";
    request.startFolder = folder;
    request.filters = {{"Config Files (*.*)", "*.*"}};
    std::optional<std::string> path;
    asChild([&] {
        path = openFlag == 1 ? services_.dialogs.openFile(request) : services_.dialogs.saveFile(request);
    });
    if (!path || path->empty()) return;
    if (openFlag == 1) {
        std::string error;
        auto reader = TextReader::open(*path, &error);
        if (!reader) {
            asChild([&] { services_.dialogs.message("The settings file could not be read: " + error); });
            return;
        }
        ReadReadingsSettings(s_, reader->bytes());
        return;
    }
    std::string error;
    if (!writeFileAtomic(*path, ReadingsSettingsBytes(s_), &error))
        asChild([&] { services_.dialogs.message("The settings were not saved: " + error); });
}

// ---- opener -----------------------------------------------------------------------------------------------

frmRealTime* ShowCurrentReadings(ProgramState& s, Services& services, ReadingsWindows windows, int usbDetailsMode,
                                 QWidget* parent)
{
    // The shared flags are reset before the constructor runs, because loadStep returns early while
    // StopReadings is 1, and a value left by an earlier window would leave this one without its
    // arrangement.
    s.live.UsbDetailsMode = usbDetailsMode;
    s.ui.ChildFormOpen = 1;
    s.flags.StopReadings = 0;
    s.flags.RestartReadings = 0;
    s.live.ReadingsCount = 0;
    s.live.UsbRxMode = 0;
    auto* w = new frmRealTime(s, services, std::move(windows), parent);
    w->setWindowFlag(Qt::Window, true);
    // Above its opener with the keyboard, as every window a command opens.
    if (s.config.ReadingsMinimized == 1) w->setWindowState(w->windowState() | Qt::WindowMaximized);
    ShowOpened(*w);
    // The window deletes itself once it has closed, so the pointer returned does not own it and
    // must not be used after that.
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    w->RefreshReadingsWindow();
    // This only arms the one-second timer. The engine starts later from the event loop, so the
    // reset of UsbStreamState on the next line still comes before the first reading.
    w->startReadings();
    s.flags.UsbStreamState = 0;
    return w;
}

} // namespace zl
