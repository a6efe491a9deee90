/*
 * Offers three serial port checks in one dialog: finding ports, looping a port back through a
 * paper clip, and showing RPM lines from the logger. Each button hands its work to the step gate,
 * so the dialog can still take Cancel while the work waits. Cancel travels through a flag in the
 * shared program state: closing the dialog sets it, and the loop-back test and RPM check clear it
 * at their start and poll it as they go. CheckRpmSignals must be set before the dialog is built,
 * since the constructor picks the visible controls from it. The quiet finder needs no dialog and
 * uses a port of its own.
 */
#include "comms/ui/frmCkCom.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "comms/PortTools.h"
#include "core/Cp1252.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kCheckLoggerSlotPort = 2;
// Seconds without a new RPM line before a round counts as timed out.
constexpr double kRpmLineWait = 3.0;

QString fromProgram(const std::string& t) { return QString::fromStdString(cp1252ToUtf8(t)); }

// Qt stacks override cursors, so each set needs one restore. Tying the pair to a scope restores
// the pointer on every way out of the block.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

ConnectorPicture::ConnectorPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName("Picture1");
    setMinimumSize(320, 160);
}

void ConnectorPicture::paintEvent(QPaintEvent*)
{
    // The face of the 9-pin socket at the logger end of the cable, scaled to
    // half the picture's height and 0.725 of its width.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    // The margins leave room for the screw holes: at 320 by 160 the shell is 232 by 80 and starts
    // at x 44, and the left hole reaches out to about x 15.
    const double w = width() * 0.725, h = height() * 0.5;
    const double x0 = (width() - w) / 2, y0 = (height() - h) / 2;
    QPen pen(Qt::black, 2);
    p.setPen(pen);
    // The D-shaped shell: wider at the top row.
    QPolygonF shell;
    shell << QPointF(x0, y0) << QPointF(x0 + w, y0) << QPointF(x0 + w * 0.9, y0 + h) << QPointF(x0 + w * 0.1, y0 + h);
    p.drawPolygon(shell);
    // The screw holes on either side.
    const double r = h * 0.12;
    p.drawEllipse(QPointF(x0 - r * 2, y0 + h / 2), r, r);
    p.drawEllipse(QPointF(x0 + w + r * 2, y0 + h / 2), r, r);
    // The sockets: 5 4 3 2 1 on top, 9 8 7 6 below, with their numbers.
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    auto socket = [&](double cx, double cy, int number) {
        const double sr = h * 0.07;
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(cx, cy), sr, sr);
        // The brush is taken off again because drawPath() below would otherwise fill the clip's U
        // with white.
        p.setBrush(Qt::NoBrush);
        // The number beside the socket, clear of the paper clip.
        p.drawText(QRectF(cx - sr - 22, cy - 8, 18, 16), Qt::AlignCenter, QString::number(number));
    };
    // The upper row sits at 0.15 to 0.85 of the width in steps of 0.175. The lower row starts half
    // a step further in, at 0.2375, so its sockets fall between the upper ones.
    for (int k = 0; k < 5; ++k) socket(x0 + w * (0.15 + 0.175 * k), y0 + h * 0.35, 5 - k);
    for (int k = 0; k < 4; ++k) socket(x0 + w * (0.2375 + 0.175 * k), y0 + h * 0.75, 9 - k);
    // The paper clip bridging sockets 2 and 3.
    QPen clip(QColor(160, 160, 160), 3);
    p.setPen(clip);
    const double cy = y0 + h * 0.35;
    // Steps 2 and 3 of the upper row, which carry the numbers 3 and 2. These factors must follow
    // the row's spacing above, or the clip misses its sockets.
    const double x3 = x0 + w * (0.15 + 0.175 * 2), x2 = x0 + w * (0.15 + 0.175 * 3);
    QPainterPath u;
    u.moveTo(x3, cy);
    u.lineTo(x3, y0 - h * 0.45);
    u.lineTo(x2, y0 - h * 0.45);
    u.lineTo(x2, cy);
    p.drawPath(u);
}

frmCkCom::frmCkCom(ProgramState& s, Services& services, QWidget* parent)
    : QDialog(parent), s_(s), stepOwner_(s.steps, this), services_(services)
{
    setObjectName("frmCkCom");
    setWindowTitle("Checking Com Port");
    setMinimumWidth(600);
    // Stays null when the services offer no serial ports, so each user of the port tests it first.
    if (services_.serialPorts) comm1_ = services_.serialPorts->create();

    auto* layout = new QVBoxLayout(this);
    label6_ = new QLabel(this);
    label6_->setWordWrap(true);
    layout->addWidget(label6_);
    findPorts_ = new QPushButton("Find Ports", this);
    findPorts_->setObjectName("Command1_0");
    layout->addWidget(findPorts_);
    label4_ = new QLabel(this);
    label4_->setWordWrap(true);
    layout->addWidget(label4_);
    label2_ = new QLabel(this);
    label2_->setWordWrap(true);
    layout->addWidget(label2_);
    picture1_ = new ConnectorPicture(this);
    layout->addWidget(picture1_);
    label3_ = new QLabel(this);
    label3_->setAlignment(Qt::AlignCenter);
    layout->addWidget(label3_);
    auto* row = new QHBoxLayout;
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("Combo1");
    testPort_ = new QPushButton("Test Com Port", this);
    testPort_->setObjectName("Command1_7");
    checkRpms_ = new QPushButton("Check RPMs", this);
    checkRpms_->setObjectName("Command1_9");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("Command1_8");
    row->addWidget(combo1_);
    row->addWidget(testPort_);
    row->addWidget(checkRpms_);
    row->addWidget(cancel_);
    layout->addLayout(row);
    label5_ = new QLabel(this);
    label5_->setObjectName("Label5");
    QFont big = label5_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    label5_->setFont(big);
    layout->addWidget(label5_);

    connect(findPorts_, &QPushButton::clicked, this, [this] { findPortsClick(); });
    connect(testPort_, &QPushButton::clicked, this, [this] { testComPortClick(); });
    connect(checkRpms_, &QPushButton::clicked, this, [this] { checkRpmsClick(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelClick(); });

    // Load.
    if (s_.comms.CheckRpmSignals == 1) {
        // The combo box is hidden and left empty in this mode, as checkRpms() takes its port from
        // the logger specs.
        checkRpms_->show();
        testPort_->hide();
        picture1_->hide();
        label2_->hide();
        label3_->hide();
        combo1_->hide();
    } else {
        checkRpms_->hide();
        // Item 0 is port 1; testComPort() adds the one back.
        for (int i = 1; i <= kUsablePorts; ++i) combo1_->addItem(fromProgram("Com Port " + Str(static_cast<long long>(i))));
        combo1_->setCurrentIndex(0);
    }
}

frmCkCom::~frmCkCom()
{
    if (comm1_) comm1_->setPortOpen(false);
}

void frmCkCom::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Activation.
    label2_->setText("Bend a paper clip into a 'U' and insert the ends into socket 2 and 3 as shown below.");
    label3_->setText("Data Logger End of Cable");
    if (s_.comms.CheckRpmSignals != 1)
        label4_->setText("Disconnect cable from Data Logger.  Install paper clip in end of cable as shown.  Then choose "
                         "the Com Port you want to test, and click on the 'Test Com Port' button.  A message will "
                         "appear saying if that port is working correctly or not.");
    label6_->setText("Click on the 'Find Ports' button to see which Com Ports are available on your computer.");
    // The new texts change how the labels wrap. Activating the layout first lets adjustSize() work
    // from the new sizes.
    layout()->activate();
    adjustSize();
}

bool frmCkCom::cancelled() const { return s_.comms.PortCheckCancel == 1; }

void frmCkCom::exchange(const char* name, std::function<void()> work) { s_.steps.drive(name, this, std::move(work)); }

void frmCkCom::findPortsClick() { exchange("Find Ports", [this] { findPorts(); }); }
void frmCkCom::testComPortClick() { exchange("Test Com Port", [this] { testComPort(); }); }
void frmCkCom::checkRpmsClick() { exchange("Check RPMs", [this] { checkRpms(); }); }

void frmCkCom::findPorts()
{
    if (!comm1_ || !services_.serialPorts) return;
    std::string text;
    {
        BusyPointer busy;
        // The prefix is needed because the class has an accessor called FindPorts() that hides the
        // free function. TestComPort() below is called the same way.
        text = zl::FindPorts(*comm1_, *services_.serialPorts, services_.clock);
    }
    // Shown after the inner block has ended, so the message box appears with the normal pointer.
    services_.dialogs.message(text);
}

void frmCkCom::testComPort()
{
    if (!comm1_) return;
    // An earlier dialog leaves this at 1 when it closes, which would cancel the test at once.
    s_.comms.PortCheckCancel = 0;
    s_.comms.BootCheckPort = combo1_->currentIndex() + 1;
    std::string message;
    {
        BusyPointer busy;
        message = zl::TestComPort(*comm1_, services_.clock, s_.comms.BootCheckPort, [this] { return cancelled(); });
    }
    // The result may come back after the user has given up, and is then dropped.
    if (!message.empty() && !cancelled()) services_.dialogs.message(message);
}

// Repeats rounds until Cancel or a modem's answer ends it. A round reopens the port, sends DEBUG,
// waits about a second, sends T R and then shows lines until none has come for kRpmLineWait
// seconds.
void frmCkCom::checkRpms()
{
    if (!comm1_) return;
    SerialPort& port = *comm1_;
    Clock& clock = services_.clock;
    // The spec holds the port counted from zero, so "2" means port 3. A result outside the usable
    // ports falls back to port 1.
    int n = CInt(Val(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, kCheckLoggerSlotPort)]) + 1);
    if (n < 1 || n > kUsablePorts) n = 1;
    s_.comms.BootCheckPort = n;
    s_.comms.PortCheckCancel = 0;
    services_.dialogs.message(
        "Cycle power to the Zephlog II.  Then wait about 10 seconds and click on OK below to start testing RPM channels.");
    auto cancel = [this] { return cancelled(); };
    // The logger gets its Q before the port closes. The fault is cleared last, since reject() may
    // already have closed the port by the time Q is sent.
    auto quit = [&] {
        port.output("Q\r");
        port.setPortOpen(false);
        port.clearFault();
    };
    for (;;) {
        {
            BusyPointer busy;
            // After a timeout the port is still open, so each round closes it before setting it up
            // again.
            port.setPortOpen(false);
            port.setCommPort(n);
            port.setSettings(kSettings9600);
            port.setInputLen(0);
            port.setPortOpen(true);
            port.output("DEBUG\r");
            clock.Delay(0.05);
            clock.Delay(1.0, cancel);
            // Read and thrown away, so that the answer to DEBUG is not searched for an RPM line.
            port.input();
        }
        if (cancelled()) return quit();
        port.output("T R\r");
        std::string text;
        bool timedOut = false;
        while (!timedOut) {
            // Taken anew after each line shown, so the limit applies to the gap between lines and
            // not to the whole run.
            const double start = clock.secondsSinceMidnight();
            for (;;) {
                std::string line;
                {
                    // The step covers only the read and the parse. It ends with this block, so the
                    // gate is not held by it during the delay below.
                    StepGate::Step step(s_.steps, "RPM line reading", this);
                    text += port.input();
                    if (!cancelled()) line = RpmLine(text);
                }
                if (cancelled()) return quit();
                if (!line.empty()) {
                    label5_->setText(fromProgram(line));
                    // Anything received after the line shown is dropped too; the next line builds
                    // up from fresh input.
                    text.clear();
                    break;
                }
                const double d = clock.secondsSinceMidnight() - start;
                // The clock restarts at midnight: from 86398.5 to 0.5 the difference is -86398.
                // Treating a negative value as a timeout avoids waiting most of a day.
                if (d < 0 || d > kRpmLineWait) {
                    timedOut = true;
                    break;
                }
                clock.Delay(0.01);
            }
        }
        services_.dialogs.message("Timed Out, will try running again.\r\r" + text);
        // Looks at what arrived since the last read, including while the message was open. An OK
        // ends the check with the modem message; otherwise the outer loop tries again.
        if (UCase(port.input()).find("OK") != std::string::npos) {
            services_.dialogs.message(kModemMessage);
            port.setPortOpen(false);
            port.clearFault();
            return;
        }
        if (cancelled()) return quit();
    }
}

void frmCkCom::cancelClick() { reject(); }

void frmCkCom::reject()
{
    if (comm1_ && comm1_->portOpen()) comm1_->setPortOpen(false);
    // A check still in progress sees this at its next poll and winds up by itself.
    s_.comms.PortCheckCancel = 1;
    QDialog::reject();
}

void frmCkCom::closeEvent(QCloseEvent* e)
{
    s_.comms.PortCheckCancel = 1;
    QDialog::closeEvent(e);
}

void ShowPortTools(ProgramState& s, Services& services, int checkRpmSignals, QWidget* parent)
{
    s.comms.CheckRpmSignals = checkRpmSignals;
    s.comms.ComPortFinderReply.clear();
    frmCkCom w(s, services, parent);
    w.exec();
}

std::string FindPortsQuietly(ProgramState& s, Services& services)
{
    // Without serial ports the earlier ComPortFinderReply is left as it was.
    if (!services.serialPorts) return {};
    auto port = services.serialPorts->create();
    s.comms.ComPortFinderReply = FindPorts(*port, *services.serialPorts, services.clock);
    port->setPortOpen(false);
    return s.comms.ComPortFinderReply;
}

} // namespace zl
