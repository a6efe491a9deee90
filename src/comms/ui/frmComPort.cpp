/*
 * Runs a logger download or a noise filter from a modal window that has no close button. The work
 * itself is done by free functions, which reach the labels, segment list, captions and closing
 * through the callbacks that port() builds. It starts once by itself after the window is first
 * shown, as a step of the gate, and Command1 can also start a download while one is armed. Segment
 * choices and abort requests go back through flags in the shared program state. Only the unload
 * callback lets the window close; until then Escape and close events are ignored.
 */
#include "comms/ui/frmComPort.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "platform/LeaveRule.h"

namespace zl {

namespace {

QString portText(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }

} // namespace

frmComPort::frmComPort(ProgramState& s, Services& services, const LibraryWindows& library,
                       const RunFinderWindows& runs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), s_(s), stepOwner_(s.steps, this),
      services_(services), library_(library), runs_(runs)
{
    // Leaving the window cancels a pending segment choice.
    WhenLeft(*this, [this](QWidget*) {
        // Only a waiting prompt is cancelled, so a choice already made with the download button
        // survives leaving the window.
        if (s_.comms.SegmentPromptState == kSegmentWaiting)
            s_.comms.SegmentPromptState = kSegmentCancelled;
    });
    setObjectName("frmComPort");
    setWindowTitle("Read Com Port");
    setModal(true);
    if (services_.serialPorts) comm1_ = services_.serialPorts->create();

    auto* layout = new QVBoxLayout(this);
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QString("Label1_%1").arg(i));
        labels_[i]->setMinimumWidth(420);
        labels_[i]->setAlignment(Qt::AlignCenter);
        layout->addWidget(labels_[i]);
    }
    QFont big = labels_[0]->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    labels_[0]->setFont(big);
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("Combo1");
    combo1_->hide();
    layout->addWidget(combo1_);
    auto* buttons = new QHBoxLayout;
    command1_ = new QPushButton("Abort Starting New Test", this);
    command1_->setObjectName("Command1");
    command2_ = new QPushButton("Cancel", this);
    command2_->setObjectName("Command2");
    command3_ = new QPushButton("Download this Segment", this);
    command3_->setObjectName("Command3");
    command2_->hide();
    command3_->hide();
    buttons->addWidget(command1_);
    buttons->addWidget(command3_);
    buttons->addWidget(command2_);
    layout->addLayout(buttons);
    connect(command1_, &QPushButton::clicked, this, [this] { command1Click(); });
    connect(command2_, &QPushButton::clicked, this, [this] { s_.comms.SegmentPromptState = kSegmentCancelled; });
    connect(command3_, &QPushButton::clicked, this, [this] { s_.comms.SegmentPromptState = kSegmentChosen; });

    // Load.
    s_.comms.SegmentPromptState = kSegmentNone;
    if (s_.comms.NoiseEditMode == 1) {
        command1_->setText("Abort Filtering Noise");
        // Label 4 is the one noiseProgress writes to, so in this mode it moves to the top.
        layout->removeWidget(labels_[4]);
        layout->insertWidget(0, labels_[4]);
        setWindowTitle("Filtering Noise Spikes");
    } else {
        command1_->setText("Get Data from Zephlog");
        DownloadArmed = 1;
    }
}

frmComPort::~frmComPort()
{
    if (comm1_) comm1_->setPortOpen(false);
}

// The callbacks hold this window's pointer, so the result must not be used after the window is
// gone. Both callers keep it as a local for the length of the work.
DownloadWindowPort frmComPort::port()
{
    DownloadWindowPort w;
    w.driver.setLabel = [this](int i, const std::string& t) {
        // Label numbers outside 0 to 4 are ignored.
        if (i >= 0 && i < 5) labels_[static_cast<size_t>(i)]->setText(portText(t));
    };
    w.driver.abortCaption = [this] { return utf8ToCp1252(command1_->text().toStdString()); };
    w.driver.showSegments = [this](int segments, int last) {
        combo1_->clear();
        for (int n = 1; n <= segments; ++n) combo1_->addItem(portText("Segment" + Str(static_cast<long long>(n))));
        // The first item is current after filling, so a last segment out of range, such as 5 of 3,
        // leaves segment 1 selected.
        if (last >= 1 && last <= segments) combo1_->setCurrentIndex(last - 1);
        combo1_->show();
        command2_->show();
        command3_->show();
        command1_->hide();
        // Enter downloads the segment shown; only a click on Cancel cancels.
        command2_->setAutoDefault(false);
        command3_->setDefault(true);
        combo1_->setFocus();
    };
    w.driver.hideSegments = [this] {
        command3_->setDefault(false);
        combo1_->hide();
        command2_->hide();
        command3_->hide();
        command1_->show();
    };
    // Segments count from 1 and the list from 0; an empty list gives 0.
    w.driver.chosenSegment = [this] { return combo1_->currentIndex() + 1; };
    w.setCommand1Caption = [this](const std::string& t) { command1_->setText(portText(t)); };
    w.setBusy = [](bool busy) {
        // Qt stacks these cursors, so each setBusy(true) needs its own setBusy(false).
        if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    };
    w.unload = [this] {
        // Set before accept(), so that a close event is let through and an activate() still queued
        // returns at once.
        unloaded_ = true;
        if (comm1_) comm1_->setPortOpen(false);
        accept();
    };
    w.library = library_;
    w.runs = runs_;
    w.noiseProgress = [this](const std::string& t) { labels_[4]->setText(portText(t)); };
    return w;
}

void frmComPort::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can get more than one show event, but the work must be queued only once. The zero
    // timer starts it from the event loop, after this event has finished.
    if (!activated_) {
        activated_ = true;
        // The download is one step: it starts when no other step runs.
        QTimer::singleShot(0, this, [this] { s_.steps.run("download", this, [this] { activate(); }); });
    }
}

void frmComPort::activate()
{
    // The step may get its turn only after the window has been unloaded.
    if (unloaded_) return;
    if (s_.comms.NoiseEditMode == 1) {
        DownloadWindowPort w = port();
        RunNoiseEdit(s_, services_, w);
        return;
    }
    if (s_.comms.DownloadStarted == 0) DownloadNewTest();
}

void frmComPort::closeEvent(QCloseEvent* e)
{
    // The window has no close box: it closes when its work is done.
    if (!unloaded_) e->ignore();
    else QDialog::closeEvent(e);
}

void frmComPort::keyPressEvent(QKeyEvent* e)
{
    // QDialog would take Escape as reject() and end the window while its work is still going.
    if (e->key() == Qt::Key_Escape && !unloaded_) return;
    QDialog::keyPressEvent(e);
}

void frmComPort::command1Click()
{
    if (s_.comms.NoiseEditMode == 1) return;
    if (DownloadArmed == 1) {
        s_.steps.run("download", this, [this] {
            // Tested again because the step may run later than the click, when the automatic
            // download has already used up the arming.
            if (DownloadArmed == 1) DownloadNewTest();
        });
        return;
    }
    // Once disarmed, the same button asks the work to stop. It only raises the flags and does not
    // wait.
    s_.flags.AbortRequest = 1;
    s_.flags.StopReadings = 1;
}

void frmComPort::DownloadNewTest()
{
    // Disarmed before anything else, so a click during the download asks for an abort and does not
    // start a second one.
    DownloadArmed = 0;
    DownloadWindowPort w = port();
    if (!comm1_) {
        services_.dialogs.message("This program has no serial ports to download from.", MsgButtons::OK,
                                  MsgIcon::Exclamation);
        // Needed even though nothing was started, since the window ignores ordinary close events.
        w.unload();
        return;
    }
    // The prefix selects the free function; the plain name would find this method.
    zl::DownloadNewTest(s_, services_, *comm1_, w);
}

void ShowDownloadWindow(ProgramState& s, Services& services, const LibraryWindows& library,
                        const RunFinderWindows& runs, QWidget* parent)
{
    // activate() starts the download only while this is 0, so a value left by an earlier download
    // must go before the window is shown.
    s.comms.DownloadStarted = 0;
    frmComPort w(s, services, library, runs, parent);
    w.exec();
}

} // namespace zl
