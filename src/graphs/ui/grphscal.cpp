/*
 * Builds a fixed-size window of limit inputs in groups of four, one group per kind of X axis, and
 * keeps them in step with the shared ProgramState. The configuration's values fill the inputs on
 * opening, and each input is checked against its range when focus leaves it. OK checks the spans
 * if autoscaling is off, hands the texts on and refreshes the graph, while every accepted close
 * stores the texts back through closeEvent. A saved list laid over the frames serves both loading
 * and deleting, with listToDelete_ telling the two apart.
 */
#include "graphs/ui/grphscal.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QWindow>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/GraphSettingsFiles.h"
#include "platform/LeaveRule.h"
#include "platform/QtDialogs.h"
#include "specs/SpecInput.h"
#include "platform/KeyChoice.h"
#include "platform/EscapeKey.h"

namespace zl {

namespace {

constexpr int kWindowWidth = 416;   // 6240 twips
constexpr int kFrameWidth = 196, kFrameHeight = 156, kRowHeight = 34;
constexpr int kGroupSize = 4;
constexpr int kDistanceFrame = 2;

// Strings cross between Qt and the program only through these two: the widgets hold Unicode, while
// the settings and dialog code take CP1252 bytes.
QString scaleText(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }
std::string scaleTyped(const QString& text) { return utf8ToCp1252(text.toStdString()); }

} // namespace

grphscal::grphscal(ProgramState& s, Dialogs& dialogs, std::function<void()> refreshGraph, QWidget* parent)
    : QMainWindow(parent), s_(s), dialogs_(dialogs), refreshGraph_(std::move(refreshGraph))
{
    setObjectName("grphscal");
    setWindowTitle("Graph Scales");
    // Closing destroys the object, so it has to be created with new, and no member may be relied
    // on once the close has been handled.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget(this);
    setCentralWidget(central);

    const char* frameTitles[3] = {"RPM Data", "Time Data", "Distance Data"};
    for (int f = 0; f < 3; ++f) {
        auto* box = new QGroupBox(frameTitles[f], central);
        box->setObjectName(QString("Frame3D1_%1").arg(f));
        // Frames 0 and 2 both get x = 8 because of f % 2, while frame 1 gets 8 + 204 = 212. The
        // distance frame therefore lies exactly over the RPM frame and has to be hidden.
        box->setGeometry(8 + (f % 2) * (kFrameWidth + 8), 8, kFrameWidth, kFrameHeight);
        box->installEventFilter(this);
        frames_[static_cast<size_t>(f)] = box;
    }
    frames_[kDistanceFrame]->hide();

    for (int i = 0; i < kScaleInputs; ++i) {
        const ScaleInputInfo& info = kScaleInputInfo[static_cast<size_t>(i)];
        // The index alone fixes the place: input 5 goes to frame 5 / 4 = 1, row 5 % 4 = 1, at y =
        // 22 + 34 = 56.
        QGroupBox* box = frames_[static_cast<size_t>(i / kGroupSize)];
        const int y = 22 + (i % kGroupSize) * kRowHeight;
        auto* caption = new QLabel(info.caption, box);
        caption->setObjectName(QString("Panel3D1_%1").arg(i));
        caption->setGeometry(8, y, 112, kRowHeight - 4);
        caption->setWordWrap(true);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QString("Text1_%1").arg(i));
        edit->setGeometry(122, y + 2, 66, 24);
        edit->installEventFilter(this);
        panel3D1_[static_cast<size_t>(i)] = caption;
        text1_[static_cast<size_t>(i)] = edit;
    }

    const char* options[2] = {"AutoScaling ON (computer picks scales)", "AutoScaling OFF (use specs given above)"};
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(options[i], central);
        o->setObjectName(QString("Option3D1_%1").arg(i));
        o->setGeometry(12, 172 + i * 24, 300, 22);
        // The signal is clicked, not toggled, because setEnabling calls setChecked itself and must
        // not come back into chooseOption.
        connect(o, &QRadioButton::clicked, this, [this, i] { chooseOption(i); });
        option3D1_[static_cast<size_t>(i)] = o;
    }
    command1_ = new QPushButton("OK", central);
    command1_->setObjectName("Command1_0");
    command1_->setGeometry(kWindowWidth - 96, 178, 84, 32);
    connect(command1_, &QPushButton::clicked, this, [this] { ok(); });

    file1_ = new QListWidget(central);
    file1_->setObjectName("File1");
    file1_->setGeometry(8, 8, 260, kFrameHeight);
    file1_->hide();
    OnListChoice(file1_, ListChoiceKeys::Confirming,
                 [this](int row) { pickSaved(scaleTyped(file1_->item(row)->text())); });
    command2_ = new QPushButton("Close Saved List", central);
    command2_->setObjectName("Command2");
    command2_->setGeometry(276, 8, 132, 32);
    command2_->hide();
    connect(command2_, &QPushButton::clicked, this, [this] { hideSavedList(); });

    QMenuBar* bar = menuBar();
    const char* menuCaptions[3] = {"Open Saved Settings      ", "Save Current Settings      ",
                                   "Delete Saved Settings"};
    const char* menuNames[3] = {"mnuOpenSaved", "mnuSaveCurrent", "mnuDeleteSaved"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = bar->addAction(menuCaptions[i]);
        a->setObjectName(menuNames[i]);
        menus_[static_cast<size_t>(i)] = a;
    }
    connect(menus_[0], &QAction::triggered, this, [this] { showSavedList(false); });
    connect(menus_[2], &QAction::triggered, this, [this] { showSavedList(true); });
    connect(menus_[1], &QAction::triggered, this, [this] {
        SaveScaleSettings(s_, dialogs_, texts());
        hideSavedList();
    });

    // 6240 twips wide, or as wide as the menu captions need in the
    // screen's font.
    const int width = std::max(kWindowWidth, bar->sizeHint().width());
    // A wide menu bar moves the button along with the right edge: it is 84 wide and starts 96
    // before that edge, which leaves a margin of 12.
    command1_->move(width - 96, command1_->y());
    setFixedSize(width, 222 + bar->sizeHint().height());
    // Another window of the program taking over closes it.
    CloseWhenLeft(s_.steps, *this);
    // Escape closes the saved list when it is shown, else the window as the
    // close box does (the typed limits are kept).
    CloseOnEscape(file1_, [this] { hideSavedList(); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] {
        if (!CloseInnerPanel(this))
            close();
    });
    // This comes last because it writes to the inputs, captions and radio buttons created above.
    activateScales();
}

// Opening the window clears ManualScalesApplied, and ok() sets it again when manual scales are
// confirmed. ForceScaleSpans has to run before the loop, since the inputs are filled from the same
// array it is given.
void grphscal::activateScales()
{
    s_.graph.ManualScalesApplied = 0;
    ForceScaleSpans(s_.config.ManualScale);
    for (size_t i = 0; i < text1_.size(); ++i) text1_[i]->setText(scaleText(CStr(s_.config.ManualScale[i])));
    setEnabling();
}

// Only the group of the current X axis can be edited, and only with autoscaling off. If
// ScaleGroupOf gives 4, inputs 4 to 7 are enabled and the other eight are disabled, though they
// keep their texts.
void grphscal::setEnabling()
{
    const bool automatic = s_.startup.AutoScale != 0;
    option3D1_[0]->setChecked(automatic);
    option3D1_[1]->setChecked(!automatic);
    const int first = ScaleGroupOf(s_.config.GraphXType);
    for (int i = 0; i < kScaleInputs; ++i) {
        const bool on = !automatic && i >= first && i < first + kGroupSize;
        text1_[static_cast<size_t>(i)]->setEnabled(on);
        panel3D1_[static_cast<size_t>(i)]->setEnabled(on);
    }
}

// The choice goes into the program state at once, without waiting for OK, and closing the window
// does not take it back.
void grphscal::chooseOption(int i)
{
    hideSavedList();
    s_.startup.AutoScale = i == 0 ? 1 : 0;
    setEnabling();
}

// Disabled and hidden inputs are included, so saving or closing keeps the limits of the other axis
// kinds too.
ScaleTexts grphscal::texts() const
{
    ScaleTexts t;
    for (size_t i = 0; i < t.size(); ++i) t[i] = scaleTyped(text1_[i]->text());
    return t;
}

void grphscal::ok()
{
    hideSavedList();
    const ScaleTexts t = texts();
    // The span check applies to manual scales only. A message ends the method with the window
    // still open and the graph not refreshed, so the user can correct the limits.
    if (s_.startup.AutoScale == 0) {
        s_.graph.ManualScalesApplied = 1;
        const std::string message = ScaleSpanMessage(s_.config.GraphXType, t);
        if (!message.empty()) {
            dialogs_.message(message);
            return;
        }
    }
    ApplyScaleTexts(s_, t);
    if (refreshGraph_) refreshGraph_();
    close();
}

// The text held here is what leaveInput puts back when the new entry is out of range.
void grphscal::enterInput(int i)
{
    editControl_ = i;
    QLineEdit* edit = text1_[static_cast<size_t>(i)];
    textOnEntry_ = scaleTyped(edit->text());
    edit->selectAll();
}

// An empty input is accepted without a check. Otherwise the normalised text is written back first,
// so the warning quotes the same value that was tested.
void grphscal::leaveInput(int i)
{
    QLineEdit* edit = text1_[static_cast<size_t>(i)];
    const std::string text = scaleTyped(edit->text());
    if (text.empty() || leaving_) return;
    const ScaleInputInfo& info = kScaleInputInfo[static_cast<size_t>(i)];
    const RangeCheckRule rule{info.largest, info.smallest};
    const std::string value = NormaliseSpecInput(text, rule);
    edit->setText(scaleText(value));
    if (WithinLimits(value, rule)) return;
    // The message box runs its own event loop, in which focus can move again; the flag keeps a
    // second check from starting inside the first.
    leaving_ = true;
    dialogs_.message(RangeWarningText(info.caption, value, rule), MsgButtons::OK, MsgIcon::Exclamation, "Warning");
    leaving_ = false;
    rangeErrorShown_ = -1;
    edit->setText(scaleText(textOnEntry_));
    // Choosing autoscaling may have disabled the input meanwhile, and a disabled widget can't take
    // the focus.
    if (edit->isEnabled()) edit->setFocus(Qt::OtherFocusReason);
}

// For the inputs, focus events are only observed and still reach the line edit, while the
// navigation keys are consumed. Clicks on a frame close the saved list.
bool grphscal::eventFilter(QObject* watched, QEvent* e)
{
    for (int i = 0; i < kScaleInputs; ++i) {
        if (watched != text1_[static_cast<size_t>(i)]) continue;
        if (e->type() == QEvent::FocusIn) {
            enterInput(i);
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the window (a message box, another window) is not
            // leaving the input.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) leaveInput(i);
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            int to = -1;
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) to = i + 1;
            else if (key == Qt::Key_Up) to = i - 1;
            // Up in input 0 also gives -1, so the key is tested as well: that press is swallowed,
            // while ordinary typing passes through.
            if (to < 0 && key != Qt::Key_Up) return false;
            // The next (or previous) input that can take the focus.
            while (to >= 0 && to < kScaleInputs && !text1_[static_cast<size_t>(to)]->isEnabled()) to += key == Qt::Key_Up ? -1 : 1;
            if (to >= 0 && to < kScaleInputs) text1_[static_cast<size_t>(to)]->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress)
        for (QGroupBox* box : frames_)
            if (watched == box) hideSavedList();
    return QMainWindow::eventFilter(watched, e);
}

void grphscal::mousePressEvent(QMouseEvent* e)
{
    hideSavedList();
    QMainWindow::mousePressEvent(e);
}

// The names are read anew at each opening, so sets saved or deleted since then show correctly. The
// flag set here decides what pickSaved does with the chosen name.
void grphscal::showSavedList(bool deleting)
{
    listToDelete_ = deleting;
    file1_->clear();
    for (const std::string& name : GraphSettingsNames(s_, kScaleSettingsFolder)) file1_->addItem(scaleText(name));
    file1_->show();
    file1_->raise();
    command2_->show();
    command2_->raise();
}

void grphscal::hideSavedList()
{
    file1_->hide();
    command2_->hide();
}

// The current texts go in as the starting values, and the inputs are rewritten only when
// PickScaleSettings returns true. The flag is cleared after that call because the call still needs
// it.
void grphscal::pickSaved(const std::string& name)
{
    ScaleTexts t = texts();
    if (PickScaleSettings(s_, dialogs_, name, listToDelete_, t))
        for (size_t i = 0; i < t.size(); ++i) text1_[i]->setText(scaleText(t[i]));
    hideSavedList();
    listToDelete_ = false;
}

// OK, Escape and the close box all end here, so the texts are stored in this one place, before the
// window is destroyed.
void grphscal::closeEvent(QCloseEvent* e)
{
    closing_ = true;
    StoreManualScales(s_, texts());
    QMainWindow::closeEvent(e);
}

} // namespace zl
