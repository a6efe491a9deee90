/*
 * Builds the engine spec screen on top of SpecScreen and fills in the hooks that make it differ:
 * unit conversion before the inputs are filled, limits from a certificate, volume labels,
 * highlighting and the engine file commands. Inputs are known by item number, the same number that
 * spec(), specData() and tags_ take. store() reads the inputs back and, outside a new test, also
 * saves the test; fileCommand_ holds that save back for one store. The file commands pass their
 * settings to the library through s_.files, and those that replace the engine end with
 * activateScreen() so that the inputs are filled again.
 */
#include "specs/ui/frmHead.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include "core/PrefIndex.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ClearSpecs.h"
#include "library/CurrentTestCopy.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "library/SpecUnits.h"
#include "platform/ShownText.h"
#include "specs/CustomerList.h"
#include "specs/EngineFigures.h"
#include "specs/SpecPrintout.h"
#include "platform/TextBox.h"

namespace zl {

namespace {

constexpr int kEngineLastItem = 41;
constexpr int kEngineTypeItem = 0;
constexpr int kBoreItem = 1;
constexpr int kCylindersItem = 2;
constexpr int kStrokeItem = 3;
constexpr int kRatioItem = 5;
constexpr int kCrankWeightItem = 8;
constexpr int kFlywheelWeightItem = 10;
constexpr int kFlywheelDiameterItem = 11;
// Eight items in two rows of four: 23 to 26 are the intake row, 27 to 30 the exhaust row.
// warningName relies on the same split at 27.
constexpr int kValveGridFirst = 23;
constexpr int kValveGridLast = 30;
constexpr int kCustomerItem = 40;
// Lies beyond kEngineLastItem, so the fill and store loops never reach it. It holds the units mark
// that store() writes and beforeHelp reads.
constexpr int kEngineUnitsItem = 49;
constexpr int kCompressionCalc = 5;
constexpr int kEngineNumberCalc = 18;
// The tip numbers index InfoTipFlags and travel in InfoNoteId; kTipAnsweredNo is compared with
// InfoNoteId only, as an answer.
constexpr int kTipEngineScreen = 12;
constexpr int kTipBeginner = 0;
constexpr int kTipGeneral = 3;
constexpr int kTipAnsweredNo = 4;
constexpr int kBlueColour = 9;

// The items the engine screen has no input for.
bool notOnScreen(int item)
{
    // A loop from 0 to kEngineLastItem has to ask this before it touches an input. An item skipped
    // here keeps whatever value the store holds for it.
    return item == 12 || item == 13 || (item >= 18 && item <= 20) || item == 31 || item == 32;
}

// The order must match the item numbers, since warningName finds a column by (item -
// kValveGridFirst) % 4.
const char* const kValveColumns[4] = {"Vlv Dia", "Port CCs", "R Ratio", "Lash"};

} // namespace

// Creates the inputs first, then the menus, and fills the choice lists last because that step
// looks up the combo boxes made above. No value of the test is shown yet; that happens in
// fillInputs on activation.
frmHead::frmHead(ProgramState& s, Services& services, SpecWindows windows, QWidget* parent)
    : SpecScreen(s, services, std::move(windows), kSpecEngine, kEngineLastItem, parent)
{
    setObjectName("frmHead");
    auto* central = new QWidget;
    auto* top = new QGridLayout(central);
    setCentralWidget(central);

    // Engine specs: two columns of caption and input.
    auto* specsFrame = new QGroupBox("Engine Specs");
    auto* g = new QGridLayout(specsFrame);
    // Rows a little closer than the style's: the screen fits the room
    // below the main window's menus on a 1024 x 768 screen.
    g->setVerticalSpacing(4);
    // The order of the numbers is the order of the rows. An item belongs in one list only, as its
    // input is later looked up by that number.
    const int left[] = {0, 1, 2, 3, 4, 5, 8, 10, 11, 16, 39};
    int row = 0;
    for (int item : left) {
        addCaption(item, g, row, 0);
        if (item == kEngineTypeItem)
            addChoice(item, g, row, 1);
        else
            addText(item, g, row, 1);
        if (item == kRatioItem)
            connect(addCalcButton(0, kCompressionCalc, g, row, 2), &QPushButton::clicked, this, [this] {
                // Brings typed values into the store before the calculator opens, since the child
                // window reads the store and not this screen's inputs.
                storeEdits();
                s_.ui.CalcMode = kCompressionCalc;
                s_.ui.CalcSubMode = 0;
                withChild([this] { windows_.showCalculator(kCompressionCalc); });
            });
        if (item == kCrankWeightItem || item == kFlywheelWeightItem || item == kFlywheelDiameterItem) {
            auto* u = new QLabel(item == kFlywheelDiameterItem ? "in." : "lbs.");
            u->setObjectName(QString("UnitLabel_%1").arg(item));
            // afterFill uses these three entries without checking for null, so a label must exist
            // for each of the three items. The English units given here are replaced there when
            // metric is on.
            unitLabels_[item] = u;
            g->addWidget(u, row, 2);
        }
        ++row;
    }
    for (int i = 0; i < 3; ++i) {
        label5_[i] = new QLabel;
        label5_[i]->setObjectName(QString("Label5_%1").arg(i));
        // eventFilter recognises a volume label by this property being present, not by its value,
        // so index 0 counts as well.
        label5_[i]->setProperty("zlVolume", i);
        label5_[i]->installEventFilter(this);
        g->addWidget(label5_[i], row++, 0, 1, 3);
    }
    const int right[] = {6, 7, 9, 14, 15, 17, 21, 22, 33, 34, 35, 36, 37, 38};
    row = 0;
    for (int item : right) {
        addCaption(item, g, row, 3);
        if (item == kFuelSystemItem)
            addChoice(item, g, row, 4);
        else
            addText(item, g, row, 4);
        ++row;
    }
    top->addWidget(specsFrame, 0, 0, 1, 2);

    // The valve grid.
    auto* valves = new QGroupBox("Valves and Ports");
    auto* vg = new QGridLayout(valves);
    for (int c = 0; c < 4; ++c)
        vg->addWidget(new QLabel(kValveColumns[c]), 0, c + 1);
    vg->addWidget(new QLabel("Int"), 1, 0);
    vg->addWidget(new QLabel("Exh"), 2, 0);
    // Item 27, for example, gives row 1 + 4 / 4 = 2 and column 1 + 4 % 4 = 1, the first exhaust
    // input.
    for (int i = kValveGridFirst; i <= kValveGridLast; ++i)
        addText(i, vg, 1 + (i - kValveGridFirst) / 4, 1 + (i - kValveGridFirst) % 4);
    top->addWidget(valves, 1, 0);

    // Engine number, customer and notes.
    auto* frame3D4 = new QGroupBox;
    frame3D4->setObjectName("Frame3D4");
    auto* fg = new QGridLayout(frame3D4);
    fg->addWidget(new QLabel("Engine #"), 0, 0);
    label4_ = new QLabel;
    label4_->setObjectName("Label4");
    label4_->setFrameShape(QFrame::Panel);
    label4_->setFrameShadow(QFrame::Sunken);
    label4_->setProperty("zlEngineNumber", 1);
    label4_->installEventFilter(this);
    fg->addWidget(label4_, 0, 1);
    // The input stays out of sight: label4_ shows the number, and a click on that label is the way
    // to change it.
    addText(kEngineNumberItem, fg, 0, 2)->hide();
    addCaption(kCustomerItem, fg, 1, 0);
    addChoice(kCustomerItem, fg, 1, 1, true);
    fg->addWidget(new QLabel("Engine Notes"), 2, 0);
    text1_ = NewTextBox();
    text1_->setObjectName("Text1");
    // Runs on each change of the text, whoever makes it. Code that sets or clears the box itself
    // therefore blocks its signals first, or EngineNotes would be overwritten.
    connect(text1_, &QPlainTextEdit::textChanged, this, [this] {
        // Notes set no TestChanged: they are copied into EngineNotes at once.
        s_.specs.notes.EngineNotes = toProgramText(EditorText(*text1_));
    });
    fg->addWidget(text1_, 3, 0, 1, 3);
    top->addWidget(frame3D4, 1, 1);

    inertiaNote_ = new QLabel("Entries which are used to Correct for Engine Inertia Effects (for more precise power "
                              "curves) are highlighted in blue.");
    inertiaNote_->setObjectName("InertiaNote");
    inertiaNote_->setWordWrap(true);
    inertiaNote_->hide();
    top->addWidget(inertiaNote_, 2, 0, 1, 2);
    buildHelpArea(central, top, 3, 0, 1, 2);

    // Menus.
    connect(addMenuItem(nullptr, "mnuBack", "Back"), &QAction::triggered, this, [this] { unloadScreen(); });
    QMenu* file = menuBar()->addMenu("&File");
    connect(addMenuItem(file, "mnuNew", "&New Engine"), &QAction::triggered, this, [this] { newEngine(); });
    connect(addMenuItem(file, "mnuOpenExample", "Open Example Engine"), &QAction::triggered, this,
            [this] { openEngine(true); });
    connect(addMenuItem(file, "mnuOpen", "&Open Engine"), &QAction::triggered, this, [this] { openEngine(false); });
    connect(addMenuItem(file, "mnuSave", "&Save Engine"), &QAction::triggered, this, [this] { saveEngine(); });
    connect(addMenuItem(file, "mnuSaveAs", "Save Engine &As"), &QAction::triggered, this, [this] { saveEngineAs(); });
    connect(addMenuItem(file, "mnuPrint", "&Print"), &QAction::triggered, this, [this] { printEngine(false); });
    connect(addMenuItem(file, "mnuPrintBlank", "Print Blank Worksheet"), &QAction::triggered, this,
            [this] { printEngine(true); });
    connect(addMenuItem(file, "mnuPrintSetup", "Windows Print Setup"), &QAction::triggered, this,
            [this] { printerSetup(); });
    // The three commands stay greyed unless both dialogs are supplied, even though each command
    // shows just one of them.
    const bool dialogs = windows_.library.showOpenTestDialog && windows_.library.showSaveDialog;
    menuItem("mnuOpenExample")->setEnabled(dialogs);
    menuItem("mnuOpen")->setEnabled(dialogs);
    menuItem("mnuSaveAs")->setEnabled(dialogs);
    finishMenus();
    connect(menuItem("mnuHelp"), &QAction::triggered, this, [this] { showHelpMenu(true); });

    // Load: the choice lists and the customer list.
    for (int item = 0; item <= kEngineLastItem; ++item) {
        if (notOnScreen(item) || inputKind(item) != SpecChoice)
            continue;
        // The customer choice gets its entries from the customer list and the test's own value,
        // not from a fixed list file.
        if (item == kCustomerItem)
            fillCustomers();
        else
            fillChoice(item);
    }
    resize(900, 720);
}

bool frmHead::metricUnits() const
{
    // Either preference is enough: the engine one alone turns this screen metric while the general
    // one is off.
    return s_.prefs.Pref[kPrefMetric] == 1 || s_.prefs.Pref[kPrefMetricEngine] == 1;
}

QLabel* frmHead::unitLabel(int item) const
{
    // Gives null for an item without a unit label, where indexing the map would add an empty
    // entry.
    auto it = unitLabels_.find(item);
    return it == unitLabels_.end() ? nullptr : it->second;
}

void frmHead::fillCustomers()
{
    QComboBox* c = cmbSpecData(kCustomerItem);
    // The earlier value is put back instead of false, so that a call made in the middle of a
    // larger fill does not end that fill's protection against counting as an edit.
    bool was = loading_;
    loading_ = true;
    c->clear();
    std::string problem;
    for (const auto& name : CustomerChoices(s_, spec(kCustomerItem), &problem))
        c->addItem(ShownText(name));
    loading_ = was;
    // Shown only after loading_ is back. Names that could be returned are in the list even when a
    // problem is reported.
    if (!problem.empty()) services_.dialogs.message(problem, MsgButtons::OK, MsgIcon::Exclamation, {});
}

void frmHead::keepFlags()
{
    // Taken before an activation converts and fills anything; restoreFlags puts them back
    // afterwards, so opening the screen does not look like a change to the engine.
    engineChangedKept_ = s_.test.EngineChanged;
    specsChangedKept_ = s_.specScreens.SpecsChanged;
}

void frmHead::restoreFlags()
{
    s_.test.EngineChanged = engineChangedKept_;
    // Limited to a new test being set up, the same condition under which onEdited raises this
    // mark.
    if (s_.ui.NewTestInProgress == 1)
        s_.specScreens.SpecsChanged = specsChangedKept_;
}

void frmHead::onEdited()
{
    // newEngine reads this mark to decide whether to offer a save before it blanks the specs.
    s_.test.EngineChanged = 1;
    if (s_.ui.NewTestInProgress == 1)
        s_.specScreens.SpecsChanged = 1;
}

void frmHead::beforeHelp()
{
    auto& t = s_.test;
    // The name is worked out from the path at each activation, so the path is what counts; a name
    // set elsewhere does not survive.
    t.EngineFileName = SplitPath(t.EngineFilePath).FileName;
    if (t.EngineFileName.empty()) {
        // An engine without a file gets this name and a matching path. saveEngine compares with
        // it, ignoring case, to tell that a file name must be asked for.
        t.EngineFileName = "Untitled";
        t.EngineFilePath = NativePath(s_, "\\Engine\\Untitled");
    }
    setWindowTitle(fromProgramText("Engine Specs   [ " + ShownPath(t.EngineFileName) + " ]"));
    {
        // Without the blocker, showing the notes would convert them and write them straight back
        // to EngineNotes.
        QSignalBlocker block(text1_);
        text1_->setPlainText(fromProgramText(s_.specs.notes.EngineNotes));
    }
    // The mark tells which units the stored figures are in, and conversion happens only when it
    // disagrees with the preference, so figures already in the right units are left alone. A blank
    // mark counts as English. This has to come before the inputs are filled, or they would show
    // the old units.
    const bool hasMetricMark = InStr(spec(kEngineUnitsItem), "METRIC") > 0;
    if (metricUnits() && !hasMetricMark)
        ConvertSpecUnits(s_, services_.dialogs, 1, 1, t.CurrentTestName);
    else if (!metricUnits() && hasMetricMark)
        ConvertSpecUnits(s_, services_.dialogs, 0, 1, t.CurrentTestName);
}

void frmHead::afterHelp()
{
    for (auto& [item, edit] : specData_) {
        QFont f = edit->font();
        f.setBold(false);
        edit->setFont(f);
    }
    if (s_.edition.CertifiedDyno == 1) {
        // The certificate's maximum and minimum pairs for bore, cylinders,
        // stroke, crankshaft weight, flywheel weight and flywheel diameter.
        const int items[] = {kBoreItem, kCylindersItem, kStrokeItem, kCrankWeightItem, kFlywheelWeightItem,
                             kFlywheelDiameterItem};
        for (int k = 0; k < 6; ++k) {
            const int slot = s_.layout.slot(kSpecEngine, items[k]);
            const auto& c = s_.edition.CertifiedDynoSpecs;
            // Each item takes two neighbouring entries, maximum first: bore (k = 0) uses 12 and
            // 13, flywheel diameter (k = 5) uses 22 and 23. The order of items[] must therefore
            // follow the certificate's.
            const size_t base = 12 + 2 * static_cast<size_t>(k);
            // A pair that is blank on both sides leaves the limits as they are. One filled side is
            // enough to replace both limits.
            if (!Trim(c[base]).empty() || !Trim(c[base + 1]).empty()) {
                s_.specs.SpecMax[slot] = static_cast<float>(Val(c[base]));
                s_.specs.SpecMin[slot] = static_cast<float>(Val(c[base + 1]));
            }
        }
    }
}

void frmHead::fillInputs()
{
    for (int item = 0; item <= kEngineLastItem; ++item)
        if (!notOnScreen(item))
            fillItem(item);
}

// Needs the inputs filled first, because the fuel caption and the volumes come from what the
// inputs show. The engine number and the highlighting are read from the store instead.
void frmHead::afterFill()
{
    label4_->setText(fromProgramText(spec(kEngineNumberItem)));
    refreshFuelCaption();
    refreshVolumes();
    refreshHighlight();
    const bool m = metricUnits();
    unitLabels_[kCrankWeightItem]->setText(m ? "Kg" : "lbs.");
    unitLabels_[kFlywheelWeightItem]->setText(m ? "Kg" : "lbs.");
    unitLabels_[kFlywheelDiameterItem]->setText(m ? "mm" : "in.");
}

void frmHead::showTip(int tip)
{
    if (!windows_.showInfoTip)
        return;
    // InfoNoteId carries the tip's number in and the answer out; offerTips looks at that answer
    // afterwards. ChildFormOpen is 1 meanwhile, so that losing the focus to the tip is taken as
    // opening a child window.
    s_.ui.InfoNoteId = tip;
    s_.ui.ChildFormOpen = 1;
    s_.ui.InfoNoteId = windows_.showInfoTip(tip);
    s_.ui.ChildFormOpen = 0;
}

void frmHead::offerTips()
{
    auto& flags = s_.config.InfoTipFlags;
    auto& shared = s_.specScreens;
    const int me = kSpecEngine;
    if (!windows_.showInfoTip)
        return;
    if (flags[kTipEngineScreen] == 0) {
        // Naming this screen here also holds back the beginner tip and the occasional general tip
        // below, until another screen puts its own number in the field.
        shared.LastIntroTipScreen = me;
        showTip(kTipEngineScreen);
    }
    if (specName(kRatioItem) && shared.LastIntroTipScreen != me && flags[kTipBeginner] == 0 &&
        s_.config.BeginnerLevel == 1) {
        shared.LastBeginnerTipScreen = me;
        showTip(kTipBeginner);
        showHelp(tags_[kEngineTypeItem]);
    }
    // InfoNoteId can hold the answer of a tip shown just above, so this check has to follow those
    // calls.
    if (s_.ui.InfoNoteId == kTipGeneral && flags[kTipGeneral] != 0 && s_.config.BeginnerLevel == 1 &&
        windows_.showCommandIntro) {
        withChild([this] { windows_.showCommandIntro(); });
        s_.ui.ChildFormOpen = 0;
        s_.ui.InfoNoteId = 0;
    }
    // Now and then the general tip, for beginners, on a screen that showed
    // none of its own tips.
    if (QRandomGenerator::global()->generateDouble() > 0.9 && shared.LastIntroTipScreen != me &&
        shared.LastBeginnerTipScreen != me && flags[kTipGeneral] == 0 && s_.config.BeginnerLevel == 1)
        showTip(kTipGeneral);
    // Clears the answer so that it does not linger after this round of tips.
    if (s_.ui.InfoNoteId == kTipAnsweredNo)
        s_.ui.InfoNoteId = 0;
}

void frmHead::refreshFuelCaption()
{
    FuelCaption f = FuelSystemCaption(choiceIndex(kFuelSystemItem));
    if (QLabel* l = specName(kFuelCommentItem))
        l->setText(fromProgramText(f.caption));
    // The help text follows the fuel system together with the caption; updating only one would
    // leave the help describing a different system.
    tags_[kFuelCommentItem] = f.help;
}

void frmHead::refreshVolumes()
{
    // Works from the text in the inputs, so a figure just typed counts before it is stored. When
    // the result reports no change, the labels keep their earlier text.
    EngineVolumeLabels v =
        EngineVolumes(inputValue(kBoreItem), inputValue(kCylindersItem), inputValue(kStrokeItem),
                      inputValue(kRatioItem), metricUnits(), s_.prefs.TqHpFormat);
    if (!v.changed)
        return;
    label5_[0]->setText(fromProgramText(v.displacementCid));
    label5_[1]->setText(fromProgramText(v.displacementCcs));
    label5_[2]->setText(fromProgramText(v.chamber));
}

void frmHead::refreshHighlight()
{
    // Both settings belong to other screens' sections, so they are read from the store through
    // their own slots and nothing typed here alters them.
    const int method = CInt(Val(s_.specs.SpecStrings[s_.layout.slot(kSpecDyno, kTorqueMethodItem)]));
    const int inertia = CInt(Val(s_.specs.SpecStrings[s_.layout.slot(kSpecConditions, kInertiaCorrectionItem)]));
    const bool blue = HighlightInertiaItems(method, inertia, s_.output.SpecialFilterMode);
    inertiaNote_->setVisible(blue);
    // An empty style sheet takes the colour away again once the correction no longer applies.
    const QString colour = blue ? "color: rgb(0,0,255);" : "";
    (void)kBlueColour;
    for (int item : {kBoreItem, kCylindersItem, kStrokeItem, kCrankWeightItem, kFlywheelWeightItem,
                     kFlywheelDiameterItem}) {
        if (QLineEdit* e = specData(item))
            e->setStyleSheet(colour);
        if (item != kFlywheelDiameterItem)
            if (QLabel* l = specName(item))
                l->setStyleSheet(colour);
    }
}

std::string frmHead::warningName(int item) const
{
    // The grid inputs have no caption of their own, so their names are put together here: item 28
    // gives "Exhaust " and column (28 - 23) % 4 = 1, that is "Exhaust Port CCs".
    if (item >= kValveGridFirst && item <= kValveGridLast)
        return std::string(item < 27 ? "Intake " : "Exhaust ") + kValveColumns[(item - kValveGridFirst) % 4];
    if (item == kFlywheelDiameterItem)
        return "Flywheel Diameter";
    return SpecScreen::warningName(item);
}

void frmHead::afterRangeCheck(int item, const std::string& textAtFocus)
{
    // Items 0 to 5 take in the four inputs the volumes depend on. Numbers are compared, not text,
    // so changing 4.0 to 4.00 works nothing out again.
    if (item >= 0 && item <= kRatioItem && Val(inputValue(item)) != Val(textAtFocus))
        refreshVolumes();
}

void frmHead::choiceEdited(int item)
{
    if (item == kFuelSystemItem)
        refreshFuelCaption();
}

void frmHead::store()
{
    for (int item = 0; item <= kEngineLastItem; ++item)
        if (!notOnScreen(item))
            storeItem(item);
    // Must agree with the units of the figures just stored, since beforeHelp decides by this mark
    // whether to convert them.
    spec(kEngineUnitsItem) = metricUnits() ? "METRIC" : "ENGLISH";
    s_.specs.notes.EngineNotes = toProgramText(EditorText(*text1_));
    // The store saves the test (outside a new test and the engine file's
    // own commands). A test that may not be saved is said once and nothing
    // is written, the customer list included: the screen's values stay in
    // memory, and leaving without a save puts the test back.
    const bool savesTest = s_.ui.NewTestInProgress != 1 && !fileCommand_ && edited();
    fileCommand_ = false;
    if (savesTest && s_.test.TestLoaded == 1 && !testMayBeSaved())
        return;
    if (!notOnScreen(kCustomerItem)) {
        std::string error;
        // A customer list that cannot be updated is reported, but the test is still saved below.
        if (!StoreCustomer(s_, spec(kCustomerItem), &error))
            services_.dialogs.message("The customer list " + ShownPath(s_.path("\\customer.kvo")) +
                                      " could not be updated:\r" + error);
    }
    if (savesTest)
        saveTestUnderItsName();
}

void frmHead::unloadStoreAndSave()
{
    // The store saves the test itself (outside a new test).
    store();
    // While a new test is being set up store() saved nothing, and the setup window comes back
    // instead.
    if (s_.ui.NewTestInProgress == 1 && windows_.showNewTestWindow)
        windows_.showNewTestWindow();
}

// ---- the File menu ------------------------------------------------------------

void frmHead::newEngine()
{
    const std::string CR = "\r";
    MsgAnswer a = services_.dialogs.message(
        "Do you want to erase all these Engine specs?" + CR + CR +
            "If you answer Yes, all specs on this menu and the Engine Details menu will be blanked out.",
        MsgButtons::YesNoCancel, MsgIcon::Question, "Erase All Specs", 1);
    if (a != MsgAnswer::Yes)
        return;
    // The second question appears only for a changed engine. Cancel at either question leaves the
    // specs as they were.
    if (s_.test.EngineChanged == 1) {
        MsgAnswer b = services_.dialogs.message(
            "Save these specs to a file before blanking out these inputs?  (If you say No, you must re-enter these "
            "specs by hand to recreate them.)",
            MsgButtons::YesNoCancel, MsgIcon::Question, "Save Inputs");
        if (b == MsgAnswer::Cancel)
            return;
        if (b == MsgAnswer::Yes) {
            // Set for the save that follows; this path then returns and does not reach the
            // ClearSpecs call below.
            s_.files.ClearSpecsAfterSave = 1;
            saveEngineAs();
            activateScreen();
            return;
        }
    }
    // The library routines take the kind of file from this field, not from an argument, so it is
    // set just before the call and goes back to 0 right after.
    s_.files.SpecFileKind = 1;
    ClearSpecs(s_, windows_.library);
    s_.files.SpecFileKind = 0;
    activateScreen();
}

void frmHead::openEngine(bool example)
{
    // These fields are shared with other file commands, so each one is set anew instead of relying
    // on what the last command left.
    s_.files.UseExampleFolders = example ? 1 : 0;
    s_.files.UseAdvancedDialog = 0;
    s_.files.ClearSpecsAfterSave = 0;
    s_.files.FileOpFailed = 0;
    s_.files.SpecFileKind = 1;
    // The dialog takes the focus, which can make the screen store itself; the flag keeps that
    // store from saving the test as well.
    fileCommand_ = true;
    withChild([this] { OpenFile(s_, services_.dialogs, kOpenDialog, windows_.library); });
    s_.files.SpecFileKind = 0;
    s_.files.UseExampleFolders = 0;
    // Runs whether or not an engine was opened, as the dialog's result is not looked at here.
    activateScreen();
}

void frmHead::saveEngine()
{
    if (!EqualsNoCase(s_.test.EngineFileName, "UNTITLED")) {
        // The file is written from the store, so typed values go there first. fileCommand_ is not
        // set on this path, so the store of an edited screen may save the test too.
        storeEdits();
        s_.files.SpecFileKind = 1;
        // Mode 2 goes with a save under the engine's present name; saveEngineAs uses 0 and opens
        // the dialog as a child window.
        s_.files.SaveMode = 2;
        SaveFile(s_, services_.dialogs, windows_.library);
        s_.files.SpecFileKind = 0;
        return;
    }
    fileCommand_ = true;
    saveEngineAs();
}

void frmHead::saveEngineAs()
{
    // Beginner level ends here with a message, before anything is stored or any flag is set.
    if (s_.config.BeginnerLevel == 1) {
        services_.dialogs.message(s_.edition.MsgBeginnerNoSave, MsgButtons::OK, MsgIcon::None, "Beginner Level Help");
        return;
    }
    fileCommand_ = true;
    storeEdits();
    // Set a second time because store() clears the flag: the first setting covers storeEdits
    // above, this one a store made while the dialog is open.
    fileCommand_ = true;
    s_.files.SpecFileKind = 1;
    s_.files.SaveMode = 0;
    withChild([this] { SaveFile(s_, services_.dialogs, windows_.library); });
    s_.files.SpecFileKind = 0;
    // No store may have run during the dialog, and a flag left on would hold back the next
    // ordinary save.
    fileCommand_ = false;
}

bool frmHead::printEngine(bool worksheet)
{
    const auto comment = askPrintComment(worksheet ? "Worksheet Comment" : "Report Comment");
    if (!comment)
        return false;
    std::string notes;
    QString volumes[3];
    if (worksheet) {
        // A form to fill in by hand: the values are stored (and the test
        // saved) first, and come back from the store afterwards.
        storeEdits();
        notes = s_.specs.notes.EngineNotes;
        // Keeps the clearing below from counting as edits; it stays on until the values are back.
        loading_ = true;
        for (auto& [item, edit] : specData_)
            edit->clear();
        for (auto& [item, choice] : cmbSpecData_) {
            // A blank form; filling gives the placeholder back. (Cleared
            // first: clearing it later would show the first entry.)
            choice->setPlaceholderText({});
            choice->setCurrentIndex(-1);
            if (choice->isEditable())
                choice->setEditText({});
        }
        // Kept here because refreshVolumes leaves the labels alone when it finds no change, which
        // would leave them blank after printing.
        for (int i = 0; i < 3; ++i) {
            volumes[i] = label5_[i]->text();
            label5_[i]->clear();
        }
        label4_->clear();
        const QSignalBlocker block(text1_);
        text1_->clear();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const HelpAreaKept kept =
        worksheet ? showPrintCaption("Worksheet Comments", *comment)
                  : showPrintCaption("Notes", EnginePrintNotes(s_.prefs.PrintoutHeading, *comment,
                                                               s_.test.CurrentTestName, printedStamp()));
    const bool printed = printWindow(worksheet ? "The engine worksheet" : "The engine specs");
    // Put back whether or not the printing worked; the result is only returned at the end.
    restoreHelpArea(kept);
    QApplication::restoreOverrideCursor();
    if (worksheet) {
        // Refilling can raise the change marks, so both are noted just before it and put back
        // last: printing a blank form must not make the test look changed.
        const int changed = s_.test.TestChanged;
        const int engineChanged = s_.test.EngineChanged;
        fillInputs();
        for (int i = 0; i < 3; ++i)
            label5_[i]->setText(volumes[i]);
        afterFill();
        {
            const QSignalBlocker block(text1_);
            text1_->setPlainText(fromProgramText(notes));
        }
        s_.specs.notes.EngineNotes = notes;
        loading_ = false;
        s_.test.TestChanged = changed;
        s_.test.EngineChanged = engineChanged;
    }
    return printed;
}

bool frmHead::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        if (watched == label4_) {
            if (calculatorReady(kEngineNumberCalc))
                changeEngineNumber();
            // The click is used up even when the calculator cannot open.
            return true;
        }
        if (watched->property("zlVolume").isValid()) {
            showHelp(watched == label5_[2]
                         ? "This is the current Total Chamber Volume (chamber in head, piston dome or dish, gasket "
                           "volume, etc) for this Compression Ratio and Cylinder Volume.  This value is calculated "
                           "from other specs and can not be entered directly."
                         : "Engine Volumes based on specs entered above.");
            command2_[1]->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    // Whatever is not a click on one of these labels goes to the base class, which has its own
    // handling for the inputs.
    return SpecScreen::eventFilter(watched, e);
}

void frmHead::changeEngineNumber()
{
    const std::string CR = "\r";
    MsgAnswer a = services_.dialogs.message(
        "The current Engine Number was probably set when you started a New Test.  You will now be shown a simple "
        "menu for changing the Engine Number.  This menu is designed to keep some order with the Engine #s for easy "
        "tracking and organizing of your flow tests.  We recommend you do not change this Number unless you know "
        "there has been a mistake." +
            CR + CR + "Do you still want to change the Engine Number ?",
        MsgButtons::YesNo, MsgIcon::Question, "Change Engine Number ?", 1);
    if (a != MsgAnswer::Yes)
        return;
    // Stored only after a Yes, so a refused question changes nothing, and the calculator then
    // starts from the values on the screen.
    storeEdits();
    s_.ui.CalcMode = kEngineNumberCalc;
    withChild([this] { windows_.showCalculator(kEngineNumberCalc); });
}

} // namespace zl
