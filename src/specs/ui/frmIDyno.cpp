/*
 * Lets the user edit the sizes, weights and materials of a dyno's rotating parts, shows the
 * inertia they add up to, and stores the result in the current test, in the master specs or in
 * both. Values come in through loadDynoControls, from the master strings during a new test and
 * from the test's own specs otherwise. After an edit, refreshDynoSpecs gathers the inputs, has the
 * table computed and rewrites the figures, the sketch and the coastdown losses, leaving the last
 * result in table_ for later use. When the torque method or dyno type changes, setDynoTypeFrames
 * has to run before that refresh, which reads the visibility the layout has set.
 */
#include "specs/ui/frmIDyno.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include "calc/CertifiedDyno.h"
#include "calc/DynoInertia.h"
#include "calc/SpeedChannels.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/MasterSpecs.h"
#include "library/SpecFile.h"
#include "platform/PaletteColor.h"
#include "specs/RpmLimitNotice.h"
#include "specs/SpecPrintout.h"
#include "specs/SpecInput.h"

namespace zl {

namespace {

// Highest item number of the dyno section; the loops over the items run from 0 up to and including
// it.
constexpr int kDynoLastItem = 62;
constexpr int kIncludeBoxes = 6;
constexpr int kPrintExtraHeight = 67;         // 1000 twips: the report comment below the help area
constexpr int kCalcFinalDrive = 3;
constexpr int kCalcRequiredInertia = 8;
constexpr int kTipDynoScreen = 9;
constexpr int kDynoTipGeneral = 3;
constexpr int kDynoTipAnsweredNo = 4;
constexpr int kRunTypeDyno = kRunTypeDynoTorque;
// Row colours (16-colour palette numbers) of the table and the sketch.
constexpr int kRowColours[kDynoRows] = {1, 2, 3, 0, 5, 6, 9, 12, 13, 4};
// The index is the dyno row, the same number that is added to the first item of each table column,
// so a changed order here would put the names beside the wrong inputs.
const char* const kRowNames[kDynoRows] = {"Main Wheel, section 1", "Main Wheel, section 2", "Main Wheel, section 3",
                                          "Main Shaft", "Brake", "Clutch", "Misc. Component A",
                                          "Misc. Component B", "Misc. Component C", "Misc. Component D"};
// Box k is stored in item kDynoIncludeItem + k and handed to the calculation as include[k], so
// this order is part of how a test is stored.
const char* const kIncludeCaptions[kIncludeBoxes] = {"Include Brake", "Include Clutch", "Include Misc. Component A",
                                                     "Include Misc. Component B", "Include Misc. Component C",
                                                     "Include Misc. Component D"};
const std::string CR = "\r";

// The inertia table: its column heads (grid columns) and, per dyno row,
// the inputs of each column (the item of row 0; row r is item + r).
struct ColumnHead {
    const char* caption;
    int column;
};
// Column 4 has no entry because its head names the weight unit, which depends on the metric
// preference; weightCaption_ fills that place.
constexpr ColumnHead kInertiaHeads[] = {{"Inside Dia", 1}, {"Outside Dia", 2}, {"Width", 3},
                                        {"Material", 5},   {"Inertia", 6},     {"% of Total", 7}};
enum class Input { Text, Choice };
struct RowInput {
    int firstItem;
    int column;
    Input kind;
};
constexpr RowInput kInertiaInputs[] = {{kDynoInsideItem, 1, Input::Text},
                                       {kDynoOutsideItem, 2, Input::Text},
                                       {kDynoWidthItem, 3, Input::Text},
                                       {kDynoWeightItem, 4, Input::Text},
                                       {kDynoMaterialItem, 5, Input::Choice}};

// The other specs frame: caption and input of each item, by grid row,
// above and below the coastdown readings (in the order the focus moves).
struct PlacedInput {
    int item;
    int row;
    Input kind;
};
// Rows 0 and 1 here and rows 6 and 7 below leave rows 2 to 5 free for the coastdown heads and the
// three readings.
constexpr PlacedInput kOtherSpecsAbove[] = {{kDynoSectionsItem, 0, Input::Choice}, {kDynoWheelsItem, 1, Input::Choice}};
constexpr PlacedInput kOtherSpecsBelow[] = {{kDynoTypeItem, 6, Input::Choice}, {kDynoRatioItem, 7, Input::Text}};
constexpr int kCoastdownFirstRow = 2;   // heads; the readings on the rows below
const char* const kCoastdownHeads[3] = {"Coastdown RPM", "Time, sec", "HP Loss"};

// The fixed choice lists.
struct ChoiceList {
    int item;
    std::vector<const char*> choices;
};
// A choice is stored as its position, not its text: "3" wheels is stored as 2, and code that needs
// the count adds one. Inserting or moving an entry would change the meaning of values already
// stored.
const ChoiceList kChoiceLists[] = {
    {kDynoSectionsItem, {"1", "2", "3"}},
    {kDynoWheelsItem, {"1", "2", "3", "4", "5"}},
    {kDynoTypeItem,
     {"Engine, direct drive", "Engine, with clutch", "Engine, no clutch", "Chassis Dyno", "Chs. Dyno, no eng RPM"}},
};
// Stored by position like the other choices, and the positions have to agree with the material
// numbers of the calculation, such as kMaterialUseWeight for "Use wt".
const char* const kMaterials[] = {"Steel", "Alum.", "Use wt"};

// The torque measurement menu: its items and the method each chooses.
struct MethodItem {
    const char* name;
    const char* caption;
    int method;
};
// updateChecks looks the menu items up by these names, so a name changed here has to change there
// too.
constexpr MethodItem kTorqueMethods[] = {{"mnuInertiaDyno", "Inertia and Acceleration", kTorqueInertia},
                                         {"mnuAbsorberDyno", "Torque Arm", kTorqueArm},
                                         {"mnuPumpDyno", "Hydraulic Pump Pressure", kTorquePump}};

} // namespace

// The side view of the rotating parts, each in its row colour, to scale.
class DynoSketch : public QWidget {
public:
    // One block of the sketch. The sizes may be in inches or millimetres, because the drawing
    // scales them to the widget and just their proportions count.
    struct Part {
        double outside = 0, inside = 0, width = 0;
        int colour = 0;
    };
    std::vector<Part> parts;
    int wheels = 1;
    explicit DynoSketch(QWidget* parent = nullptr) : QWidget(parent) { setMinimumSize(220, 120); }

protected:
    // Sets the parts side by side from left to right, centred on one horizontal axis, in the order
    // they stand in the list. The scale is found first from all the parts, so that a single factor
    // serves widths and diameters alike.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        double total = 0, largest = 0;
        for (const Part& part : parts) {
            total += part.width;
            largest = std::max(largest, part.outside);
        }
        // Blank or zero sizes would make the scale divide by zero; the sketch then stays a white
        // field.
        if (total <= 0 || largest <= 0)
            return;
        // The smaller factor wins so that both directions fit inside a margin of 5 pixels. In a
        // 220 x 120 widget with a total width of 21 and a largest diameter of 22, the factors are
        // 10 and 5, and 5 is used.
        const double scale = std::min((width() - 10) / total, (height() - 10) / largest);
        double x = 5;
        const double mid = height() / 2.0;
        for (const Part& part : parts) {
            const double w = part.width * scale, h = part.outside * scale, in = part.inside * scale;
            // A part thinner than a pixel is still drawn one pixel wide, while x moves on by the
            // true width, so thin parts do not push the later ones out of the field.
            p.fillRect(QRectF(x, mid - h / 2, std::max(w, 1.0), h), PaletteColor(part.colour));
            // The bore is painted in the background colour over the body, so it has to come after
            // it.
            if (in > 0)
                p.fillRect(QRectF(x, mid - in / 2, std::max(w, 1.0), in), Qt::white);
            x += w;
        }
    }
};

// Builds the widgets and menus, then forces the settings of a certified dyno, then fills the
// choice lists and notes the starting values. The inputs are still unfilled at the end, so
// whatever is needed of the stored values here is read from spec and not from the screen.
frmIDyno::frmIDyno(ProgramState& s, Services& services, SpecWindows windows, QWidget* parent)
    : SpecScreen(s, services, std::move(windows), kSpecDyno, kDynoLastItem, parent)
{
    setObjectName("frmIDyno");
    setWindowTitle("Dyno Specs");
    auto* central = new QWidget;
    auto* top = new QGridLayout(central);
    setCentralWidget(central);

    // The inertia table.
    frame3D1_ = new QGroupBox("Inertia Dyno Specs");
    frame3D1_->setObjectName("Frame3D1");
    auto* g = new QGridLayout(frame3D1_);
    unitLine_ = new QLabel;
    g->addWidget(unitLine_, 0, 1, 1, 3);
    weightCaption_ = new QLabel;
    g->addWidget(weightCaption_, 1, 4);
    for (const ColumnHead& h : kInertiaHeads)
        g->addWidget(new QLabel(h.caption), 1, h.column);
    for (int row = 0; row < kDynoRows; ++row) {
        // Grid rows 0 and 1 hold the unit line and the heads, so dyno row 0 sits in grid row 2,
        // row 9 in grid row 11, and the total below them in 12.
        const int r = 2 + row;
        rowCaption_[row] = new QLabel(kRowNames[row]);
        // A long row name takes two lines rather than the width the table
        // needs to fit a 1024 x 768 screen.
        rowCaption_[row]->setWordWrap(true);
        // The row's name and figures take the colour its part has in the sketch, which is how the
        // two are matched by eye.
        rowCaption_[row]->setStyleSheet(QString("color: %1;").arg(PaletteColor(kRowColours[row]).name()));
        g->addWidget(rowCaption_[row], r, 0);
        for (const RowInput& in : kInertiaInputs) {
            if (in.kind == Input::Text)
                addText(in.firstItem + row, g, r, in.column);
            else
                addChoice(in.firstItem + row, g, r, in.column);
        }
        // label3_ holds the inertia of a row at its own index, its share of the total at 10 + row,
        // and the total at 20. Row 4 (Brake) therefore uses 4 and 14.
        for (int k : {row, 10 + row}) {
            label3_[k] = new QLabel;
            label3_[k]->setObjectName(QString("Label3_%1").arg(k));
            label3_[k]->setStyleSheet(QString("color: %1;").arg(PaletteColor(kRowColours[row]).name()));
            g->addWidget(label3_[k], r, k == row ? 6 : 7);
        }
    }
    g->addWidget(new QLabel("Total Inertia"), 12, 5);
    label3_[20] = new QLabel;
    label3_[20]->setObjectName("Label3_20");
    g->addWidget(label3_[20], 12, 6);
    auto* boxes = new QGridLayout;
    for (int k = 0; k < kIncludeBoxes; ++k) {
        check1_[k] = new QCheckBox(kIncludeCaptions[k]);
        check1_[k]->setObjectName(QString("Check1_%1").arg(k));
        connect(check1_[k], &QCheckBox::toggled, this, [this] {
            // Setting a box from code fires this signal as well. Returning during a load or a
            // range warning keeps the table from being worked out from half-filled inputs.
            if (rangeErrorShown_ == -1 || loading_)
                return;
            refreshDynoSpecs();
        });
        boxes->addWidget(check1_[k], k / 3, k % 3);
    }
    g->addLayout(boxes, 13, 0, 1, 8);
    picture1_ = new DynoSketch;
    picture1_->setObjectName("Picture1");
    g->addWidget(picture1_, 14, 0, 1, 5);
    label8_ = new QLabel;
    label8_->setObjectName("Label8");
    g->addWidget(label8_, 14, 5, 1, 2);
    command3_ = new QPushButton("More Info on RPM Limit");
    command3_->setObjectName("Command3");
    connect(command3_, &QPushButton::clicked, this, [this] { showRpmNotice(); });
    g->addWidget(command3_, 15, 5, 1, 2);
    chassisNote_ = new QLabel("The diameter of Section 1 of the Main Wheel is the diameter the tire rides on.");
    chassisNote_->setWordWrap(true);
    g->addWidget(chassisNote_, 15, 0, 1, 5);
    top->addWidget(frame3D1_, 0, 0, 2, 1);

    // Other specs: sections, wheels, coastdown readings, dyno type and ratio.
    frame3D2_ = new QGroupBox("Other Specs");
    frame3D2_->setObjectName("Frame3D2");
    auto* o = new QGridLayout(frame3D2_);
    auto place = [this, o](const PlacedInput& in) {
        addCaption(in.item, o, in.row, 0);
        if (in.kind == Input::Text)
            addText(in.item, o, in.row, 1);
        else
            addChoice(in.item, o, in.row, 1);
    };
    for (const PlacedInput& in : kOtherSpecsAbove) place(in);
    for (int c = 0; c < 3; ++c) {
        // Heads and reading names go into one list so that layoutDynoScreen can show or hide them
        // together with the readings.
        coastdownCaptions_.push_back(new QLabel(kCoastdownHeads[c]));
        o->addWidget(coastdownCaptions_.back(), kCoastdownFirstRow, 1 + c);
    }
    for (int k = 0; k < 3; ++k) {
        const int r = kCoastdownFirstRow + 1 + k;
        coastdownCaptions_.push_back(new QLabel(QString("Reading %1").arg(k + 1)));
        o->addWidget(coastdownCaptions_.back(), r, 0);
        // The readings are stored in pairs, RPM before time: the second reading (k = 1) takes
        // items kDynoCoastdownItem + 2 and + 3.
        addText(kDynoCoastdownItem + 2 * k, o, r, 1);
        addText(kDynoCoastdownItem + 2 * k + 1, o, r, 2);
        lossLabel_[k] = new QLabel;
        lossLabel_[k]->setObjectName(QString("Label1_%1").arg(21 + k));
        o->addWidget(lossLabel_[k], r, 3);
    }
    for (const PlacedInput& in : kOtherSpecsBelow) place(in);
    connect(addCalcButton(kDynoRatioItem, kCalcFinalDrive, o, 7, 2), &QPushButton::clicked, this, [this] {
        s_.ui.CalcMode = kCalcFinalDrive;
        withChild([this] { windows_.showCalculator(kCalcFinalDrive); });
    });
    // Not shown: the torque method (chosen by its menu) and the channel list.
    addText(kTorqueMethodItem, o, 8, 0)->hide();
    // Hidden or not, both are inputs like the rest, so the loops over the items fill and store
    // them, and torqueMethod reads the method from its hidden text.
    addChoice(kDynoChannelListItem, o, 8, 1)->hide();
    // The rows at their own height, one under the other: the room the frame
    // has over (beside the taller inertia table) stays below them, and the
    // width it has over (without the table) stays right of them.
    o->setRowStretch(9, 1);
    o->setColumnStretch(4, 1);
    top->addWidget(frame3D2_, 0, 1);

    frame3D8_ = new QGroupBox("Torque Arm Dyno Specs");
    frame3D8_->setObjectName("Frame3D8");
    auto* t = new QVBoxLayout(frame3D8_);
    label4_ = new QLabel;
    label4_->setObjectName("Label4");
    t->addWidget(label4_);
    auto* note = new QLabel("The torque calibration is contained in the Zephlog specs menu.  See Appendix 5 in manual "
                            "to calibrate the torque channel.");
    note->setWordWrap(true);
    t->addWidget(note);
    top->addWidget(frame3D8_, 1, 1);
    buildHelpArea(central, top, 2, 0, 1, 2);
    // The report comment, shown only while the screen prints.
    label6_ = new QLabel;
    label6_->setObjectName("Label6_0");
    label6_->setWordWrap(true);
    label6_->hide();
    top->addWidget(label6_, 3, 0, 1, 2);

    // Menus.
    connect(addMenuItem(nullptr, "mnuBack", "Back"), &QAction::triggered, this, [this] { unloadScreen(); });
    QMenu* file = menuBar()->addMenu("File");
    connect(addMenuItem(file, "mnuOpen", "Open Master Dyno Specs"), &QAction::triggered, this,
            [this] { openMasterDynoSpecs(); });
    connect(addMenuItem(file, "mnuSaveAs", "Save As Master Dyno Specs"), &QAction::triggered, this,
            [this] { saveAsMasterDynoSpecs(); });
    connect(addMenuItem(file, "mnuPrintSetup", "Windows Printer Setup"), &QAction::triggered, this,
            [this] { printerSetup(); });
    connect(addMenuItem(file, "mnuPrint", "Print"), &QAction::triggered, this, [this] { printDynoSpecs(); });
    QMenu* torque = menuBar()->addMenu("Torque Measurement");
    torque->setObjectName("mnuDynoType");
    // A click on a checkable item flips its mark by itself, so the marks are set again from the
    // method in force each time the menu opens.
    connect(torque, &QMenu::aboutToShow, this, [this] { updateChecks(); });
    for (const MethodItem& m : kTorqueMethods) {
        QAction* a = addMenuItem(torque, m.name, m.caption);
        a->setCheckable(true);
        const int method = m.method;
        connect(a, &QAction::triggered, this, [this, method] { chooseTorqueMethod(method); });
    }
    QAction* required = addMenuItem(nullptr, "mnuRequiredInertia", "Est. Required Inertia");
    required->setEnabled(calculatorReady(kCalcRequiredInertia));
    connect(required, &QAction::triggered, this, [this] {
        // The calculator reads the total from the store: a figure the
        // table works out, which is no edit of the user's.
        setWorkedOutSpec(kDynoTotalInertiaItem, toProgramText(label3_[20]->text()));
        s_.ui.CalcMode = kCalcRequiredInertia;
        withChild([this] { windows_.showCalculator(kCalcRequiredInertia); });
    });
    QAction* readings = addMenuItem(nullptr, "mnuCurrentReadings", "Current Readings");
    // The window functions may be empty; the item is then greyed out, so that an empty function is
    // not called.
    readings->setEnabled(static_cast<bool>(windows_.showCurrentReadings));
    connect(readings, &QAction::triggered, this, [this] { withViewer([this] { windows_.showCurrentReadings({}); }); });
    QAction* losses = addMenuItem(nullptr, "mnuKestrodyneLosses", "Kestrodyne Losses");
    connect(losses, &QAction::triggered, this, [this] { showKestrodyneLosses(); });
    finishMenus();
    connect(menuItem("mnuHelp"), &QAction::triggered, this, [this] { showHelpMenu(false); });

    // Load.
    s_.specScreens.CoastdownMsgShown = 0;
    const bool certified = s_.edition.CertifiedDyno == 1;
    // A certified dyno is held to the inertia method and to an engine without clutch. The user is
    // told just when the stored value differs, but both values are written in either case.
    if (certified) {
        const int method = CInt(Val(spec(kTorqueMethodItem)));
        if (method == kTorqueArm || method == kTorquePump)
            services_.dialogs.message("Since this is an '" + s_.edition.DynoModelName +
                                      "', the Torque Measurement Method will be switched to Inertia Dyno.");
        spec(kTorqueMethodItem) = "0";
        if (CInt(Val(spec(kDynoTypeItem))) != kDynoNoClutch)
            services_.dialogs.message("Since this is an '" + s_.edition.DynoModelName +
                                      "', the Dyno Type will be set to Engine, no Clutch.");
        // Position 2 in the type list is "Engine, no clutch".
        spec(kDynoTypeItem) = "2";
        // The flywheel and the coastdown readings within the certificate
        // (in memory), before the screen keeps what it loaded: the held
        // values count as no edit of the user's.
        int held = 0;
        CheckCertifiedDynoLimits(s_, services_.dialogs, 1, held);
    }
    losses->setVisible(certified);
    losses->setEnabled(certified);
    // The choice lists.
    loading_ = true;
    // The list is never shown; it reaches every channel so that no stored
    // index is lost.
    for (int n = 2; n <= kMaxChannels; ++n)
        cmbSpecData(kDynoChannelListItem)->addItem(QString::number(n));
    for (int row = 0; row < kDynoRows; ++row)
        for (const char* m : kMaterials) cmbSpecData(kDynoMaterialItem + row)->addItem(m);
    for (const ChoiceList& list : kChoiceLists)
        for (const char* choice : list.choices) cmbSpecData(list.item)->addItem(choice);
    // A combo box selects its first entry as soon as one is added. Going back to -1 keeps a choice
    // with no stored value blank instead of showing the first entry as if it had been chosen.
    for (auto& [item, c] : cmbSpecData_)
        c->setCurrentIndex(-1);
    loading_ = false;
    const bool metric = s_.prefs.Pref[kPrefMetric] == 1;
    unitLine_->setText(metric ? "--------------------  mm  --------------------"
                              : "------------------  inches  ------------------");
    weightCaption_->setText(metric ? "Weight (kg)" : "Weight (lbs)");
    // The method as the screen found it. saveDynoSpecs goes by this one, not by a method chosen
    // since, when it decides whether to ask about finding the run again.
    torqueTypeAtLoad_ = CInt(Val(spec(kTorqueMethodItem)));
    // Kept as numbers, so that " 1" and "1" count as the same value when saveDynoSpecs compares
    // the four items later.
    for (int k = 0; k < 4; ++k)
        absorberAnswered_[static_cast<size_t>(k)] = Val(spec(kDynoWheelsItem + k));
    resize(1000, 720);   // within a 1024 x 768 screen, below its title bar
}

// Goes by the choice on the screen, so the layout follows a change of type before it is stored.
// The chassis types stand after the engine types in the list, which makes one comparison enough.
bool frmIDyno::chassis() const { return choiceIndex(kDynoTypeItem) > kDynoLastEngineType; }
// Reads the hidden input rather than the stored spec, so a method picked from the menu counts at
// once, before anything is stored.
int frmIDyno::torqueMethod() const { return CInt(Val(inputValue(kTorqueMethodItem))); }
bool frmIDyno::armWithInertia() const
{
    // A torque arm engine dyno that keeps the inertia table as well: its RPM limit has to be below
    // 50000 and its model kind 0. Both frames are then shown, and the table is computed as for an
    // inertia dyno.
    return torqueMethod() == kTorqueArm && !chassis() && s_.edition.DynoRpmLimit < 50000 &&
           s_.edition.DynoModelKind == 0;
}

// Works as a pair with restoreFlags: the value of SpecsChanged taken here is put back there, and
// just during a new test, the same case in which onEdited raises it.
void frmIDyno::keepFlags() { specsChangedKept_ = s_.specScreens.SpecsChanged; }
void frmIDyno::restoreFlags()
{
    if (s_.ui.NewTestInProgress == 1)
        s_.specScreens.SpecsChanged = specsChangedKept_;
}

bool frmIDyno::derivedDisplay(int item) const
{
    // A weight the table works out from the row's sizes and material.
    const int row = item - kDynoWeightItem;
    // Relies on refreshDynoSpecs, which disables the weight input of a row unless its material is
    // "Use wt". Enabling or disabling weights for another reason would change what storeSection
    // stores.
    return row >= 0 && row < kDynoRows && specData(item) && !specData(item)->isEnabled();
}

std::string frmIDyno::shownBeyondInputs() const
{
    // One character for each box in order, so with Brake and Misc. Component A ticked the result
    // is "101000". The text differs as soon as one box does.
    std::string boxes;
    for (QCheckBox* box : check1_)
        boxes += box && box->isChecked() ? '1' : '0';
    return boxes;
}

void frmIDyno::onEdited()
{
    if (s_.ui.NewTestInProgress == 1)
        s_.specScreens.SpecsChanged = 1;
}

// ---- activation -----------------------------------------------------------------

void frmIDyno::beforeHelp()
{
    auto& r = s_.runs;
    // 1 means readings that have just arrived. Setting 2 afterwards keeps a later activation from
    // writing them over the user's edits, while the value stays non-zero so that
    // unloadStoreAndSave still knows the change came from a coastdown.
    if (r.NewCoastdown == 1) {
        for (int k = 0; k < 3; ++k) {
            // The run counts its readings from 1 and the screen from 0, so k = 0 takes
            // CoastdownRpm[1].
            spec(kDynoCoastdownItem + 2 * k) = r.CoastdownRpm[static_cast<size_t>(k + 1)];
            spec(kDynoCoastdownItem + 2 * k + 1) = r.CoastdownTime[static_cast<size_t>(k + 1)];
            loading_ = true;
            setInputText(kDynoCoastdownItem + 2 * k, spec(kDynoCoastdownItem + 2 * k));
            setInputText(kDynoCoastdownItem + 2 * k + 1, spec(kDynoCoastdownItem + 2 * k + 1));
        }
        r.NewCoastdown = 2;
    }
}

void frmIDyno::afterHelp()
{
    // The certificate sets the limits for the outside diameter, width and weight of the main
    // wheel's first section, and leaveTextInput then checks against them. Its figures come in
    // pairs, upper limit before lower: the width (k = 1) takes entries 2 and 3.
    if (s_.edition.CertifiedDyno == 1) {
        const auto& c = s_.edition.CertifiedDynoSpecs;
        const int items[3] = {kDynoOutsideItem, kDynoWidthItem, kDynoWeightItem};
        for (int k = 0; k < 3; ++k) {
            const int slot = s_.layout.slot(kSpecDyno, items[k]);
            s_.specs.SpecMax[slot] = static_cast<float>(Val(c[static_cast<size_t>(2 * k)]));
            s_.specs.SpecMin[slot] = static_cast<float>(Val(c[static_cast<size_t>(2 * k + 1)]));
        }
    }
    // Mode 2 brings the master specs into OtherSpecStrings, which is where loadDynoControls takes
    // its values from during a new test.
    if (s_.ui.NewTestInProgress == 1)
        MasterDynoSpecs(s_, services_.dialogs, 2);
}

void frmIDyno::fillInputs() { loadDynoControls(); }

void frmIDyno::loadDynoControls()
{
    // The inputs are filled once per request, because filling them again would wipe out edits that
    // are not stored yet. To force another fill, loadPending_ has to be raised first, as
    // openMasterDynoSpecs does.
    if (!loadPending_)
        return;
    loadPending_ = false;
    const bool fromMaster = s_.ui.NewTestInProgress == 1;
    auto source = [&](int item) -> const std::string& {
        return fromMaster ? s_.specs.OtherSpecStrings[static_cast<size_t>(item)] : spec(item);
    };
    const bool was = loading_;
    loading_ = true;
    for (int item = 0; item <= kDynoLastItem; ++item) {
        // The total is worked out and shown in label3_[20]; there is no input to fill from the
        // stored value.
        if (item == kDynoTotalInertiaItem)
            continue;
        const std::string& v = source(item);
        // A blank stored choice selects nothing (-1). Otherwise the text is a position, so "2"
        // selects the third entry.
        if (cmbSpecData(item))
            setChoiceIndex(item, Trim(v).empty() ? -1 : RoundedWholeNumber(v, -1));
        else
            setInputText(item, v);
    }
    // Holds back the refresh that each box would set off when ticked here; the caller refreshes
    // once, after all the inputs are in place.
    rangeErrorShown_ = -1;
    for (int k = 0; k < kIncludeBoxes; ++k)
        check1_[k]->setChecked(Val(source(kDynoIncludeItem + k)) > 0);
    rangeErrorShown_ = 0;
    loading_ = was;
}

void frmIDyno::afterFill()
{
    showHelp(tags_[kDynoSectionsItem]);
    // The frames come first, because the refresh looks at which labels are visible when it decides
    // whether to show the inside diameters.
    setDynoTypeFrames();
    refreshDynoSpecs();
}

void frmIDyno::offerTips()
{
    // The comparison with the master specs is made once for the screen. It is left out during a
    // new test, where the screen already works on the master itself.
    if (!masterCompared_ && s_.ui.NewTestInProgress != 1) {
        masterCompared_ = true;
        MasterDynoSpecs(s_, services_.dialogs, 0, screenValues());
    }
    if (windows_.showInfoTip && s_.config.BeginnerLevel == 1) {
        auto& flags = s_.config.InfoTipFlags;
        if (flags[kTipDynoScreen] == 0) {
            s_.specScreens.LastIntroTipScreen = kSpecDyno;
            s_.ui.ChildFormOpen = 1;
            s_.ui.InfoNoteId = windows_.showInfoTip(kTipDynoScreen);
            s_.ui.ChildFormOpen = 0;
        }
        if (s_.ui.InfoNoteId == kDynoTipGeneral && flags[kDynoTipGeneral] != 0 && windows_.showCommandIntro &&
            s_.ui.InfoNoteId != kDynoTipAnsweredNo) {
            withChild([this] { windows_.showCommandIntro(); });
            s_.ui.ChildFormOpen = 0;
        }
    }
    updateChecks();
}

DynoSpecsScreen frmIDyno::screenValues() const
{
    DynoSpecsScreen d;
    for (int item = 0; item <= kDynoLastItem; ++item)
        if (cmbSpecData(item) || specData(item))
            d.inputs[static_cast<size_t>(item)] = inputValue(item);
    // The boxes are not inputs with an item of their own, so they are added separately, in the
    // same " 1" and " 0" form that storeSection writes.
    for (int k = 0; k < kIncludeBoxes; ++k)
        d.inputs[static_cast<size_t>(kDynoIncludeItem + k)] = check1_[k]->isChecked() ? " 1" : " 0";
    d.newCoastdown = s_.runs.NewCoastdown != 0;
    return d;
}

// ---- frames and the table --------------------------------------------------------

void frmIDyno::updateChecks()
{
    const int v = torqueMethod();
    menuItem("mnuAbsorberDyno")->setChecked(v == kTorqueArm);
    menuItem("mnuPumpDyno")->setChecked(v == kTorquePump);
    // A method that is neither arm nor pump counts as inertia, a blank one included, so exactly
    // one of the three items is ticked.
    menuItem("mnuInertiaDyno")->setChecked(v != kTorqueArm && v != kTorquePump);
}

// Decides which frames the torque method and the dyno type call for. The arm frame shows for the
// arm and pump methods; the inertia table shows for the inertia method, for a chassis type, and
// for an arm dyno that armWithInertia accepts. A torque arm on a chassis dyno therefore shows
// both.
void frmIDyno::setDynoTypeFrames()
{
    const int v = torqueMethod();
    const bool arm = armWithInertia();
    if (v == kTorqueArm) {
        frame3D8_->setTitle("Torque Arm Dyno Specs");
        frame3D8_->show();
        menuItem("mnuRequiredInertia")->setVisible(false);
        layoutDynoScreen(1);
        std::string& method = spec(kTorqueMethodItem);
        const std::string kept = method;
        // The user may have picked the torque arm without storing it yet, so the stored method is
        // set to the arm's value while the channels are searched and put back right after. The
        // channel is then read from s_.calc, where 0 means that none is set.
        method = "-97";
        int wheel = 0, dynoWheel = 0;
        FindSpeedChannels(s_, wheel, dynoWheel);
        method = kept;
        const int channel = s_.calc.DynoTorqueChannel;
        label4_->setText(fromProgramText("Torque Channel is currently:  " +
                                         (channel == 0 ? std::string("NOT SET") : "Channel" + Str(static_cast<long long>(channel)))));
    } else if (v == kTorquePump) {
        frame3D8_->setTitle("Hydraulic Pump Dyno Specs");
        frame3D8_->show();
        menuItem("mnuRequiredInertia")->setVisible(false);
        layoutDynoScreen(1);
    } else {
        frame3D8_->hide();
    }
    const bool table = (v != kTorqueArm && v != kTorquePump) || chassis() || arm;
    frame3D1_->setVisible(table);
    if (table) {
        rowCaption_[0]->setText("Main Wheel, section 1");
        frame3D1_->setTitle("Inertia Dyno Specs");
        menuItem("mnuRequiredInertia")->setVisible(true);
        cmbSpecData(kDynoChannelListItem)->hide();
        // Has to follow the setVisible above: the layout adds ", section 1" to the first row's
        // name when it finds the table frame visible.
        layoutDynoScreen(2);
    }
    updateChecks();
}

void frmIDyno::layoutDynoScreen(int)
{
    // An arm dyno that keeps the inertia table is laid out as an inertia dyno.
    const int v = armWithInertia() ? kTorqueInertia : torqueMethod();
    const bool inertiaType = (v != kTorqueArm && v != kTorquePump) || chassis();
    const bool certified = s_.edition.CertifiedDyno == 1;
    const bool limitLine = inertiaType || armWithInertia();
    label8_->setVisible(limitLine);
    command3_->setVisible(limitLine);
    // A certified dyno keeps the RPM limit line but not the inside diameters, inertia figures,
    // include boxes, coastdown readings or sketch. The hidden inputs and labels still hold their
    // values, and showKestrodyneLosses reads them.
    const bool full = inertiaType && !certified;
    for (int row = 0; row < kDynoRows; ++row) {
        label3_[row]->setVisible(full);
        label3_[10 + row]->setVisible(full);
        specData(kDynoInsideItem + row)->setVisible(full);
    }
    label3_[20]->setVisible(full);
    for (QCheckBox* b : check1_)
        b->setVisible(full);
    for (int item = kDynoCoastdownItem; item < kDynoCoastdownItem + 6; ++item)
        specData(item)->setVisible(full);
    for (QLabel* l : lossLabel_)
        l->setVisible(full);
    for (QLabel* l : coastdownCaptions_)
        l->setVisible(full);
    picture1_->setVisible(full);
    const bool isChassis = chassis();
    QString row0 = isChassis ? "Main Wheel (roller)" : "Main Wheel";
    // isVisibleTo tells whether the frame will show once the window does; isVisible would be false
    // as long as the window is not on display.
    if (frame3D1_->isVisibleTo(this))
        row0 += ", section 1";
    rowCaption_[0]->setText(row0);
    chassisNote_->setVisible(isChassis);
    frame3D2_->setTitle("Other Specs");
    for (int item : {kDynoSectionsItem, kDynoWheelsItem, kDynoTypeItem}) {
        cmbSpecData(item)->setVisible(!certified);
        specName(item)->setVisible(!certified);
    }
}

std::string frmIDyno::textUsedWhenBlank(int item) const
{
    // The calculations take a blank gear ratio as 1 (engine and dyno turning alike).
    return item == kDynoRatioItem ? "1" : std::string();
}

DynoTableInput frmIDyno::tableInput() const
{
    DynoTableInput in;
    for (int row = 0; row < kDynoRows; ++row) {
        DynoRowInput& r = in.rows[static_cast<size_t>(row)];
        r.inside = inputValue(kDynoInsideItem + row);
        r.outside = inputValue(kDynoOutsideItem + row);
        r.width = inputValue(kDynoWidthItem + row);
        r.weight = inputValue(kDynoWeightItem + row);
        // A blank choice (-1) is computed as the first entry: steel here, and one section and one
        // wheel below.
        r.material = std::max(0, choiceIndex(kDynoMaterialItem + row));
    }
    in.sectionsIndex = std::max(0, choiceIndex(kDynoSectionsItem));
    in.wheelsIndex = std::max(0, choiceIndex(kDynoWheelsItem));
    for (int k = 0; k < kIncludeBoxes; ++k)
        in.include[static_cast<size_t>(k)] = check1_[k]->isChecked();
    in.metric = s_.prefs.Pref[kPrefMetric] == 1;
    in.certified = s_.edition.CertifiedDyno == 1;
    in.chassis = chassis();
    return in;
}

// Works out everything on the screen that follows from the inputs: whether the ratio can be
// edited, the inertia table, the sketch, the RPM limit line and the coastdown losses. It runs
// after edits and after a load, so it has to give the same result when nothing has changed.
void frmIDyno::refreshDynoSpecs()
{
    const int type = choiceIndex(kDynoTypeItem);
    // A gear ratio applies to an engine with a clutch or without one; direct drive and the chassis
    // types leave the input and its calculator button disabled.
    const bool ratio = type == kDynoWithClutch || type == kDynoNoClutch;
    specData(kDynoRatioItem)->setEnabled(ratio);
    specName(kDynoRatioItem)->setEnabled(ratio);
    clcBttn_[kDynoRatioItem]->setEnabled(ratio && calculatorReady(kCalcFinalDrive));

    const int v = torqueMethod();
    // An arm or pump dyno without the table stops here. With tableComputed_ false, storeSection
    // leaves the stored total inertia alone instead of replacing it with an old label.
    tableComputed_ = !((v == kTorqueArm || v == kTorquePump) && !chassis() && !armWithInertia());
    if (!tableComputed_)
        return;
    // All inputs are read before a figure is written back, so the weights filled in below cannot
    // enter the calculation they come from.
    const DynoTableInput in = tableInput();
    const bool wasLoading = loading_;
    // Marks the writes below as the program's own. The earlier value is put back afterwards rather
    // than cleared, so a caller that had raised the flag keeps it.
    loading_ = true;
    table_ = ComputeDynoTable(in);
    picture1_->parts.clear();
    for (int row = 0; row < kDynoRows; ++row) {
        const bool shown = table_.shown[static_cast<size_t>(row)];
        rowCaption_[row]->setVisible(shown);
        // Inside diameters need a second condition: where layoutDynoScreen has hidden the total,
        // it has hidden them too, and showing them row by row would undo that. The frame is tested
        // as well because the total does not count as visible inside a hidden frame, which says
        // nothing about the layout.
        for (int item : {kDynoInsideItem + row, kDynoOutsideItem + row, kDynoWidthItem + row, kDynoWeightItem + row})
            specData(item)->setVisible(shown && (item != kDynoInsideItem + row || label3_[20]->isVisibleTo(this) ||
                                                 !frame3D1_->isVisibleTo(this)));
        cmbSpecData(kDynoMaterialItem + row)->setVisible(shown);
        label3_[row]->setText(fromProgramText(shown ? table_.inertia[static_cast<size_t>(row)] : ""));
        label3_[10 + row]->setText(fromProgramText(shown ? table_.percent[static_cast<size_t>(row)] : ""));
        if (!shown)
            continue;
        // "Use wt" swaps the roles of two inputs: the weight is typed and the width is closed.
        // With another material the width is typed and the weight is filled in from the table.
        const bool useWeight = in.rows[static_cast<size_t>(row)].material == kMaterialUseWeight;
        specData(kDynoWidthItem + row)->setEnabled(!useWeight);
        specData(kDynoWeightItem + row)->setEnabled(useWeight);
        if (!useWeight)
            specData(kDynoWeightItem + row)->setText(fromProgramText(table_.weight[static_cast<size_t>(row)]));
        const DynoRowInput& r = in.rows[static_cast<size_t>(row)];
        // Rows 0 to 2 are the sections of the main wheel and are drawn once for each wheel. With
        // "3" wheels chosen (position 2) each section shown appears three times, its copies next
        // to one another, while the shaft and the other parts appear once.
        const int copies = row <= 2 ? in.wheelsIndex + 1 : 1;
        for (int c = 0; c < copies; ++c)
            picture1_->parts.push_back({Val(r.outside), Val(r.inside), Val(r.width), kRowColours[row]});
    }
    label3_[20]->setText(fromProgramText(table_.total));
    loading_ = wasLoading;
    picture1_->update();
    label8_->setText(fromProgramText(table_.limitLine));
    command3_->setEnabled(table_.hasDiameter);

    // The loss power at the three coastdown readings.
    CoastdownReadings readings;
    for (int k = 0; k < 3; ++k) {
        readings.rpm[static_cast<size_t>(k)] = Val(inputValue(kDynoCoastdownItem + 2 * k));
        // The clock starts at the first reading, so its time counts as 0 whatever its input holds,
        // like the 0.0 in the example below.
        readings.time[static_cast<size_t>(k)] = k == 0 ? 0 : Val(inputValue(kDynoCoastdownItem + 2 * k + 1));
    }
    const CoastdownResult fit = CalcCoastdownLosses(readings);
    const std::string example = CR + CR + "    3000      2000    1000" + CR + "      0.0        16.5     42.2" + CR + CR +
                                "Check you inputs.";
    // Without a fitted curve there are no losses to show, and old figures are cleared. Just
    // refused readings bring a message; another outcome, such as readings still being filled in,
    // stays silent.
    if (fit.status != CoastdownResult::Fitted) {
        for (QLabel* l : lossLabel_)
            l->clear();
        if (fit.status == CoastdownResult::Refused)
            services_.dialogs.message("Your coastdown readings should be something like:" + example +
                                      "  Your current inputs can NOT be used.");
        return;
    }
    // This method runs after each edit, so the flag keeps the same message from coming back every
    // time.
    if (fit.unusual() && s_.specScreens.CoastdownMsgShown == 0) {
        services_.dialogs.message("Your Coastdown data looks unusual.  Usually readings look like:" + example);
        s_.specScreens.CoastdownMsgShown = 1;
    }
    // The losses grow with the inertia that is slowing down, so this needs the total of the table
    // computed above.
    const double factor = InertiaFactor(Val(table_.total), 1, in.metric).result;
    for (int k = 0; k < 3; ++k) {
        const double n = readings.rpm[static_cast<size_t>(k)];
        // Horsepower is torque in lb-ft times RPM over 5252, the torque here being the
        // deceleration at that speed times the inertia factor. A torque of 10 lb-ft at 2626 RPM
        // gives 5 HP.
        lossLabel_[k]->setText(fromProgramText(Format(n * fit.deceleration(n) * factor / 5252, s_.prefs.TqHpFormat)));
    }
}

// ---- edits and the range check ------------------------------------------------------

void frmIDyno::leaveTextInput(int item)
{
    QLineEdit* e = specData(item);
    if (!e)
        return;
    const std::string text = toProgramText(e->text());
    // Blank text and text the user did not touch pass unchecked. The -1 means a warning is already
    // up; its dialog takes the focus away, and leaving the input for that reason must not set off
    // a second warning.
    if (!text.empty() && rangeErrorShown_ != -1 && !untouched(item, text)) {
        const int slot = s_.layout.slot(kSpecDyno, item);
        RangeCheckRule rule{s_.specs.SpecMax[slot], s_.specs.SpecMin[slot], false};
        // The normalised text is both what the input shows from now on and what is checked against
        // the limits.
        const std::string norm = NormaliseSpecInput(text, rule);
        if (norm != text)
            e->setText(fromProgramText(norm));
        // Every typed item is checked against its limits.
        if (!WithinLimits(norm, rule)) {
            rangeErrorShown_ = -1;
            services_.dialogs.message(DynoRangeWarningText(rule), MsgButtons::OK, MsgIcon::Exclamation, "Warning");
            // The refused text is replaced before the refresh at the end, so a value outside the
            // limits does not reach the table.
            e->setText(fromProgramText(editControl_));
            if (e->isEnabled())
                e->setFocus();
            rangeErrorShown_ = 0;
        }
    }
    refreshDynoSpecs();
}

void frmIDyno::choiceEdited(int item)
{
    if (item == kDynoTypeItem)
        setDynoTypeFrames();
    refreshDynoSpecs();
}

void frmIDyno::chooseTorqueMethod(int method)
{
    // The pump method cannot be picked here, although a test that already holds it is still laid
    // out by setDynoTypeFrames.
    if (method == kTorquePump) {
        services_.dialogs.message("This option not yet available");
        // The click has already flipped the item's mark, so each way out without a change sets the
        // marks back to the method in force.
        updateChecks();
        return;
    }
    if (method == kTorqueArm && s_.edition.CertifiedDyno == 1) {
        services_.dialogs.message("For this '" + s_.edition.DynoModelName +
                                  "', the Torque Measurement Method must stay at Inertia Dyno.");
        specData(kTorqueMethodItem)->setText("0");
        updateChecks();
        return;
    }
    const MsgAnswer a = services_.dialogs.message(
        "Changing the type of Torque Measurement will ERASE all current dyno specs.  This change can corrupt all "
        "future and possibly past data.  Only change this if you have completely changed your Dyno Design or are "
        "just setting up the program for your particular dyno." +
            CR + CR + "Do you want to erase most of the current Dyno specs and change the Dyno Torque Measurement type ?",
        MsgButtons::YesNoCancel, MsgIcon::Exclamation, "Erase All Specs", 1);
    if (a != MsgAnswer::Yes) {
        updateChecks();
        return;
    }
    // Only the type changes; every other dyno spec stays as it is.
    specData(kTorqueMethodItem)->setText(method == kTorqueArm ? "-97" : "0");
    // So far just the hidden input has changed. The frames and the table follow it at once, but
    // the test's specs change when the screen is stored.
    setDynoTypeFrames();
    refreshDynoSpecs();
}

// ---- storing and leaving ---------------------------------------------------------------

void frmIDyno::storeSection()
{
    // The weights the table computes and its total inertia replace what the
    // test holds only once something on the screen changed: a test left
    // without an edit keeps the inertia its results were computed with (an
    // older file's may differ from its parts), and a layout without the
    // table keeps the stored inertia.
    const bool derive = edited();
    // The typed items are stored with or without an edit; it is the weights filled in by the table
    // that wait for one. The total has no input and is handled after the loop.
    for (int item = 0; item <= kDynoLastItem; ++item)
        if (item != kDynoTotalInertiaItem && (derive || !derivedDisplay(item)))
            storeItem(item);
    if (derive && tableComputed_)
        spec(kDynoTotalInertiaItem) = toProgramText(label3_[20]->text());
    // loadDynoControls reads these back by value (greater than 0), so the leading blank does not
    // matter there.
    for (int k = 0; k < kIncludeBoxes; ++k)
        spec(kDynoIncludeItem + k) = check1_[k]->isChecked() ? " 1" : " 0";
}

// Stores the screen into the test and saves it, first offering to find the run again where an
// absorber dyno's specs have changed. The callers use the result to tell whether the test was
// saved.
bool frmIDyno::saveDynoSpecs()
{
    // What follows compares and saves the stored specs, not the inputs, so the screen has to be
    // stored first.
    storeSection();
    // Absorber dynos measuring torque: one question per store when the specs
    // that cut the pulls differ from those last answered for.
    const int runType = CInt(Val(s_.specs.SpecStrings[s_.layout.slot(kSpecConditions, kRunTypeItem)]));
    if ((torqueTypeAtLoad_ == kTorqueArm || torqueTypeAtLoad_ == kTorquePump) && runType == kRunTypeDyno) {
        std::array<double, 4> now{};
        for (int k = 0; k < 4; ++k)
            now[static_cast<size_t>(k)] = Val(spec(kDynoWheelsItem + k));
        if (now != absorberAnswered_) {
            // Remembered before the question is put, so a No counts as an answer too and the same
            // values are not asked about again.
            absorberAnswered_ = now;
            const MsgAnswer a = services_.dialogs.message(
                "You have changed some Absorber Dyno specs which could affect the way the actual dyno test is "
                "seperated out from the data, resulting in a different power curve." +
                    CR + CR + "Do you want the program to redetermine the start and stop of this dyno run now?" + CR +
                    CR +
                    "(If you say No, you can always do this at some later time by click on Edit, the Redetermine "
                    "Beg/End of Run at the main screen.)",
                MsgButtons::YesNo, MsgIcon::None, "Redetermine Start and Stop of Dyno Run ?", 0);
            if (a == MsgAnswer::Yes) {
                s_.comms.BeaconCount = 0;
                // The runs are found again in the test as saved.
                if (!saveTestUnderItsName())
                    return false;
                if (windows_.findRunsAndLaps)
                    windows_.findRunsAndLaps();
            }
        }
    }
    // A dyno recording its own RPM uses channel 1.
    if (CInt(Val(spec(kDynoTypeItem))) != kDynoDirectDrive)
        s_.channels.ChannelInUse[1] = 1;
    return saveEditedTest();
}

// Makes the master specs from the stored section, not from the inputs. storeSection has to run
// before it, directly or through saveDynoSpecs, or the master receives the values from before the
// edit.
void frmIDyno::saveMaster()
{
    DynoSectionToOther(s_);
    MasterDynoSpecs(s_, services_.dialogs, 1);
}

// Settles what happens to the changes when the screen closes. During a new test they go to the
// master specs or are dropped; otherwise they go to the test first, and the master is offered
// after a save that succeeded.
void frmIDyno::unloadStoreAndSave()
{
    const std::string S = s_.runs.NewCoastdown != 0 ? " (like the new Coastdown Readings)" : "";
    if (s_.ui.NewTestInProgress == 1) {
        if (services_.dialogs.message("Do you want to save these changes" + S +
                                          " as the Master Dyno Specs, the ones describing the Inertia Dyno you are "
                                          "currently using to record data?",
                                      MsgButtons::YesNo, MsgIcon::Exclamation, "Save Changes as the Master Dyno Specs ?",
                                      1) == MsgAnswer::Yes) {
            storeSection();
            saveMaster();
        } else {
            putBackBaseline();
        }
    } else {
        // What is in the way of saving the test was said before the
        // question (the leaving's own check), and the screen stayed open.
        const std::string& name = s_.test.CurrentTestName;
        bool keep = true;
        // New coastdown readings are saved to the test without this question, since keep starts
        // out true.
        if (s_.runs.NewCoastdown == 0)
            keep = services_.dialogs.message(
                       "The change you have made to the Dyno Specs could significantly change the record data and "
                       "calculated results for " +
                           name +
                           ".  Unless you are sure you are correcting a mistake, it is recommended you do NOT save "
                           "these changes." +
                           CR + CR + "Do you want to save these changes for test " + name + " ?",
                       MsgButtons::YesNo, MsgIcon::Exclamation, "Save Changes to Dyno Specs ?", 1) == MsgAnswer::Yes;
        if (!keep) {
            // The inputs may not have been stored, but the specs can have changed in other ways,
            // such as readings copied in by beforeHelp, so a No has to put the kept values back.
            putBackBaseline();
        } else {
            const bool saved = saveDynoSpecs();
            // A test whose spec file did not read whole is saved nowhere (the
            // store left it so), nor one whose save failed, and no master
            // specs are made from it.
            if (s_.test.TestLoaded == 1 && saved &&
                services_.dialogs.message("Do you want these current Dyno Specs to also be saved as the Master Dyno "
                                          "Specs, the ones describing the Dyno you are using ?",
                                          MsgButtons::YesNo, MsgIcon::Exclamation,
                                          "Save Changes as the Master Dyno Specs ?", 1) == MsgAnswer::Yes)
                saveMaster();
        }
    }
    // Cleared last, because the wording and the choice of questions above depend on it.
    s_.runs.NewCoastdown = 0;
    if (s_.ui.NewTestInProgress == 1 && windows_.showNewTestWindow)
        windows_.showNewTestWindow();
}

void frmIDyno::openMasterDynoSpecs()
{
    if (services_.dialogs.message("Do you want to fill in the Inertia Dyno Specs for the current test with your "
                                  "current Master Dyno Specs, the ones describing the dyno you are currently using?",
                                  MsgButtons::YesNo, MsgIcon::Exclamation, "Open Master Dyno Specs ?",
                                  1) != MsgAnswer::Yes)
        return;
    // The master goes into OtherSpecStrings. During a new test the inputs are filled straight from
    // there; for an existing test the next step copies it into the test's own section first.
    MasterDynoSpecs(s_, services_.dialogs, 2);
    const bool newTest = s_.ui.NewTestInProgress == 1;
    if (!newTest)
        DynoSectionFromOther(s_);
    // The inputs were filled when the screen opened, so without this loadDynoControls would return
    // at once and the screen would keep the old values.
    loadPending_ = true;
    loadDynoControls();
    // During a new test the master is what the screen works on: opening it
    // is where the screen starts from.
    if (newTest)
        keepAsBaseline();
    setDynoTypeFrames();
    refreshDynoSpecs();
}

void frmIDyno::saveAsMasterDynoSpecs()
{
    if (services_.dialogs.message("Do you want to save these current specs as the Master Dyno Specs, the ones "
                                  "describing the InertiaDyno you are currently using?",
                                  MsgButtons::YesNo, MsgIcon::Exclamation, "Save Changes as the Master Dyno ?",
                                  1) != MsgAnswer::Yes)
        return;
    if (s_.ui.NewTestInProgress == 1) {
        // The values on the screen become the master.
        storeSection();
        saveMaster();
    } else {
        // The master is written even when the save of the test fails, which works because
        // saveDynoSpecs stores the screen before it tries to save.
        const bool saved = saveDynoSpecs();
        saveMaster();
        // The test's changes that were not saved stay changes of the
        // screen's: leaving puts the test back as it was.
        if (!saved)
            return;
    }
    // Makes the state just saved the one that putBackBaseline returns to.
    keepAsBaseline();
}

void frmIDyno::showRpmNotice()
{
    // Without a diameter in the table there is no RPM limit to explain; the button is disabled in
    // that case as well.
    if (!table_.hasDiameter)
        return;
    RpmNoticeFigures f{table_.maxDiameter, table_.recommendedRpm, table_.rollerDiameter, chassis(),
                       s_.prefs.Pref[kPrefMetric] == 1};
    // An empty path means there is no notice to open.
    const std::string path = WriteRpmNotice(s_, services_.dialogs, f);
    if (path.empty())
        return;
    if (windows_.showTextDocument)
        windows_.showTextDocument(path, "FlywheelWarning.txt");
    else
        services_.processes.openDocument(path);
}

void frmIDyno::showKestrodyneLosses()
{
    label3_[20]->setText(label3_[0]->text());
    // The refresh works out the loss labels that the message reads below, so it has to come before
    // the text is put together.
    refreshDynoSpecs();
    std::string text = "Aerodynamic and bearing losses for Kestrodyne sn " + s_.edition.CertifiedDynoSpecs[24] + CR + CR;
    for (int k = 0; k < 3; ++k)
        text += inputValue(kDynoCoastdownItem + 2 * k) + " RPM    at " + inputValue(kDynoCoastdownItem + 2 * k + 1) +
                " sec = " + toProgramText(lossLabel_[k]->text()) + " HP loss" + CR;
    services_.dialogs.message(text);
}

bool frmIDyno::printDynoSpecs()
{
    const auto comment = askPrintComment("Report Comment");
    // An empty comment still prints; just a question left without an answer ends here, before
    // anything on the screen has changed.
    if (!comment)
        return false;
    // Qt keeps override cursors on a stack, so this one needs its restore at the end. There is no
    // return between the two, and one added there would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const HelpAreaKept kept = showPrintCaption("Comments", DynoPrintNotes(s_.test.CurrentTestName, printedStamp()));
    label6_->setText(fromProgramText("Report Comment: " + *comment));
    label6_->show();
    // Room for the comment below the help area.
    const QSize size = this->size();
    resize(size.width(), size.height() + kPrintExtraHeight);
    // The window itself is what gets printed, so the notes, the comment and the extra height have
    // to be in place by now. They are taken away again whether or not a page came out.
    const bool printed = printWindow("The dyno specs");
    resize(size);
    restoreHelpArea(kept);
    label6_->hide();
    QApplication::restoreOverrideCursor();
    return printed;
}

} // namespace zl
