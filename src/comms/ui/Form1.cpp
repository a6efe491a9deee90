/*
 * Shows the raw characters that the logger's port streams, in a debug window. OK starts a loop
 * that polls the port and appends to the text, while the window's clicks are still handled. The
 * buttons and the close box do not break into that loop: they set StreamStop, and the loop ends by
 * itself and then closes the window if asked to. The flag reading_ tells the handlers whether a
 * loop is running.
 */
#include "comms/ui/Form1.h"

#include "platform/OneOfAKind.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "platform/TextBox.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {
constexpr int kLoggerSlotPort = 2;
constexpr int kStartYields = 1001;
// Values of StreamStop, where 0 lets the loop run: the first ends the reading and keeps the
// window, the second closes it as well.
constexpr int kStreamStopReading = 1;
constexpr int kStreamStopClose = 2;
} // namespace

Form1::Form1(ProgramState& s, Services& services, QWidget* parent) : QDialog(parent), s_(s), stepOwner_(s.steps, this), services_(services)
{
    setObjectName("Form1");
    // Without a port factory comm_ stays empty; OK then does nothing, and the other users of the
    // port test for it.
    if (services_.serialPorts) comm_ = services_.serialPorts->create();
    auto* layout = new QVBoxLayout(this);
    text1_ = NewTextBox(this);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    text1_->setMaximumBlockCount(0);
    text1_->hide();
    layout->addWidget(text1_);
    label1_ = new QLabel("0", this);
    label1_->setObjectName("Label1");
    layout->addWidget(label1_);
    auto* row = new QHBoxLayout;
    ok_ = new QPushButton("OK", this);
    cancel_ = new QPushButton("Cancel", this);
    close_ = new QPushButton("Close this screen", this);
    row->addWidget(ok_);
    row->addWidget(cancel_);
    row->addWidget(close_);
    layout->addLayout(row);
    connect(ok_, &QPushButton::clicked, this, [this] { okClick(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { StreamStop = kStreamStopReading; });
    connect(close_, &QPushButton::clicked, this, [this] {
        StreamStop = kStreamStopClose;
        if (!reading_) close();
    });
}

Form1::~Form1()
{
    if (comm_) comm_->setPortOpen(false);
}

void Form1::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    text1_->show();
    resize(9780 / 15, height());
    setWindowTitle("Debug Streaming Data");
}

// During a reading the event is refused and just the flag is left behind. The loop then calls
// close() itself, which comes through here a second time with reading_ false.
void Form1::closeEvent(QCloseEvent* e)
{
    StreamStop = kStreamStopClose;
    if (reading_) {
        // The reading loop ends first and closes the window then.
        e->ignore();
        return;
    }
    if (comm_) comm_->setPortOpen(false);
    QDialog::closeEvent(e);
}

void Form1::reject()
{
    StreamStop = kStreamStopClose;
    // The reading loop ends first and closes the window then.
    if (!reading_) QDialog::reject();
}

void Form1::okClick()
{
    if (!comm_ || reading_) {
        if (reading_) {
            // A second OK starts the text again.
            all_.clear();
            text1_->clear();
            label1_->setText("0");
        }
        return;
    }
    // The window's clicks (Cancel, Close, OK again) come while it waits.
    s_.steps.drive("Debug Streaming Data", this, [this] { readStream(); });
}

void Form1::readStream()
{
    StreamStop = 0;
    SerialPort& p = *comm_;
    Clock& clock = services_.clock;
    // Cancel leaves the port open, so a new start closes it before changing its number and
    // settings.
    p.setPortOpen(false);
    p.setCommPort(WholeNumber(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, kLoggerSlotPort)], 0) + 1);
    p.setSettings(s_.prefs.Pref[kPrefNmb2BaudRate] == 1 ? kSettings38400 : kSettings9600);
    p.setInputLen(0);
    p.setPortOpen(true);
    p.clearFault();
    for (int i = 0; i < kStartYields; ++i) clock.yield();
    p.output("RCRA\r");
    p.clearFault();
    text1_->clear();
    label1_->setText("0");
    reading_ = true;
    all_.clear();
    // The port is polled every 10 ms, so a click takes effect within about that time. The stop is
    // tested again after the wait, before anything is read.
    while (StreamStop == 0) {
        while (StreamStop == 0 && p.portOpen() && p.inBufferCount() == 0) clock.Delay(0.01);
        if (StreamStop != 0) break;
        if (!p.portOpen()) {
            clock.Delay(0.05);   // the port went away: wait for Cancel or Close
            continue;
        }
        // Taken once there is data and released at the end of the pass, so the waits above run
        // outside the step and do not hold up others.
        StepGate::Step step(s_.steps, "streaming data reading", this);
        all_ += QString::fromStdString(cp1252ToUtf8(p.input()));
        // The box keeps the newest characters.
        if (all_.size() > kStreamTextLimit) all_ = all_.right(kStreamTextLimit);
        // The whole text is set anew, because the limit may have cut characters off its front; the
        // scroll bar is then moved to the end to keep the newest in view.
        text1_->setPlainText(all_);
        text1_->verticalScrollBar()->setValue(text1_->verticalScrollBar()->maximum());
        label1_->setText(QString::number(all_.size()));
    }
    // Has to come before close(), as closeEvent() would otherwise refuse the closing.
    reading_ = false;
    if (StreamStop == kStreamStopClose) close();
}

// The window deletes itself when it closes, so the returned pointer must not be kept beyond that.
Form1* ShowStreamingWindow(ProgramState& s, Services& services, QWidget* parent)
{
    return OpenOneOfAKind<Form1>([&] {
        s.ui.ChildFormOpen = 1;
        s.comms.WatchStreaming = 1;
        auto* w = new Form1(s, services, parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
        ShowOpened(*w);
        return w;
    });
}

} // namespace zl
