/*
 * Collects the settings for a new test and either hands them to StartNewTest or backs out through
 * CancelNewTest. The constructor builds the controls, then fills them from what LoadNewTest
 * returns; each later visit goes through changeEvent to a queued activateWindowState, which
 * refreshes the summaries and may ask to save a recorded take. Windows opened from here go through
 * withChild, so that leaving for one of them does not count as abandoning the test. Two flags hold
 * this together: filling_ silences the input handlers while code changes the controls, and
 * unloaded_ marks the window as finished, so that late events and repeated closes do nothing.
 */
#include "library/ui/frmNewTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/LiveTake.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ui/UiText.h"
#include "platform/CommandWatch.h"
#include "platform/EscapeKey.h"
#include "platform/LeaveRule.h"
#include "platform/PaletteColor.h"
#include "platform/ShownText.h"
#include "specs/ChoiceLists.h"
#include "platform/TextBox.h"

namespace zl {

namespace {

// Each number serves twice: to ask whether that calculator is available, which enables the button,
// and to open it.
constexpr int kCalcPickOperator = 17;
constexpr int kCalcAssignEngine = 19;
// Positions in InfoTipFlags, and also the tip numbers handed to showInfoTip.
constexpr int kTipNewTestLoaded = 18;
constexpr int kTipNewTestNoTest = 21;
constexpr int kRunTypeMenu = 3, kRunTypeItem7 = 7;
constexpr int kLoggerMenu = 1, kLoggerTypeList = 0;
// The spec screens behind the four "See Specs" buttons.
constexpr int kSeeSpecsSection[4] = {kSpecLogger, kSpecDyno, kSpecEngine, kSpecConditions};
// The picture's own coordinates, stretched to the widget when painting. The black base line lies
// at half the height, 128 of 256, and ends at 600 of 2100.
constexpr int kPlotWidth = 2100, kPlotHeight = 256, kPlotZeroLineEnd = 600;

// The EZ troubleshooting picture.
class EzCanvas : public QWidget {
public:
    // Keeps a reference, not a copy: the plot must outlive the canvas, and a new plot has to be
    // assigned into the same object, followed by update().
    EzCanvas(const EzPlot& plot, QWidget* parent) : QWidget(parent), plot_(plot)
    {
        setMinimumSize(420, 160);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

protected:
    // Scales on every paint, so the picture follows the widget's size. At 420 by 160 the factors
    // are 0.2 and 0.625, which puts the base line at height 80, from 0 to 120.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const double sx = width() / double(kPlotWidth), sy = height() / double(kPlotHeight);
        for (const EzPlotLine& l : plot_.lines) {
            painter.setPen(PaletteColor(l.colour));
            painter.drawLine(QPointF(l.x1 * sx, l.y1 * sy), QPointF(l.x2 * sx, l.y2 * sy));
        }
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(0, 128 * sy), QPointF(kPlotZeroLineEnd * sx, 128 * sy));
    }

private:
    const EzPlot& plot_;
};

} // namespace

// The order matters: the controls must exist before they are filled, and the run types must be
// read before LoadNewTest, which receives them and may change the specs.
frmNewTest::frmNewTest(ProgramState& s, Services& services, NewTestWindows windows, QWidget* parent)
    : QMainWindow(parent), s_(s), services_(services), windows_(std::move(windows)), own_(this),
      activation_(s.steps, *this, "zl::frmNewTest: activation", [this] {
          if (!unloaded_) activateWindowState();
      })
{
    setWindowTitle("Starting a New Test");
    // Qt deletes the object once it has closed, so nobody may keep using a pointer to it after
    // windowClosed or a successful start.
    setAttribute(Qt::WA_DeleteOnClose);
    // Its own windows (the spec screens, Current Readings and what they
    // open) keep it while any of them is open; it closes as Cancel does
    // only when the user activates a window that was there before it (the
    // main window), none of its own being open.
    own_.closeWhenLeftForGood(s_.steps, "zl::frmNewTest: left for another window", {}, [this] {
        if (!unloaded_) cancel();
    });
    buildWindow();

    // The run types, read before the specs change.
    ComboList list{};
    // count is the index of the last entry, not the number of entries: 2 means three run types,
    // and -1 an empty list.
    int count = -1;
    if (LoadComboList(s_, services_.dialogs, list, kRunTypeMenu, kRunTypeItem7, count))
        for (int i = 0; i <= count; ++i) runTypeTexts_.push_back(list[static_cast<size_t>(i)]);

    const NewTestStart v = LoadNewTest(s_, services_.dialogs, runTypeTexts_, windows_.library);
    // Filling a combo box can select an entry and setting the text signals a change. With the flag
    // up, neither overwrites SelectedTestFolder or keptComments_ as if the user had done it.
    filling_ = true;
    menuItem("mnuWeather")->setVisible(v.weatherMenuVisible);
    folderCaption_->setText(uiText(v.folderCaption));
    keptComments_ = v.comments;
    // Kept for startNewTest, which passes it back to StartNewTest along with the user's choices.
    asOpened_ = v.asOpened;
    text1_->setPlainText(uiText(v.comments));
    loggerLatch_ = dynoLatch_ = 1;
    for (QCheckBox* c : check1_) c->setChecked(true);
    loggerLatch_ = dynoLatch_ = 0;
    label5_->setText(uiText(v.engineNumber));
    label4_->setText(uiText(v.operatorName));
    frame_->setTitle(uiText(v.frameCaption));
    specData0_->setText(uiName(v.fileName));
    showFolders(v.folders, v.folderIndex);
    for (const auto& t : runTypeTexts_) runTypes_->addItem(uiText(t));
    runTypes_->setCurrentIndex(v.runTypeIndex);
    filling_ = false;
    // Comes last because the colours depend on the check boxes set above.
    paintSummaryColours();
}

// Gives null for a name that was never registered; the callers here use names that buildWindow
// adds.
QAction* frmNewTest::menuItem(const std::string& name) const
{
    for (const auto& [n, a] : actions_)
        if (n == name) return a;
    return nullptr;
}

void frmNewTest::buildWindow()
{
    // Registers each item under its name as well, since menuItem searches actions_ and not the
    // menu bar.
    auto addAction = [this](const std::string& name, const QString& caption) {
        QAction* a = menuBar()->addAction(caption);
        a->setObjectName(QString::fromStdString(name));
        actions_.emplace_back(name, a);
        return a;
    };
    connect(addAction("mnuStartNewTest", "Get Data (start new test  Ctrl+N)    "), &QAction::triggered, this,
            [this] { startNewTest(); });
    connect(addAction("mnuCancel", "Cancel (don't start new test <Esc>)    "), &QAction::triggered, this,
            [this] { cancel(); });
    QAction* readings = addAction("mnuCurrentReadings", "Current Readings    ");
    // Decided once, while building: a window callback supplied later would not enable the item.
    readings->setEnabled(bool(windows_.showCurrentReadings));
    connect(readings, &QAction::triggered, this, [this] { withChild([this] { windows_.showCurrentReadings(); }); });
    QAction* weather = addAction("mnuWeather", "Weather    ");
    // Family 3 needs no weather window, because its handler only shows a message telling where the
    // readings are.
    weather->setEnabled(s_.dat.LoggerFamily == 3 || bool(windows_.showWeather));
    connect(weather, &QAction::triggered, this, [this] {
        if (s_.dat.LoggerFamily == 3) {
            services_.dialogs.message(
                "For the Zephlog III USB, weather readings are shown in the Current Readings screen.  In this screen, "
                "choose 'Std Analog Channels' in the bottom section called 'Current Sensor Readings'.  Weather "
                "readings and calculated weather data are shown at the bottom, right corner.");
            return;
        }
        if (!windows_.showWeather) return;
        // Cleared before the weather window opens; a value above 0 is one of the conditions for
        // the save question in activateWindowState.
        s_.flags.StopReadings = 0;
        withChild([this] { windows_.showWeather(); });
    });
    QAction* help = addAction("mnuHelp", "Help");
    help->setEnabled(bool(windows_.showHelp));
    connect(help, &QAction::triggered, this, [this] {
        s_.ui.HelpTopic = kHelpTopic;
        s_.ui.HelpPage = 0;
        withChild([this] { windows_.showHelp(); });
    });
    // The menu caption merely mentions Ctrl+N; this separate action carries the shortcut. The call
    // is written QWidget::addAction because the lambda above hides the member of that name.
    auto* ctrlN = new QAction(this);
    ctrlN->setObjectName("mnuCtrlNNewTest2");
    ctrlN->setShortcut(QKeySequence("Ctrl+N"));
    QWidget::addAction(ctrlN);
    actions_.emplace_back("mnuCtrlNNewTest2", ctrlN);
    connect(ctrlN, &QAction::triggered, this, [this] { startNewTest(); });

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* grid = new QGridLayout(central);

    auto caption = [](const QString& text) { return new QLabel(text); };
    auto bordered = [] {
        auto* l = new QLabel;
        l->setFrameShape(QFrame::Box);
        l->setMinimumWidth(160);
        return l;
    };

    specData0_ = new QLineEdit;
    grid->addWidget(caption("File Name for New Test"), 0, 0);
    grid->addWidget(specData0_, 0, 1);

    folderCaption_ = caption({});
    folders_ = new QComboBox;
    auto* add = new QPushButton("Add");
    connect(add, &QPushButton::clicked, this, [this] { addCustomer(); });
    connect(folders_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Records only what the user picks: fills are muted by filling_, and an index of -1 means
        // that nothing is selected.
        if (!filling_ && i >= 0) s_.comms.SelectedTestFolder = fileNameOf(folders_->itemText(i));
    });
    grid->addWidget(folderCaption_, 1, 0);
    grid->addWidget(folders_, 1, 1);
    grid->addWidget(add, 1, 2);

    label4_ = bordered();
    pick_ = new QPushButton("Pick");
    // The callback itself may be missing, so it is tested before it is called; without it the
    // button stays disabled.
    pick_->setEnabled(windows_.calculatorAvailable && windows_.calculatorAvailable(kCalcPickOperator));
    connect(pick_, &QPushButton::clicked, this, [this] { withChild([this] { windows_.showCalculator(kCalcPickOperator); }); });
    grid->addWidget(caption("Operator for New Test"), 2, 0);
    grid->addWidget(label4_, 2, 1);
    grid->addWidget(pick_, 2, 2);

    label5_ = bordered();
    assign_ = new QPushButton("Assign");
    assign_->setEnabled(windows_.calculatorAvailable && windows_.calculatorAvailable(kCalcAssignEngine));
    connect(assign_, &QPushButton::clicked, this,
            [this] { withChild([this] { windows_.showCalculator(kCalcAssignEngine); }); });
    grid->addWidget(caption("Eng # for New Test"), 3, 0);
    grid->addWidget(label5_, 3, 1);
    grid->addWidget(assign_, 3, 2);
    // Lets eventFilter treat a click on either label as a click on the button beside it.
    label4_->installEventFilter(this);
    label5_->installEventFilter(this);

    runTypes_ = new QComboBox;
    grid->addWidget(caption("Type of Test"), 4, 0);
    grid->addWidget(runTypes_, 4, 1);

    frame_ = new QGroupBox;
    auto* keep = new QGridLayout(frame_);
    // The order is a contract: the index also picks the summary label and the section in
    // kSeeSpecsSection, and startNewTest reads boxes 2, 3 and 4 by number. The fifth row has no
    // specs screen, so its middle cell stays empty.
    const char* boxes[5] = {"Zephlog", "Dyno", "Engine", "Test Conds", "Test Comments"};
    for (int i = 0; i < 5; ++i) {
        check1_[static_cast<size_t>(i)] = new QCheckBox(boxes[i]);
        label2_[static_cast<size_t>(i)] = new QLabel;
        label2_[static_cast<size_t>(i)]->setWordWrap(true);
        label2_[static_cast<size_t>(i)]->installEventFilter(this);
        keep->addWidget(check1_[static_cast<size_t>(i)], i, 0);
        keep->addWidget(label2_[static_cast<size_t>(i)], i, 2);
        // clicked comes from the user and not from setChecked, so clickKeep can tick a box again
        // without calling itself.
        connect(check1_[static_cast<size_t>(i)], &QCheckBox::clicked, this, [this, i] { clickKeep(i); });
        if (i < 4) {
            auto* see = new QPushButton("See Specs");
            const int section = kSeeSpecsSection[i];
            see->setEnabled(windows_.specScreenAvailable && windows_.specScreenAvailable(section));
            command1_[static_cast<size_t>(i)] = see;
            keep->addWidget(see, i, 1);
            connect(see, &QPushButton::clicked, this, [this, i] { seeSpecs(i); });
        }
    }
    keep->setColumnStretch(2, 1);
    grid->addWidget(frame_, 5, 0, 1, 3);

    text1_ = NewTextBox();
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setMaximumHeight(90);
    connect(text1_, &QPlainTextEdit::textChanged, this, [this] {
        // Remembers what is typed while the box is ticked, so that clickKeep can blank the text
        // and bring it back later.
        if (!filling_ && check1_[4]->isChecked()) keptComments_ = programTextOf(EditorText(*text1_));
    });
    grid->addWidget(text1_, 6, 0, 1, 3);

    auto* red = new QLabel("Any specs not selected to 'Keep' will be mostly blank when you start the New Test.");
    red->setStyleSheet("color: red");
    grid->addWidget(red, 7, 0, 1, 3);
    grid->addWidget(new QLabel("Once a New Test is started, you can easily erase or modify any of the specs listed "
                               "above."),
                    8, 0, 1, 3);

    // Starts hidden; each activation shows or hides it according to the summary.
    command5_ = new QPushButton("Troubleshoot Zephlog EZ");
    command5_->setVisible(false);
    connect(command5_, &QPushButton::clicked, this, [this] {
        // Over the whole window: no control shows half under it.
        picture1_->setGeometry(picture1_->parentWidget()->rect());
        picture1_->setVisible(true);
        picture1_->raise();
    });
    grid->addWidget(command5_, 9, 0);

    // The EZ troubleshooting panel over the window.
    picture1_ = new QFrame(central);
    static_cast<QFrame*>(picture1_)->setFrameShape(QFrame::Box);
    picture1_->setAutoFillBackground(true);
    auto* panel = new QHBoxLayout(picture1_);
    // Bound to the member plot_, which selectFrame replaces in place.
    canvas_ = new EzCanvas(plot_, picture1_);
    list1_ = new QListWidget;
    list1_->setMaximumWidth(90);
    auto* buttons = new QVBoxLayout;
    auto* select = new QPushButton("Select Frame");
    auto* off = new QPushButton("Turn Off Troubleshooting");
    connect(select, &QPushButton::clicked, this, [this] { selectFrame(); });
    connect(off, &QPushButton::clicked, this, [this] { picture1_->setVisible(false); });
    buttons->addWidget(select);
    buttons->addWidget(off);
    buttons->addStretch();
    panel->addWidget(canvas_, 1);
    panel->addWidget(list1_);
    panel->addLayout(buttons);
    picture1_->resize(640, 220);
    // The panel is in no layout, so it floats over the other controls; its button stretches it to
    // the full window when it is shown.
    picture1_->setVisible(false);
    CloseOnEscape(picture1_, [this] { picture1_->setVisible(false); });

    // The frame and the central widget are watched so that a click on empty space reaches
    // eventFilter, the latter also for its size changes.
    frame_->installEventFilter(this);
    central->installEventFilter(this);
    resize(660, 560);
}

// ChildFormOpen stays 1 after the child has opened; the next activateWindowState sets it back to
// 0.
void frmNewTest::withChild(const std::function<void()>& open)
{
    s_.ui.ChildFormOpen = 1;
    own_.opening(open);
}

bool frmNewTest::eventFilter(QObject* watched, QEvent* e)
{
    // The EZ panel keeps covering the whole window as the window changes size.
    if (e->type() == QEvent::Resize && watched == centralWidget() && !picture1_->isHidden())
        picture1_->setGeometry(centralWidget()->rect());
    // A press on the operator or engine label is swallowed once its button has been clicked. If
    // that button is disabled, the press only takes the focus away and then travels on as usual.
    if (e->type() == QEvent::MouseButtonPress) {
        if (watched == label4_ && pick_->isEnabled()) {
            pick_->click();
            return true;
        }
        if (watched == label5_ && assign_->isEnabled()) {
            assign_->click();
            return true;
        }
        // A click on the window, its frame or a summary takes the focus
        // from the inputs.
        if (QWidget* w = focusWidget()) w->clearFocus();
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmNewTest::setOperator(const std::string& name) { label4_->setText(uiText(name)); }
void frmNewTest::setEngineNumber(const std::string& number) { label5_->setText(uiText(number)); }
std::string frmNewTest::operatorName() const { return programTextOf(label4_->text()); }

// Runs once per visit, in a fixed order: summaries first, then the tip, then the question about a
// recorded take, and last a requested jump to the readings. The save question refers to the
// settings behind it, so these must be up to date by then.
void frmNewTest::activateWindowState()
{
    // Lowering the latches lets the message about specs that must be kept appear once more during
    // this visit.
    loggerLatch_ = dynoLatch_ = 0;
    s_.ui.ChildFormOpen = 0;
    const int type = WholeNumber(s_.specs.SpecStrings[static_cast<size_t>(s_.layout.slot(kSpecLogger, kLoggerTypeItem))], 0);
    // A negative logger type has no list entry, so the summary is made with an empty name.
    const std::string name = type < 0 ? std::string() : ComboListEntry(s_, services_.dialogs, kLoggerMenu, kLoggerTypeList, type);
    const NewTestSummary m = ShowNewTestSummary(s_, name);
    for (size_t i = 0; i < 5; ++i) label2_[i]->setText(uiText(m.labels[i]));
    // An empty caption means no change: the item keeps the text it has.
    if (!m.startCaption.empty()) menuItem("mnuStartNewTest")->setText(uiText(m.startCaption));
    command5_->setVisible(m.showEzTroubleshoot);
    paintSummaryColours();

    // Skipped when a new dyno run was requested, since the readings window opens right below.
    // Otherwise tip 18 is for a loaded test and tip 21 for none, and a nonzero flag suppresses it.
    if (s_.flags.NewDynoRunRequest == 0) {
        const int tip = s_.test.TestLoaded == 1 ? kTipNewTestLoaded : kTipNewTestNoTest;
        if (s_.config.InfoTipFlags[static_cast<size_t>(tip)] == 0 && windows_.library.showInfoTip) {
            s_.ui.ChildFormOpen = 1;
            s_.ui.InfoNoteId = tip;
            s_.ui.InfoNoteId = windows_.library.showInfoTip(tip);
            s_.ui.ChildFormOpen = 0;
        }
    }
    if (s_.dat.LoggerFamily > 0 && s_.flags.StopReadings > 0 && s_.comms.RecordingStarted == 1 &&
        !LiveTakeHasRecords(s_)) {
        // A take ended before anything was recorded: nothing to offer.
        s_.comms.RecordingStarted = 0;
        NoTakeRecordedMessage(services_.dialogs);
    }
    if (s_.dat.LoggerFamily > 0 && s_.flags.StopReadings > 0 && s_.comms.RecordingStarted == 1) {
        // Cleared before asking, so that an activation caused by the question itself does not ask
        // a second time.
        s_.comms.RecordingStarted = 0;
        const MsgAnswer a = services_.dialogs.message(
            "Do you want to save this data set?\r\rAnswer Yes to save the recorded data using all the settings you see "
            "on the 'Starting a New Test' screen behind this one.\r\rAnswer No if you want to change something on the "
            "'Starting a New Test' screen.  Then you can click on the 'Save Data' command at the upper left corner to "
            "save this data with your changes.  (You could also then click on Cancel at the top of the 'Starting a "
            "New Test' screen to not save this data at all.)",
            MsgButtons::YesNo, MsgIcon::None, "Save Data?");
        // After a successful start the window is already closed, so nothing below may run. After
        // No, or a start that was refused, the window stays open for changes.
        if (a == MsgAnswer::Yes && startNewTest()) return;
    }
    // Also drops a mark whose other conditions did not hold, so it cannot raise the question on a
    // later visit.
    s_.comms.RecordingStarted = 0;
    if (s_.flags.NewDynoRunRequest == 1 && windows_.showCurrentReadings) {
        // Reset before opening, so the return from the readings does not open them again.
        // Triggering the menu item goes through withChild like a click by the user.
        s_.flags.NewDynoRunRequest = 0;
        menuItem("mnuCurrentReadings")->trigger();
    }
}

// Black stands for specs that are kept, palette colour 8 for those that are not. The comments row
// is left out, as its text box shows the choice itself.
void frmNewTest::paintSummaryColours()
{
    for (size_t i = 0; i < 4; ++i) {
        QPalette p = label2_[i]->palette();
        p.setColor(QPalette::WindowText, check1_[i]->isChecked() ? Qt::black : PaletteColor(8));
        label2_[i]->setPalette(p);
    }
}

void frmNewTest::clickKeep(int box)
{
    // Puts the tick back at once and explains why, but only the first time per visit: the latch
    // stays 1 until the next activation.
    auto keepOn = [this](int i, int& latch, const char* text) {
        check1_[static_cast<size_t>(i)]->setChecked(true);
        if (latch == 0) services_.dialogs.message(text);
        latch = 1;
    };
    if (box == 0 && !check1_[0]->isChecked())
        keepOn(0, loggerLatch_,
               "You must keep the current Zephlog Specs Checked.  If you do not believe these correctly match your "
               "Zephlog, click on See Specs.  Once in the Zephlog Specs menu, change the settings and save them as "
               "your new Master Zephlog Specs.");
    if (box == 1 && !check1_[1]->isChecked())
        keepOn(1, dynoLatch_,
               "You must keep the current Dyno Specs Checked.  If you do not believe these correctly match your Dyno, "
               "click on See Specs.  Once in the Dyno Specs menu, change the settings and save them as your new "
               "Master Dyno Specs.");
    // Without the tick the text box is empty and locked, while keptComments_ still holds the
    // words. Type "cold start", untick and tick again, and "cold start" is back.
    if (box == 4) {
        filling_ = true;
        const bool on = check1_[4]->isChecked();
        text1_->setPlainText(on ? uiText(keptComments_) : QString());
        text1_->setEnabled(on);
        filling_ = false;
    }
    paintSummaryColours();
}

void frmNewTest::seeSpecs(int box)
{
    if (!windows_.showSpecScreen) return;
    withChild([&] { windows_.showSpecScreen(kSeeSpecsSection[box]); });
}

// Reads the list again after a folder was added. The selection comes from NewTestFolders, with -1
// for none, and filling_ keeps the rebuild from being stored as a choice.
void frmNewTest::fillFolders()
{
    filling_ = true;
    folders_->clear();
    int selected = -1;
    const std::vector<std::string> folders = NewTestFolders(s_, selected);
    showFolders(folders, selected);
    filling_ = false;
}

// Only appends, so the list must be empty beforehand, and the caller must have raised filling_.
void frmNewTest::showFolders(const std::vector<std::string>& folders, int selected)
{
    for (const auto& f : folders) folders_->addItem(uiName(f));
    // With none to choose yet (only the examples, which take no new test)
    // the list says what it wants rather than showing nothing.
    folders_->setPlaceholderText(uiText("(choose a " + s_.prefs.TestFolderWord + ")"));
    // With -1 nothing is selected and the placeholder shows.
    folders_->setCurrentIndex(selected);
}

// Refills only when a folder was really added; otherwise the list and its selection stay as they
// are.
void frmNewTest::addCustomer()
{
    if (AddCustomerFolder(s_, services_.dialogs, windows_.library)) fillFolders();
}

// Gathers the controls into one set of choices and leaves the decision to StartNewTest. True means
// the test was started; on false the window stays usable, and activateWindowState relies on that
// difference.
bool frmNewTest::startNewTest()
{
    NewTestChoices c;
    c.fileName = fileNameOf(specData0_->text());
    // With no folder selected the name is empty; folderCount goes along, so an empty list can be
    // told from a missing choice.
    c.folder = folders_->currentIndex() >= 0 ? fileNameOf(folders_->currentText()) : std::string();
    c.folderCount = folders_->count();
    c.operatorName = programTextOf(label4_->text());
    c.engineNumber = programTextOf(label5_->text());
    c.runType = runTypes_->currentIndex();
    c.runTypes = runTypeTexts_;
    c.keepEngine = check1_[2]->isChecked();
    c.keepConditions = check1_[3]->isChecked();
    c.keepComments = check1_[4]->isChecked();
    // Unticked comments are sent as empty, even though keptComments_ still holds them.
    c.comments = c.keepComments ? programTextOf(EditorText(*text1_)) : std::string();
    const bool started = StartNewTest(s_, services_.dialogs, services_.clock, c, windows_.library, [this] {
        // Start closes the window without the reload of Cancel.
        unloaded_ = true;
        close();
    }, &asOpened_);
    // StartNewTest may change the run type in c while refusing the start; the list is then moved
    // to match.
    if (!started && c.runType != runTypes_->currentIndex()) runTypes_->setCurrentIndex(c.runType);
    return started;
}

// The one way out for Cancel, Escape and the window's close button. unloaded_ must be set first,
// because close() comes back here through closeEvent and would otherwise cancel the test twice.
void frmNewTest::unload(bool reload)
{
    if (unloaded_) return;
    unloaded_ = true;
    if (reload) CancelNewTest(s_, services_.dialogs, windows_.library);
    s_.ui.NewTestInProgress = 0;
    if (isVisible()) close();
    emit windowClosed();
}

void frmNewTest::cancel() { unload(true); }

// After a start or a cancel the window is already marked as unloaded, so this call does nothing;
// it works only when the close began at the window itself.
void frmNewTest::closeEvent(QCloseEvent* e)
{
    unload(true);
    e->accept();
}

void frmNewTest::keyPressEvent(QKeyEvent* e)
{
    if (!LeaveOnEscape(this, e, [this] { cancel(); }))
        QMainWindow::keyPressEvent(e);
}

// Sorts activations into visits and returns. A visit queues activateWindowState instead of running
// it inside the event; coming back from a dialog uses up skipNextActivation_ and refreshes
// nothing.
void frmNewTest::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || unloaded_) return;
    if (isActiveWindow()) {
        if (skipNextActivation_) skipNextActivation_ = false;
        else if (IsVisit(*this)) activation_.queue();
        return;
    }
    // Another window became active: a dialog's activation that follows is
    // a return to this one, not a visit.
    own_.whenLeft([this](OwnWindows::Left left) {
        if (!unloaded_ && left == OwnWindows::Left::ToDialog) skipNextActivation_ = true;
    });
}

// Draws one recorded frame into the troubleshooting panel. A cancelled or blank answer leaves the
// present picture standing.
void frmNewTest::selectFrame()
{
    const auto answer = services_.dialogs.input("Enter frame #", "Frame #", "1");
    if (!answer || Trim(*answer).empty()) return;
    const auto& blocks = s_.comms.WaveBlocks;
    const double n = Val(*answer);
    if (blocks.empty()) {
        services_.dialogs.message("No sound frames have been recorded yet.  Record data on the Current Readings "
                                  "screen first.");
        return;
    }
    // Accepts whole numbers from 0 to one below the count: with 5 blocks, 4 passes, 5 is too high,
    // and 2.5 fails because it differs from its whole part 2. The range is tested first, so the
    // conversion sees only values that fit.
    if (n < 0 || n >= static_cast<double>(blocks.size()) || n != static_cast<double>(static_cast<long long>(n))) {
        services_.dialogs.message("Frame # " + Trim(*answer) + " was not recorded.  Enter a frame # from 0 to "
                                  + std::to_string(blocks.size() - 1) + ".");
        return;
    }
    const std::string& block = blocks[static_cast<size_t>(n)];
    // Without a pulse finder the frame is still plotted, just with no pulses.
    const std::vector<int> pulses = windows_.findPulses ? windows_.findPulses(block) : std::vector<int>{};
    plot_ = PlotEzFrame(block, pulses);
    list1_->clear();
    for (int d : plot_.distances) list1_->addItem(QString::number(d));
    // The canvas sees the new plot through its reference but has to be told to repaint.
    canvas_->update();
}

} // namespace zl
