/*
 * Builds and runs one dialog whose content depends on the calculation mode: a layout file says
 * which inputs, drop-downs and outputs appear, and a CalcModeSteps object does the mode's own
 * work. The constructor makes the controls; load then reads the layout, places them, runs the
 * mode's setup and recalculates, so it must succeed before the window is shown. Edits arrive
 * through eventFilter or Qt signals, are checked here, go to steps_ and end in RecalcOutputs. Much
 * of the control flow passes through shared flags in s_.ui, above all KeepCalcOpen, and through
 * loaded_, unloaded_ and validating_. Message boxes can let the window be closed or deleted under
 * a running method, which is why several methods test a QPointer after asking.
 */
#include "calcmenu/ui/frmCalcData.h"

#include <vector>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "calcmenu/CalcInputs.h"
#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "core/Cp1252.h"
#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "platform/FocusSink.h"
#include "platform/LeaveRule.h"
#include "platform/CommandWatch.h"
#include "platform/EscapeKey.h"
#include "platform/ShownText.h"
#include "platform/WindowOpening.h"
#include "platform/WindowPicture.h"
#include "specs/SpecPrintout.h"
#include "platform/ProgramFonts.h"

namespace zl {

namespace {

// The caption bar and frame that the window's height includes (twips).
constexpr int kChromeHeight = 420;
// Taken off the window's width before it is turned into pixels: 120 twips are 8 px. kChromeHeight
// does the same for the height with 28 px.
constexpr int kChromeWidth = 120;
constexpr int kButtonHeight = 375;
// At 15 twips to the pixel this is -26 px; load gives the button a width of 300 twips, 20 px, so
// its right edge stays left of the window's edge while it can still take the focus.
constexpr int kOffWindow = -400;   // Command5 kept off the window
constexpr int kPrintWaitSeconds = 2;

// Integer division drops the remainder towards zero: 100 twips become 6 px, -400 twips become -26
// px. The loss is why twipsRect keeps the twips as well.
int px(int twips) { return twips / kTwipsPerPixel; }

QLabel* makePanel(QWidget* parent, bool bevel)
{
    auto* l = new QLabel(parent);
    if (bevel)
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setWordWrap(false);
    return l;
}

// A control shown and enabled, or hidden and disabled.
void showControl(QWidget* w, bool on)
{
    // A null control is passed over, so callers need not test for one.
    if (!w)
        return;
    w->setVisible(on);
    w->setEnabled(on);
}

} // namespace

frmCalcData::frmCalcData(ProgramState& s, Services& services, CalcMenuWindows windows, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), windows_(std::move(windows))
{
    setObjectName("frmCalcData");
    QFont f = font();
    f.setPointSizeF(WindowPoints(8));
    setFont(f);
    // The controls are made without positions or limits; those come with the layout in load, which
    // the caller must run before showing the window.
    buildControls();
    // Leaving for another window of the program unloads the window (which
    // may save and ask), unless a check of an input is asking.
    CloseWhenLeft(s_.steps, *this, [this] { return !loaded_ || unloaded_ || validating_; }, [this] { windowLeft(); });
}

// Defined here and not in the header, because the unique_ptr to CalcModeSteps needs the complete
// type to delete it and the header only declares the class.
frmCalcData::~frmCalcData() = default;

// ---- controls ------------------------------------------------------------------------

void frmCalcData::buildControls()
{
    // Frames first, so that the inputs drawn over them stay on top.
    frame3D1_ = new QGroupBox(this);
    frame3D2_ = new QGroupBox(this);
    frame3D3_ = new QGroupBox(this);
    frame3D4_ = new QGroupBox(this);
    // A child of the frame, so its position counts from the frame's corner and it disappears when
    // the frame is hidden.
    label1_ = new QLabel(frame3D3_);
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QGroupBox* g : {frame3D1_, frame3D2_, frame3D3_, frame3D4_})
        g->installEventFilter(this);
    frame3D4_->hide();

    for (int k = 0; k < kCalcMaxOutputs; ++k) {
        calcOutName_[k] = makePanel(this, true);
        calcOutData_[k] = makePanel(this, false);
        calcOutData_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        calcOutName_[k]->setObjectName(QString("CalcOutName%1").arg(k));
        calcOutData_[k]->setObjectName(QString("CalcOutData%1").arg(k));
    }
    for (int i = 0; i < 12; ++i) {
        calcSpec_[i] = makePanel(this, true);
        calcSpec_[i]->setObjectName(QString("CalcSpec%1").arg(i));
    }
    // These slots start hidden; applyLayout shows the text boxes that the layout places. The event
    // filter is what brings their focus and key events to inputEntered, inputLeft and inputKey.
    for (int i = 0; i < kCalcInputSlots; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString("CalcData%1").arg(i));
        e->installEventFilter(this);
        e->hide();
        calcData_[i] = e;
    }
    for (int i = 0; i < 11; ++i) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString("Combo1%1").arg(i));
        c->installEventFilter(this);
        c->hide();
        // This signal also comes when code changes the choice, not just when the user does.
        // comboClicked sorts that out with loaded_ and LoadingChoices.
        connect(c, &QComboBox::currentIndexChanged, this, [this, i] { comboClicked(i); });
        combo1_[i] = c;
    }

    command1_ = new QPushButton("Cancel", this);
    command2_ = new QPushButton("Help", this);
    command3_ = new QPushButton("Use Calc Value", this);
    command4_ = new QPushButton("Print", this);
    connect(command1_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(command2_, &QPushButton::clicked, this, [this] { help(); });
    connect(command3_, &QPushButton::clicked, this, [this] { useCalcValue(); });
    connect(command4_, &QPushButton::clicked, this, [this] { print(); });
    for (int i = 0; i < 2; ++i) {
        // Command5(1) is the focus button kept off the window.
        command5_[i] = i == 1 ? new FocusSink(this) : new QPushButton(this);
        connect(command5_[i], &QPushButton::clicked, this, [this, i] { command5Pressed(i); });
    }
    command5_[0]->hide();
    for (int i = 0; i < static_cast<int>(command6_.size()); ++i) {
        command6_[i] = new QPushButton(this);
        command6_[i]->hide();
        // A press can arrive before load has made steps_ or after the window was unloaded; both
        // are ignored. The handlers of Command7 and of the popup menu keep the same rule.
        connect(command6_[i], &QPushButton::clicked, this, [this, i] {
            if (steps_ && !unloaded_)
                steps_->command6(*this, i);
        });
    }
    for (int i = 0; i < static_cast<int>(command7_.size()); ++i) {
        command7_[i] = new QPushButton(this);
        command7_[i]->hide();
        connect(command7_[i], &QPushButton::clicked, this, [this, i] {
            if (steps_ && !unloaded_)
                steps_->command7(*this, i);
        });
    }
    command9_ = new QPushButton("Details", this);
    command9_->hide();
    mnuPop_ = new QMenu(this);
    const char* popItems[] = {"Set Filtering", "Set Expected Maximum Value"};
    const char* popNames[] = {"mnuPopFiltering", "mnuPopMaximum"};
    for (int i = 0; i < 2; ++i) {
        QAction* a = mnuPop_->addAction(popItems[i]);
        a->setObjectName(popNames[i]);
        connect(a, &QAction::triggered, this, [this, i] {
            if (steps_ && !unloaded_)
                steps_->popupItem(*this, i);
        });
    }
    // popup returns at once, and the choice arrives later through the triggered signal of the
    // action.
    connect(command9_, &QPushButton::clicked, this, [this] { mnuPop_->popup(QCursor::pos()); });
    picture1_ = new QLabel(this);
    picture1_->hide();

    list1_ = new QListWidget(this);
    list1_->setSelectionMode(QAbstractItemView::MultiSelection);
    list1_->hide();
    connect(list1_, &QListWidget::itemSelectionChanged, this, [this] {
        // Filling the list during setup must not count as the user's selection: a mode sets
        // LoadingChoices to 1 around it. loaded_ also guarantees that steps_ exists by the time it
        // is used here.
        if (!loaded_ || v_.LoadingChoices == 1)
            return;
        steps_->listClicked(*this);
        RecalcOutputs();
    });

    frame1_ = new QGroupBox(this);
    frame1_->hide();
    file1_ = new QListWidget(frame1_);
    text1_ = new QLineEdit(frame1_);
    text1_->setMaxLength(40);
    const char* captions8[] = {"OK", "Delete", "Close", "Save"};
    // Buttons 0 to 3 belong to frame1_ and show or hide with it. Button 4 sits on the window
    // itself without a caption, so it is hidden separately below.
    for (int i = 0; i < 5; ++i) {
        command8_[i] = new QPushButton(i < 4 ? captions8[i] : "", i < 4 ? static_cast<QWidget*>(frame1_) : this);
        connect(command8_[i], &QPushButton::clicked, this, [this, i] {
            if (steps_)
                steps_->command8(*this, i);
        });
    }
    command8_[4]->hide();

    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    label2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label2_->setWordWrap(true);
    label2_->hide();
    label3_ = new QLabel(this);
    label3_->hide();
    label5_ = new QLabel(this);
    label5_->hide();
    picture5_ = new QLabel(this);
    picture5_->hide();
}

// These accessors use at(), so an index outside the array throws std::out_of_range instead of
// reading beyond it.
QLabel* frmCalcData::CalcSpec(int i) const { return calcSpec_.at(i); }
QLineEdit* frmCalcData::CalcData(int i) const { return calcData_.at(i); }
QComboBox* frmCalcData::Combo1(int i) const { return combo1_.at(i); }
QLabel* frmCalcData::CalcOutName(int k) const { return calcOutName_.at(k); }
QLabel* frmCalcData::CalcOutData(int k) const { return calcOutData_.at(k); }

// ---- twips -------------------------------------------------------------------------------

// A control keeps the twips it was last placed at, so that moves and
// widenings by twips add up exactly; a control placed in pixels since is
// read from its pixels.
TwipsRect frmCalcData::twipsRect(const QWidget* w)
{
    const QRect g = w->geometry();
    const QVariant kept = w->property("zlTwips");
    if (kept.isValid()) {
        const QRect t = kept.toRect();
        // The kept twips count only while they still convert to the present pixels, with the same
        // rounding and clamping as in setTwipsRect. A control set at 100 twips stands at 6 px and
        // reads back as 100; from its pixels alone it would read as 90. Change the conversion in
        // both places or the kept values are no longer recognised.
        if (QRect(px(t.x()), px(t.y()), std::max(0, px(t.width())), std::max(0, px(t.height()))) == g)
            return {t.x(), t.y(), t.width(), t.height()};
    }
    return {g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
            g.height() * kTwipsPerPixel};
}

void frmCalcData::setTwipsRect(QWidget* w, const TwipsRect& r)
{
    w->setGeometry(px(r.left), px(r.top), std::max(0, px(r.width)), std::max(0, px(r.height)));
    // The size is kept unclamped. A width that is taken below zero shows as 0 px but comes back
    // exactly when it is widened by the same amount.
    w->setProperty("zlTwips", QRect(r.left, r.top, r.width, r.height));
}

void frmCalcData::moveTwips(QWidget* w, int dx, int dy)
{
    TwipsRect r = twipsRect(w);
    r.left += dx;
    r.top += dy;
    setTwipsRect(w, r);
}

void frmCalcData::setHeightTwips(int twips)
{
    heightTwips_ = twips;
    // Converts the outer size to the client size that resize expects: a height of 6000 twips gives
    // (6000 - 420) / 15 = 372 px. At least one pixel of height remains. It uses widthTwips_, so
    // the width must be set beforehand.
    resize(px(widthTwips_ - kChromeWidth), std::max(1, px(twips - kChromeHeight)));
}

void frmCalcData::setLeftTwips(int twips)
{
    leftTwips_ = twips;
    // Moves with the stored top as well, so topTwips_ has to be right before this is called.
    move(px(leftTwips_), px(topTwips_));
}

void frmCalcData::setWidthTwips(int twips)
{
    widthTwips_ = twips;
    // The one resize in setHeightTwips applies both sizes; heightTwips_ must therefore already
    // hold the wanted height.
    setHeightTwips(heightTwips_);
}

// ---- texts -------------------------------------------------------------------------------

QString frmCalcData::toQt(const std::string& programText)
{
    // Every control of these windows shows one line or a short comment: a
    // text read from a file is given to it only as far as it can show it.
    const std::string shown = programText.substr(0, static_cast<size_t>(kMaxShownCharacters));
    // The text is cut before it is decoded. In code page 1252 one byte is one character, so the
    // cut cannot split a character, as it could in UTF-8.
    return QString::fromStdString(cp1252ToUtf8(Replace(shown, "\r\n", "\n")));
}

std::string frmCalcData::fromQt(const QString& text)
{
    return Replace(utf8ToCp1252(text.toStdString()), "\n", "\r\n");
}

std::string frmCalcData::inputText(int i) const { return fromQt(calcData_.at(i)->text()); }
// Setting the text runs neither the range check nor a recalculation: those hang on the input
// losing the focus. A caller that needs new outputs calls RecalcOutputs.
void frmCalcData::setInputText(int i, const std::string& text) { calcData_.at(i)->setText(toQt(text)); }
std::string frmCalcData::outputText(int k) const { return fromQt(calcOutData_.at(k)->text()); }
void frmCalcData::setOutputText(int k, const std::string& text) { calcOutData_.at(k)->setText(toQt(text)); }

int frmCalcData::comboIndex(int i) const { return combo1_.at(i)->currentIndex(); }

void frmCalcData::setComboIndex(int i, int index)
{
    QComboBox* c = combo1_.at(i);
    // Choosing the index that is already set runs no click handling, so a caller cannot use this
    // to force a recalculation.
    if (c->currentIndex() == index)
        return;
    c->setCurrentIndex(index);   // runs comboClicked
}

std::string frmCalcData::inputCaption(int i) const
{
    // The table cells share one caption for messages. Other slots from 12 up have no caption
    // label, so they give an empty text instead of an index beyond calcSpec_.
    if (CalcIsTableCell(i))
        return kCalcTableCellCaption;
    return i < 12 ? fromQt(calcSpec_[i]->text()) : std::string();
}

// ---- opening -------------------------------------------------------------------------------

bool frmCalcData::load(std::unique_ptr<CalcModeSteps> steps)
{
    // The mode is copied once. An opener may set CalcMode for the next window while this one is
    // still open, and this one must go on working, and unloading, in its own mode.
    mode_ = s_.ui.CalcMode;
    steps_ = steps ? std::move(steps) : MakeCalcModeSteps(mode_, s_, services_, windows_);

    // 1. The focus button off the window; the checks of other windows
    // cleared; the torque unit of the captions.
    for (QPushButton* b : command5_)
        setTwipsRect(b, {kOffWindow, 0, 300, 300});
    s_.ui.BoxConfigMatch = 0;
    s_.ui.GraphRunChanged = 0;
    v_.TorqueUnitText = s_.prefs.Pref[kPrefMetric] == 1 ? "NM" : "ft lbs";

    // 2. Edges and the mode's topic.
    widthTwips_ = kCalcWindowWidth;
    leftTwips_ = kCalcWindowLeft;
    s_.ui.CalcManualPages.clear();
    v_.MetricLayout = 0;
    // A mode that is not found leaves programPath empty and keeps the default left edge and top.
    // No file is read then, and the refusal message below has "(none)" for the file name.
    const auto info = LookUpCalcMode(mode_);
    std::string programPath;
    if (info) {
        s_.ui.CalcManualPages = info->manualPages;
        leftTwips_ = info->left;
        v_.MetricLayout = CalcModeUsesMetricFolder(*info, s_.prefs.Pref[kPrefMetric],
                                                   s_.prefs.Pref[kPrefMetricEngine])
                              ? 1
                              : 0;
        programPath = CalcLayoutProgramPath(mode_, s_.prefs.Pref[kPrefMetric], s_.prefs.Pref[kPrefMetricEngine]);
    }
    // These two modes start from sub-mode 0 whatever the last window left behind; other modes find
    // the value as the opener set it. It must happen before setup, which may read it.
    if (mode_ == kCalcRequiredInertiaMode || mode_ == kCalcTestTimePick)
        s_.ui.CalcSubMode = 0;

    // 3. The layout file; one that is missing or does not read whole is
    // named to the user and the window does not open.
    if (!programPath.empty())
        layout_ = ReadCalcLayout(s_.path(programPath));
    if (!layout_.complete()) {
        // One that is there but does not open is named with what is wrong.
        services_.dialogs.message(
            layout_.look.unusable()
                ? FileProblemText(s_.path(programPath), layout_.look,
                                  "This menu cannot be opened until the file is put right.")
                : CalcLayoutMissingMessage(programPath.empty() ? "(none)" : programPath, layout_.firstFailure),
            MsgButtons::OK, MsgIcon::Exclamation, "Calculation Menu");
        // Set directly and not through runUnload: the mode's setup has not run, so its unload must
        // not run either, and windowUnloaded is not emitted. Later calls of runUnload return at
        // once.
        unloaded_ = true;
        // Takes one cursor off Qt's override stack, as the successful way out does, so a wait
        // cursor set by the opener does not stay on after a refusal.
        QApplication::restoreOverrideCursor();
        return false;
    }
    // The order matters: applyLayout stores the height, setWidthTwips then resizes with both
    // sizes, and the top is settled before setLeftTwips moves the window.
    applyLayout();
    setWidthTwips(widthTwips_);
    topTwips_ = info ? info->top : kCalcWindowTop;
    setLeftTwips(leftTwips_);

    // 4. The mode's own setup.
    loaded_ = true;
    // loaded_ is already true here, so a choice that the mode makes in a drop-down or the list
    // runs its click handling and a recalculation at once, as a user's pick would. A mode that
    // does not want this sets LoadingChoices to 1 meanwhile.
    steps_->setup(*this);
    NarrowWhereCut(*this);

    // No button is drawn as the one Enter presses: Enter moves on from an
    // input and presses only the button that has the keyboard.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // 5. The height the window system adds, the first recalculation.
    growTwips(s_.edition.WinHeightAdjust);
    RecalcOutputs();
    QApplication::restoreOverrideCursor();
    // No input counts as being edited yet, so a click on the background before the first entry
    // checks nothing.
    v_.FocusedInput = 0;
    return true;
}

void frmCalcData::applyLayout()
{
    const CalcLayout& L = layout_.layout;
    geometry_ = LayoutCalcWindow(L);
    const CalcWindowGeometry& g = geometry_;
    // useCalcValue later tests the result against NormalLower and NormalUpper and names the value
    // in its questions.
    v_.CalcValueName = L.valueName;
    v_.NormalUpper = L.normalUpper;
    v_.NormalLower = L.normalLower;
    v_.InputGroupCount = L.groupCount;
    v_.CommentText = L.commentText;

    setWindowTitle(ShownText(L.caption));
    topTwips_ = g.top;

    // Comment frame.
    showControl(frame3D3_, g.commentShown);
    showControl(label1_, g.commentShown);
    if (g.commentShown) {
        frame3D3_->setTitle(ShownText(L.commentCaption));
        label1_->setText(ShownText(L.commentText));
        setTwipsRect(frame3D3_, g.commentFrame);
        setTwipsRect(label1_, g.commentLabel);
    }

    // Outputs.
    for (int k = 0; k < kCalcMaxOutputs; ++k) {
        // Outputs beyond the layout's count are hidden and disabled, and keep whatever text and
        // position they had. A shown output without a caption in the layout gets an empty one.
        const bool on = k < g.outputsShown;
        showControl(calcOutName_[k], on);
        showControl(calcOutData_[k], on);
        if (!on)
            continue;
        calcOutName_[k]->setText(k < static_cast<int>(L.outputCaptions.size()) ? ShownText(L.outputCaptions[k]) : "");
        calcOutData_[k]->clear();
        setTwipsRect(calcOutName_[k], g.outputCaption[k]);
        setTwipsRect(calcOutData_[k], g.outputValue[k]);
    }

    // Group frames.
    frame3D1_->setTitle(ShownText(L.groupCaption[0]));
    setTwipsRect(frame3D1_, g.frame1);
    showControl(frame3D1_, L.groupCount >= 1);
    showControl(frame3D2_, g.frame2Shown);
    if (g.frame2Shown) {
        frame3D2_->setTitle(ShownText(L.groupCaption[1]));
        setTwipsRect(frame3D2_, g.frame2);
    }

    // Every input hidden first; input 0 stays so.
    for (int i = 0; i <= kCalcLastInput; ++i) {
        showControl(calcSpec_[i], false);
        showControl(calcData_[i], false);
        if (i <= kCalcLastCombo)
            showControl(combo1_[i], false);
    }
    QWidget* previous = nullptr;
    // Links each control to the one before it. The chain runs through the inputs in layout order
    // and then Use Calc Value, Help, Cancel and Print; Enter and the arrow keys follow it too,
    // because inputKey moves with focusNextPrevChild.
    auto chain = [&previous](QWidget* w) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    };
    v_.LoadingChoices = 1;
    for (const CalcInputPlace& p : g.inputs) {
        const int i = p.index;
        // The pointer is used at once, so each place in g.inputs must belong to an input that the
        // layout holds.
        const CalcLayoutInput* in = L.input(i);
        QLabel* cap = calcSpec_[i];
        cap->setText(ShownText(in->caption));
        setTwipsRect(cap, p.caption);
        showControl(cap, true);
        if (p.isCombo) {
            if (i > kCalcLastCombo)
                continue;   // there is no drop-down 11
            QComboBox* c = combo1_[i];
            {
                // Adding the first item to an empty drop-down selects it, which would signal a
                // choice nobody made. The signals are blocked until the index is back at -1, no
                // choice.
                const QSignalBlocker block(c);
                c->clear();
                for (const std::string& choice : in->choices)
                    c->addItem(ShownText(choice));
                c->setCurrentIndex(-1);
            }
            setTwipsRect(c, p.box);
            showControl(c, true);
            c->raise();
            chain(c);
        } else {
            QLineEdit* e = calcData_[i];
            // Limits are taken over for text inputs only; inputLeft reads them from here. A
            // drop-down needs none, since its choices are fixed.
            v_.InputUpper[i] = in->upper;
            v_.InputLower[i] = in->lower;
            e->clear();
            setTwipsRect(e, p.box);
            showControl(e, true);
            e->raise();
            chain(e);
        }
        cap->raise();
    }
    v_.LoadingChoices = 0;
    chain(command3_);
    chain(command2_);
    chain(command1_);
    chain(command4_);

    // The main buttons.
    setTwipsRect(command1_, {120, g.buttonsTop, 720, kButtonHeight});
    setTwipsRect(command2_, {900, g.buttonsTop, 600, kButtonHeight});
    setTwipsRect(command3_, {1560, g.buttonsTop, 1500, kButtonHeight});
    setTwipsRect(command4_, {3120, g.buttonsTop, 780, kButtonHeight});
    // Without a callback that opens the help window the button is disabled; help() tests the
    // callback again.
    command2_->setEnabled(static_cast<bool>(windows_.showHelp));
    // Only stored here; the window gets this height when load calls setWidthTwips.
    heightTwips_ = g.height;
}

void frmCalcData::RecalcOutputs()
{
    if (steps_)
        steps_->recalc(*this);
}

// ---- closing -------------------------------------------------------------------------------

void frmCalcData::runUnload()
{
    if (unloaded_)
        return;
    // Set before the mode's unload, which may ask the user something. The window losing activation
    // to that question comes back through windowLeft, which then finds it unloaded and does not
    // start a second closing.
    unloaded_ = true;
    if (steps_)
        steps_->unload(*this);
    emit windowUnloaded();
}

void frmCalcData::unloadWindow()
{
    // The mode's unload runs first, while the controls still exist. close() then reaches
    // closeEvent, whose own runUnload does nothing. A window that is not visible is deleted
    // directly if it was marked to delete itself, and deleteLater waits for the event loop, so
    // methods still running on it can finish.
    runUnload();
    if (isVisible())
        close();
    else if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void frmCalcData::closeEvent(QCloseEvent* e)
{
    // Closing from the title bar comes straight here without unloadWindow, so the mode's unload
    // has to be run from this place too.
    runUnload();
    QDialog::closeEvent(e);
}

void frmCalcData::cancel()
{
    // Set before unloading, so that the mode's unload and whoever listens to windowUnloaded
    // already see that the user cancelled.
    s_.ui.GraphCancelled = 1;
    unloadWindow();
}

void frmCalcData::windowLeft()
{
    if (unloaded_)
        return;
    // Deactivation, then the loss of focus.
    if (s_.ui.KeepCalcOpen == 0) {
        unloadWindow();
        return;
    }
    if (s_.ui.KeepCalcOpen == kKeepCalcOpenOnce)
        s_.ui.KeepCalcOpen = 0;
}

// ---- inputs --------------------------------------------------------------------------------

void frmCalcData::inputEntered(int i)
{
    v_.FocusedInput = i;
    QLineEdit* e = calcData_.at(i);
    // The text at entry is what a rejected number is replaced with. FocusedInput is not cleared
    // when the input is left; it names the last one entered.
    v_.InputTextOnEntry[i] = fromQt(e->text());
    // Selects at most 30 characters, so typing replaces a short text whole: 12 characters are all
    // selected, of 45 the first 30.
    e->setSelection(0, std::min<int>(30, e->text().size()));
}

void frmCalcData::inputLeft(int i)
{
    // A message box takes the focus away and could start the same check again; validating_ stops
    // that. It also keeps the constructor's leave rule from closing the window while the question
    // is up.
    if (validating_ || unloaded_)
        return;
    validating_ = true;
    // The checks ask questions: the window may have gone when they end.
    struct Reset {
        QPointer<frmCalcData> window;
        // Runs on each way out of the method, and leaves the flag alone if the window was deleted
        // meanwhile.
        ~Reset()
        {
            if (window)
                window->validating_ = false;
        }
    } reset{this};

    QLineEdit* e = calcData_.at(i);
    const std::string text = fromQt(e->text());
    // An emptied input normally ends here without a recalculation, so the outputs keep their last
    // values; the modes and inputs named by CalcEmptyInputGoesOn continue.
    if (text.empty() && !CalcEmptyInputGoesOn(mode_, i))
        return;
    // The mode sees the input before the general checks and can end the handling by returning
    // false; no range check or recalculation follows then.
    const bool goesOn = steps_->inputLeft(*this, i);
    if (!reset.window || !goesOn)
        return;
    // Inputs that hold plain text skip normalising and limits, and go straight to the outputs.
    if (CalcInputIsText(mode_, i)) {
        RecalcOutputs();
        return;
    }
    // Works from the text read before the mode's step, so for a number input a text that the step
    // puts into the same box is overwritten here.
    const std::string value = NormalizeCalcNumber(text);
    e->setText(toQt(value));
    // A table cell's limits depend on the choice in drop-down 7; other inputs use the limits read
    // from the layout.
    const CalcLimits limits = CalcIsTableCell(i) ? CalcTableCellLimits(i, combo1_[7]->currentIndex())
                                                 : CalcLimits{v_.InputLower[i], v_.InputUpper[i]};
    const double number = Val(value);
    if (CalcOutOfRange(number, limits)) {
        services_.dialogs.message(CalcRangeMessage(inputCaption(i), value, limits), MsgButtons::OK,
                                  MsgIcon::Exclamation, "Warning");
        s_.ui.RangeErrorShown = -1;
        if (!reset.window)
            return;
        // The old text comes back and the method ends without a recalculation, since the outputs
        // still belong to that text.
        e->setText(toQt(v_.InputTextOnEntry[i]));
        // validating_ is still set while the focus moves back, so the input that loses it at this
        // moment is not checked in turn.
        if (!unloaded_)
            e->setFocus();
        return;
    }
    if (CalcShowsInputNote(mode_, i, number, s_.config.InfoTipFlags[2]) && windows_.showInfoNote) {
        s_.ui.ChildFormOpen = 1;
        // The note is another window of the program. KeepCalcOpen must be set before it opens, or
        // windowLeft would treat the change of window as the user leaving.
        s_.ui.KeepCalcOpen = kKeepCalcOpen;
        s_.ui.InfoNoteId = 2;
        windows_.showInfoNote();
        s_.ui.ChildFormOpen = 0;
        s_.ui.KeepCalcOpen = 0;
        if (!reset.window)
            return;
    }
    RecalcOutputs();
}

void frmCalcData::comboClicked(int i)
{
    QComboBox* c = combo1_.at(i);
    // An arrow key must not change the choice. If the choice was 2 and Down moved it to 3, index 2
    // is put back with the signals blocked, which keeps this handler from calling itself. What
    // follows then works with the restored choice.
    if (s_.ui.ComboArrowMove == 1) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(s_.ui.ComboSavedIndex);
        s_.ui.ComboArrowMove = 0;
    }
    // Choices made while the window is being filled or after it was unloaded reach neither the
    // mode nor the outputs.
    if (!loaded_ || v_.LoadingChoices == 1 || unloaded_)
        return;
    steps_->comboClicked(*this, i);
    RecalcOutputs();
}

// Clears a mark left by an arrow key in another drop-down, which would otherwise undo the first
// real choice in this one.
void frmCalcData::comboFocusIn(int) { s_.ui.ComboArrowMove = 0; }

void frmCalcData::comboFocusOut(int i)
{
    if (s_.ui.ComboArrowMove != 1)
        return;
    // The focus leaves through an arrow key: the saved choice is put back silently, so neither the
    // mode's click handling nor a recalculation runs.
    const QSignalBlocker block(combo1_.at(i));
    combo1_.at(i)->setCurrentIndex(s_.ui.ComboSavedIndex);
    s_.ui.ComboArrowMove = 0;
}

bool frmCalcData::inputKey(int i, bool combo, int key, Qt::KeyboardModifiers)
{
    // Another key ends the arrow handling, so a choice typed by letter is kept. Up and Down set
    // the mark again below.
    if (combo && key != Qt::Key_Shift)
        s_.ui.ComboArrowMove = 0;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Moving the focus is what runs the check of the input left, through FocusOut. Returning
        // true swallows Enter, so the dialog does not act on it as well.
        focusNextPrevChild(true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (combo) {
            // Mark and index are stored before the focus moves, because comboFocusOut runs inside
            // focusNextPrevChild and reads both.
            s_.ui.ComboArrowMove = 1;
            s_.ui.ComboSavedIndex = combo1_.at(i)->currentIndex();
        }
        focusNextPrevChild(key == Qt::Key_Down);
        return true;
    default:
        return false;
    }
}

void frmCalcData::backgroundClicked()
{
    // The button outside the window takes the focus, so the input being edited gets a FocusOut and
    // is checked. When that has happened, the test below is false and the check is not run twice.
    command5_[1]->setFocus();
    // Where the window system moves no focus (a hidden window), the input
    // being edited is left all the same.
    if (v_.FocusedInput > 0 && QApplication::focusWidget() != command5_[1])
        inputLeft(v_.FocusedInput);
}

void frmCalcData::command5Pressed(int i)
{
    // The mode decides whether this button closes the window or does work of its own.
    if (steps_->command5Closes(i)) {
        unloadWindow();
        return;
    }
    steps_->command5(*this, i);
}

bool frmCalcData::eventFilter(QObject* watched, QEvent* e)
{
    const auto type = e->type();
    // The filter sees an event before the control does. Returning true for a handled key keeps it
    // from the control; a drop-down would otherwise change its choice on an arrow key. Focus
    // events are passed on after the handler, since the controls need them themselves.
    for (int i = 0; i < kCalcInputSlots; ++i) {
        if (watched != calcData_[i])
            continue;
        if (type == QEvent::FocusIn)
            inputEntered(i);
        else if (type == QEvent::FocusOut)
            inputLeft(i);
        else if (type == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (inputKey(i, false, k->key(), k->modifiers()))
                return true;
        }
        return QDialog::eventFilter(watched, e);
    }
    for (int i = 0; i < 11; ++i) {
        if (watched != combo1_[i])
            continue;
        if (type == QEvent::FocusIn)
            comboFocusIn(i);
        else if (type == QEvent::FocusOut)
            comboFocusOut(i);
        else if (type == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (inputKey(i, true, k->key(), k->modifiers()))
                return true;
        }
        return QDialog::eventFilter(watched, e);
    }
    if (type == QEvent::MouseButtonPress &&
        (watched == frame3D1_ || watched == frame3D2_ || watched == frame3D3_))
        backgroundClicked();
    return QDialog::eventFilter(watched, e);
}

void frmCalcData::keyPressEvent(QKeyEvent* e)
{
    if (LeaveOnEscape(this, e, [this] { cancel(); }))
        return;
    // Enter on a button presses it (the window's own key handlers do
    // nothing else).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // Enter ends here even when no button has the focus, so QDialog's own handling of it never
        // runs.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmCalcData::mousePressEvent(QMouseEvent* e)
{
    // Only the window's own background: a click on a caption panel or a
    // value label, passed on to the window, does nothing.
    if (!childAt(e->position().toPoint()))
        backgroundClicked();
    QDialog::mousePressEvent(e);
}

// ---- buttons -------------------------------------------------------------------------------

void frmCalcData::help()
{
    const auto info = LookUpCalcMode(mode_);
    s_.ui.HelpTopic = info ? info->helpTopic : 580;
    // Set before the help window opens, so that its activation does not close this one through
    // windowLeft. It is not cleared here.
    s_.ui.KeepCalcOpen = kKeepCalcOpen;
    s_.ui.HelpPage = 0;
    if (windows_.showHelp)
        windows_.showHelp(mode_ == kCalcGaugeSettings || mode_ == kCalcColorWarnings);
}

void frmCalcData::useCalcValue()
{
    // Three gates come before the value is used: the mode's precheck, the check of output 0
    // against the normal limits, and the mode's apply. The first that refuses ends the method.
    if (!steps_->precheck(*this))
        return;
    switch (CheckCalcUse(mode_, outputText(0), v_.NormalLower, v_.NormalUpper)) {
    case CalcUseCheck::OutsideLimits: {
        const MsgAnswer a =
            services_.dialogs.message(CalcOutsideLimitsQuestion(v_.CalcValueName, v_.NormalLower, v_.NormalUpper),
                                      MsgButtons::YesNoCancel, MsgIcon::Question, " ", 1);
        // Yes closes the window without running the mode's apply; the other answers leave it open
        // with the inputs as they are.
        if (a == MsgAnswer::Yes)
            unloadWindow();
        return;
    }
    case CalcUseCheck::NothingCalculated:
        services_.dialogs.message(CalcNothingMessage(mode_, v_.CalcValueName), MsgButtons::OK,
                                  MsgIcon::Information, " ");
        return;
    case CalcUseCheck::Apply:
        break;
    }
    const QPointer<frmCalcData> self(this);
    // A mode that returns false keeps the window open, for example for a corrected input.
    const bool applied = steps_->apply(*this);
    // Applying may ask: the window may have gone meanwhile.
    if (!self || !applied || unloaded_)
        return;
    unloadWindow();
}

void frmCalcData::print()
{
    if (printing_)
        return;
    const QPointer<frmCalcData> self(this);
    const auto comment = services_.dialogs.input(s_.edition.MsgPrintComment, kCalcPrintCommentTitle, " ");
    // A dismissed question or an empty comment prints nothing, and nothing has been hidden yet
    // that would need restoring.
    if (!self || unloaded_ || !comment || comment->empty())
        return;
    QPushButton* buttons[] = {command1_, command2_, command3_, command4_};
    for (QPushButton* b : buttons)
        b->hide();
    const Clock::DateTime d = services_.clock.now();
    // Read from Print's place, since the banner takes the row of the hidden buttons, starting 50
    // twips above their top.
    const TwipsRect printAt = twipsRect(command4_);
    label2_->setText(toQt(CalcPrintLabel(s_.test.CurrentTestName,
                                         PrintedStamp(d.year, d.month, d.day, d.hour, d.minute), *comment)));
    // A long test name or comment wraps; the window grows while it prints
    // so that nothing of the label is cut.
    const int labelWidth = width() - 2 * px(120);
    // At least 720 twips, 48 px, and more when the wrapped text needs it. The width leaves 8 px
    // free on both sides.
    const int labelHeight = std::max(px(720), label2_->heightForWidth(labelWidth));
    label2_->setGeometry(px(120), px(printAt.top - 50), labelWidth, labelHeight);
    const QSize before = size();
    if (label2_->geometry().bottom() + 4 > height())
        resize(width(), label2_->geometry().bottom() + 4);
    label2_->show();
    label2_->raise();
    // Every control the banner would meet is hidden while it prints.
    std::vector<QWidget*> met;
    // Only controls that are showing now are collected, so finishPrint does not bring up one that
    // was hidden before. isVisibleTo(this) gives the right answer even when the window itself is
    // not on the screen.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != label2_ && !w->isWindow() && w->isVisibleTo(this) &&
            w->geometry().intersects(label2_->geometry())) {
            met.push_back(w);
            w->hide();
        }
    }
    // Placed 500 twips beyond the window's right edge, so the label that holds the picture does
    // not appear in the picture.
    setTwipsRect(picture5_, {widthTwips_ + 500, 0, 300, 300});
    picture5_->show();

    // The picture is taken now and travels with the delayed call, so edits made during the wait do
    // not reach the paper. It has to come after the hiding and growing above.
    const QImage picture = CaptureForm(*this);
    picture5_->setPixmap(QPixmap::fromImage(picture));
    // Stays set until finishPrint. A second print meanwhile would overwrite the list of hidden
    // controls and the old size, and neither could be restored.
    printing_ = true;
    printHidden_ = std::move(met);
    printSizeBefore_ = before;
    // The print goes on when two seconds have passed, as a command of its
    // own; a window closed meanwhile prints nothing.
    services_.clock.after(kPrintWaitSeconds, [self, picture] {
        if (!self)
            return;
        CommandWhenFree(self->s_.steps, self.data(), "zl::frmCalcData: print after its wait",
                        [self, picture] { self->finishPrint(picture); });
    });
}

void frmCalcData::finishPrint(const QImage& picture)
{
    printing_ = false;
    const QPointer<frmCalcData> self(this);
    const std::string what = "The calculation menu";
    // Without a print job the printing is skipped, but the window is still put back below. The
    // orientation follows the picture's proportions.
    if (auto job = StartPrintJob(services_, ChoosePrinter(services_.printer, s_.config.PrinterName),
                                 PictureOrientation(picture.width(), picture.height()), what)) {
        PrintPictureToFit(*job, picture);
        FinishPrintJob(services_, *job, what);
    }
    // The print job's messages are questions: the window may have gone.
    if (!self || unloaded_)
        return;
    for (QPushButton* b : {command1_, command2_, command3_, command4_})
        b->show();
    // These are children of the window, so the kept pointers hold as long as it lives; the test
    // above has just confirmed that.
    for (QWidget* w : printHidden_)
        w->show();
    printHidden_.clear();
    label2_->hide();
    picture5_->hide();
    // Takes back the growth made for a tall banner; without such growth the size is the same as
    // before.
    resize(printSizeBefore_);
}

// ---- opening from a caller -----------------------------------------------------------

frmCalcData* ShowCalcData(ProgramState& s, Services& services, const CalcMenuWindows& windows, QWidget* parent,
                          bool modal)
{
    // Windows already unloaded may still be waiting for their deletion and are passed over. The
    // others are unloaded before the new one is made, so an old mode saves its work before the new
    // mode's setup reads shared state.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<frmCalcData*>(w); open && !open->unloaded())
            open->unloadWindow();
    auto* w = new frmCalcData(s, services, windows, parent);
    w->setWindowFlag(Qt::Window, true);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->load()) {
        // Deleted directly, because a window that was not shown gets no closing that would trigger
        // WA_DeleteOnClose.
        delete w;
        s.ui.ChildFormOpen = 0;   // nothing opened
        return nullptr;
    }
    const auto info = LookUpCalcMode(s.ui.CalcMode);
    if (modal || (info && info->modal)) {
        // exec returns when the window closes, and WA_DeleteOnClose has deleted it by then. The
        // pointer must not be used afterwards, hence nullptr.
        w->exec();
        return nullptr;
    }
    ShowOpened(*w);
    return w;
}

} // namespace zl
