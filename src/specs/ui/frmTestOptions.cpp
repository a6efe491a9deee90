/*
 * Builds the test conditions screen and carries its edits into the test. The constructor lays out
 * the items and settles from the dyno specs which frames show; afterFill then brings the captions,
 * density altitudes and RPM limits in line with the values. weatherKind_ holds the kind the
 * weather texts are written in, so that a change of kind can convert them from it. On leaving,
 * unloadStoreAndSave notes the old values, stores the inputs, asks about changes that divide the
 * recording into other runs, and saves the test or puts it back. loading_ marks changes made by
 * the program rather than the user.
 */
#include "specs/ui/frmTestOptions.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "calc/RunFinder.h"
#include "calc/WeatherCorrection.h"
#include "core/ConditionsQuantity.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "platform/ShownText.h"
#include "specs/ChoiceLists.h"
#include "specs/VehicleDescriptions.h"
#include "specs/WeatherInputKinds.h"

namespace zl {

namespace {

// Tire, gear and final drive follow the name without a gap: grid rows, captions and recalled
// values are reached by offset from these numbers. Final drive, 17, lands in row 17 - 14 = 3.
constexpr int kVehicleNameItem = 14;
constexpr int kTireItem = 15;
constexpr int kGearItem = 16;
constexpr int kFinalDriveItem = 17;
// The two RPM limits must follow directly, top before bottom: the frame's rows and the old values
// kept in unloadStoreAndSave are found by counting up from this item.
constexpr int kPullTypeItem = 18;
constexpr int kTopRpmItem = 19;
constexpr int kBottomRpmItem = 20;
constexpr int kTestNoteItem = 11;
constexpr int kWholeRecordingPull = 2;
constexpr int kRunTypeCustom = 4;
constexpr int kFirstUsedRunType = 3;       // types below show as "Type Not Used"
constexpr int kCalcDewPoint = 50;
constexpr int kCalcHumidity = 51;
constexpr int kCalcTireRadius = 23;
constexpr int kCalcGear = 30;
constexpr int kOptionsCalcFinalDrive = 14;
constexpr int kCalcOpenVehicle = 27;
constexpr int kCalcMeasure = 28;
constexpr int kTipSpecScreens = 0;
constexpr int kOptionsTipGeneral = 3;
// The constructor fills the name list under this key and store remembers new names under it; the
// two must agree or a stored name would not be offered next time.
const char* const kVehicleList = "VehDesc";
const std::string kOptionsCr = "\r";

} // namespace

frmTestOptions::frmTestOptions(ProgramState& s, Services& services, SpecWindows windows, QWidget* parent)
    : SpecScreen(s, services, std::move(windows), kSpecConditions, kConditionsLastScreenItem, parent)
{
    setObjectName("frmTestOptions");
    setWindowTitle("Test Conditions/Options");
    auto* central = new QWidget;
    auto* top = new QGridLayout(central);
    setCentralWidget(central);

    auto* weather = new QGroupBox("Weather");
    auto* wg = new QGridLayout(weather);
    addCaption(0, wg, 0, 0);
    addChoice(0, wg, 0, 1);
    for (int item = 1; item <= 4; ++item) {
        addCaption(item, wg, item, 0);
        addText(item, wg, item, 1);
    }
    // The weather kind is read at the click, not when the button is built, so the calculator
    // follows the latest choice: kind 3 opens mode 50, kind 2 opens mode 51.
    connect(addCalcButton(kHumidityItem, kCalcHumidity, wg, kHumidityItem, 2), &QPushButton::clicked, this, [this] {
        const int kind = choiceIndex(0);
        openCalculator(kind == 1 || kind == 3 || kind == 5 ? kCalcDewPoint : kCalcHumidity);
    });
    for (int k = 0; k < 2; ++k) {
        const int item = kDensityAltitudeItem + k;
        addCaption(item, wg, item, 0);
        valueLabel_[k] = new QLabel;
        valueLabel_[k]->setObjectName(QString("ValueLabel_%1").arg(item));
        valueLabel_[k]->setFrameShape(QFrame::Panel);
        valueLabel_[k]->setFrameShadow(QFrame::Sunken);
        // A QLabel has no clicked signal. Its events reach the screen through the filter below,
        // and this property tells which item the label stands for.
        valueLabel_[k]->setProperty("zlItem", item);
        valueLabel_[k]->installEventFilter(this);
        // As tall as the typed inputs above it, whatever room the frame has.
        valueLabel_[k]->setFixedHeight(specData(kHumidityItem)->sizeHint().height());
        wg->addWidget(valueLabel_[k], item, 1);
    }
    wg->setRowStretch(kDryDensityAltitudeItem + 1, 1);
    top->addWidget(weather, 0, 0);

    auto* test = new QGroupBox("Test");
    auto* tg = new QGridLayout(test);
    int row = 0;
    for (int item = 7; item <= 13; ++item, ++row) {
        addCaption(item, tg, row, 0);
        if (inputKind(item) == SpecChoice)
            addChoice(item, tg, row, 1);
        else
            addText(item, tg, row, 1, item == kTestNoteItem ? 20 : 30);
    }
    // The rows at their own height, one under the other, as in the Weather
    // frame beside it: the room the frame has over stays below them.
    tg->setRowStretch(row, 1);
    top->addWidget(test, 0, 1);

    vehicleFrame_ = new QGroupBox("Test Vehicle Summary");
    vehicleFrame_->setObjectName("VehicleFrame");
    auto* vg = new QGridLayout(vehicleFrame_);
    addCaption(kVehicleNameItem, vg, 0, 0);
    QComboBox* names = addChoice(kVehicleNameItem, vg, 0, 1, true);
    // The activated signal comes from a pick by the user, also when the same name is picked again,
    // so the saved values can be recalled a second time over edited ones.
    connect(names, &QComboBox::activated, this, [this] {
        if (!loading_)
            saveVehicleDescription(1);
    });
    const int calcModes[3] = {kCalcTireRadius, kCalcGear, kOptionsCalcFinalDrive};
    for (int item = kTireItem; item <= kFinalDriveItem; ++item) {
        addCaption(item, vg, item - kVehicleNameItem, 0);
        addText(item, vg, item - kVehicleNameItem, 1);
        // Taken by place: tire 23, gear 30, final drive 14. The lambda copies the number because
        // this local is gone by the time the button is clicked.
        const int mode = calcModes[item - kTireItem];
        connect(addCalcButton(item, mode, vg, item - kVehicleNameItem, 2), &QPushButton::clicked, this,
                [this, mode] { openCalculator(mode); });
    }
    const char* captions[3] = {"Save", "Open", "Meas."};
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        command1_[i] = new QPushButton(captions[i]);
        command1_[i]->setObjectName(QString("Command1_%1").arg(i));
        buttons->addWidget(command1_[i]);
    }
    vg->addLayout(buttons, 4, 0, 1, 3);
    connect(command1_[0], &QPushButton::clicked, this, [this] { saveVehicleDescription(0); });
    connect(command1_[1], &QPushButton::clicked, this, [this] {
        storeEdits();
        openCalculator(kCalcOpenVehicle);
    });
    connect(command1_[2], &QPushButton::clicked, this, [this] { measureButton(); });
    command1_[1]->setEnabled(calculatorReady(kCalcOpenVehicle));
    command1_[2]->setEnabled(calculatorReady(kCalcMeasure));
    top->addWidget(vehicleFrame_, 1, 0);

    absorberFrame_ = new QGroupBox("Absorber Dyno Test Specs");
    absorberFrame_->setObjectName("AbsorberFrame");
    auto* ag = new QGridLayout(absorberFrame_);
    addCaption(kPullTypeItem, ag, 0, 0);
    addChoice(kPullTypeItem, ag, 0, 1);
    for (int item = kTopRpmItem; item <= kBottomRpmItem; ++item) {
        addCaption(item, ag, item - kPullTypeItem, 0);
        addText(item, ag, item - kPullTypeItem, 1);
    }
    top->addWidget(absorberFrame_, 1, 1);
    buildHelpArea(central, top, 2, 0, 1, 2);

    connect(addMenuItem(nullptr, "mnuBack", "Back"), &QAction::triggered, this, [this] { unloadScreen(); });
    finishMenus();
    connect(menuItem("mnuHelp"), &QAction::triggered, this, [this] { showHelpMenu(true); });

    // Load: the frames by dyno type and torque method, the lists, the values
    // kept for the unload questions.
    auto dyno = [&](int item) { return CInt(Val(s_.specs.SpecStrings[s_.layout.slot(kSpecDyno, item)])); };
    // Dyno types above kDynoLastEngineType count as chassis dynos, and they alone show the vehicle
    // frame. The type comes from the dyno section of the specs, not from an item of this screen.
    const bool chassis = dyno(kDynoTypeItem) > kDynoLastEngineType;
    const bool arm = dyno(kTorqueMethodItem) == kTorqueArm;
    vehicleFrame_->setVisible(chassis);
    absorberFrame_->setVisible(arm);
    // The inertia correction disappears in one case: a torque arm dyno whose absorber inertia
    // preference is not 1. An inertia dyno shows it whatever the preference says.
    const bool inertiaShown = !arm || s_.prefs.Pref[kPrefAbsorberInertia] == 1;
    specName(kInertiaCorrectionItem)->setVisible(inertiaShown);
    cmbSpecData(kInertiaCorrectionItem)->setVisible(inertiaShown);
    for (int item : {kWeatherInputItem, kRunTypeItem, kCorrectionStandardItem, kInertiaCorrectionItem, kPullTypeItem})
        fillChoice(item);
    // Offered just to a test that already holds a kind above 5, so it cannot be chosen for other
    // tests. It must come after the list is filled, since it takes the place behind the regular
    // entries.
    if (Val(spec(kWeatherInputItem)) > 5)
        cmbSpecData(kWeatherInputItem)->addItem("Recorded by Weather Station");
    {
        QComboBox* c = cmbSpecData(kVehicleNameItem);
        // Adding to an empty combo box can make its first entry current; loading_ marks that as no
        // choice of the user.
        loading_ = true;
        if (windows_.rememberedEntries)
            for (const auto& e : windows_.rememberedEntries(kVehicleList))
                c->addItem(ShownText(e));
        loading_ = false;
    }
    weatherKind_ = CInt(Val(spec(kWeatherInputItem)));
    resize(900, 640);
}

bool frmTestOptions::rangeChecked(int item) const
{
    // Elevation, the first density altitude and the test note are exempt; the base class decides
    // for the other items.
    return item != kElevationItem && item != kDensityAltitudeItem && item != kTestNoteItem &&
           SpecScreen::rangeChecked(item);
}

void frmTestOptions::afterFill()
{
    // Must be taken from the filled list before the user can change it: convertWeatherKind
    // converts the texts from this kind, and a stale one would convert them wrongly.
    weatherKind_ = choiceIndex(kWeatherInputItem);
    refresh();
    setWeatherCaptions();
}

void frmTestOptions::offerTips()
{
    if (!windows_.showInfoTip || s_.config.BeginnerLevel != 1)
        return;
    auto& flags = s_.config.InfoTipFlags;
    // InfoNoteId serves both ways: it holds the tip's number while the window is open and the
    // window's answer afterwards. ChildFormOpen is 1 just as long as the tip is up.
    auto show = [this](int tip) {
        s_.ui.InfoNoteId = tip;
        s_.ui.ChildFormOpen = 1;
        s_.ui.InfoNoteId = windows_.showInfoTip(tip);
        s_.ui.ChildFormOpen = 0;
    };
    // isVisible is true only when the window itself is on screen, so a call made earlier shows no
    // tip here.
    if (flags[kTipSpecScreens] == 0 && specName(kBarometerItem)->isVisible()) {
        s_.specScreens.LastBeginnerTipScreen = kSpecConditions;
        show(kTipSpecScreens);
    }
    if (s_.specScreens.LastIntroTipScreen != kSpecConditions && flags[kOptionsTipGeneral] == 0) {
        // Marked before the tip shows. Opening this screen again gives no second general tip until
        // another screen has put its own number here.
        s_.specScreens.LastIntroTipScreen = kSpecConditions;
        show(kOptionsTipGeneral);
    }
}

void frmTestOptions::refresh()
{
    auto dyno = [&](int item) { return CInt(Val(s_.specs.SpecStrings[s_.layout.slot(kSpecDyno, item)])); };
    const bool chassis = dyno(kDynoTypeItem) > kDynoLastEngineType;
    // A chassis dyno greys the correction but does not hide it; whether it is shown at all was
    // settled in the constructor.
    specName(kInertiaCorrectionItem)->setEnabled(!chassis);
    cmbSpecData(kInertiaCorrectionItem)->setEnabled(!chassis);
    const bool limits = choiceIndex(kPullTypeItem) != kWholeRecordingPull;
    for (int item : {kTopRpmItem, kBottomRpmItem}) {
        specName(item)->setVisible(limits);
        specData(item)->setVisible(limits);
    }
}

void frmTestOptions::setWeatherCaptions()
{
    const int kind = choiceIndex(kWeatherInputItem);
    WeatherCaptions c = WeatherCaptionsFor(kind, s_.prefs);
    for (int k = 0; k < 4; ++k) {
        const int item = kBarometerItem + k;
        specName(item)->setText(fromProgramText(c.caption[static_cast<size_t>(k)]));
        tags_[item] = c.help[static_cast<size_t>(k)];
        // An unset value means the kind has no say about this input, which then keeps the enabled
        // state it had.
        if (c.enabled[static_cast<size_t>(k)]) {
            specData(item)->setEnabled(*c.enabled[static_cast<size_t>(k)]);
            specName(item)->setEnabled(*c.enabled[static_cast<size_t>(k)]);
        }
    }
    clcBttn_[kHumidityItem]->setEnabled(c.humidityCalculatorEnabled && calculatorReady(kCalcHumidity));
    // Worked out from the texts in the boxes, not from the stored specs, so the figures follow
    // edits that are not stored yet.
    WeatherResult r = CalcWeatherCorrection(WeatherInputFromTexts(
        s_, kind, inputValue(kBarometerItem), inputValue(kAirTemperatureItem), inputValue(kHumidityItem),
        inputValue(kElevationItem)));
    // Kept as text because store writes these strings into the test. A path that changes a weather
    // input must therefore end in this method, or the test would be stored with old altitudes.
    densityAltitudes_ = {Format(r.densityAltitude, "######0"), Format(r.dryDensityAltitude, "######0")};
    for (int k = 0; k < 2; ++k)
        valueLabel_[k]->setText(fromProgramText(densityAltitudes_[static_cast<size_t>(k)]));
}

// The item is not looked at: whichever text was checked, the captions and altitudes are worked out
// afresh.
void frmTestOptions::afterRangeCheck(int, const std::string&) { setWeatherCaptions(); }

// Converts a copy of the four texts from weatherKind_ to newKind and writes the boxes after the
// barometer step has succeeded, so a cancelled question leaves them untouched.
void frmTestOptions::convertWeatherKind(int newKind)
{
    const bool metric = s_.prefs.Pref[kPrefMetric] == 1;
    WeatherTexts t{inputValue(kBarometerItem), inputValue(kAirTemperatureItem), inputValue(kHumidityItem),
                   inputValue(kElevationItem)};
    if (!ConvertWeatherBarometer(weatherKind_, newKind, t, metric, services_.dialogs)) {
        // The elevation question was cancelled: the kind goes back, nothing
        // else changes.
        loading_ = true;
        setChoiceIndex(kWeatherInputItem, weatherKind_);
        // Put back together with the list, so that the screen's record of the last choice agrees
        // with the entry shown.
        comboSavedIndex_ = weatherKind_;
        loading_ = false;
        return;
    }
    // ToHumidity means the text held a dew point until now, ToDewPoint the reverse. Both need the
    // air temperature, which is read here but not converted, and so is not written back below.
    switch (HumidityConversion(weatherKind_, newKind)) {
    case HumidityChange::ToHumidity:
        t.humidity = Format(HumidityFromDewPoint(Val(t.temperature), Val(t.humidity), metric), "###.0");
        break;
    case HumidityChange::ToDewPoint:
        t.humidity = Format(DewPointFromHumidity(Val(t.temperature), Val(t.humidity), metric), "###.0");
        break;
    case HumidityChange::None:
        break;
    }
    specData(kBarometerItem)->setText(fromProgramText(t.barometer));
    specData(kHumidityItem)->setText(fromProgramText(t.humidity));
    specData(kElevationItem)->setText(fromProgramText(t.elevation));
    // Moves on after the texts are converted, since the next change starts from it. The captions
    // come last because they are worked out from the new texts.
    weatherKind_ = newKind;
    setWeatherCaptions();
}

void frmTestOptions::choiceEdited(int item)
{
    if (item == kInertiaCorrectionItem) {
        // Marks both messages as not yet shown, so that the new correction setting starts with a
        // clean slate.
        s_.output.TorqueMsgShown = 0;
        s_.output.InertiaMsgShown = 0;
    }
    if (item == kInertiaCorrectionItem || item == kPullTypeItem)
        refresh();
    if (item == kWeatherInputItem)
        convertWeatherKind(choiceIndex(kWeatherInputItem));
}

std::array<std::string, 4> frmTestOptions::vehicleCaptions() const
{
    std::array<std::string, 4> c;
    for (int k = 0; k < 4; ++k)
        c[static_cast<size_t>(k)] = toProgramText(specName(kVehicleNameItem + k)->text());
    return c;
}

void frmTestOptions::saveVehicleDescription(int mode)
{
    auto caps = vehicleCaptions();
    if (mode == 0) {
        VehicleDescription d{inputValue(kVehicleNameItem),
                             {inputValue(kTireItem), inputValue(kGearItem), inputValue(kFinalDriveItem)}};
        SaveVehicleDescription(s_, services_.dialogs, d, caps);
        return;
    }
    auto values = RecallVehicleDescription(s_, services_.dialogs, inputValue(kVehicleNameItem),
                                           {caps[1], caps[2], caps[3]});
    // No result, for instance after a refusal, leaves the three boxes as typed.
    if (values)
        for (int k = 0; k < 3; ++k)
            specData(kTireItem + k)->setText(fromProgramText((*values)[static_cast<size_t>(k)]));
}

void frmTestOptions::measureButton()
{
    storeEdits();
    // Counted in the stored specs, hence the store just before. With tire 13.5 and gear and final
    // drive 0 the count is 2 and the message appears; with a gear of 1.5 entered it is 1 and the
    // calculator opens.
    int zeros = 0;
    for (int item = kTireItem; item <= kFinalDriveItem; ++item)
        zeros += Val(spec(item)) == 0 ? 1 : 0;
    if (zeros >= 2) {
        services_.dialogs.message("Measuring the Tire Radius or Gear Ratio from RPMs is not possible unless at least "
                                  "2 of these specs are already entered." +
                                  kOptionsCr + kOptionsCr +
                                  "Even if you are just going to come up with a ratio between engine and dyno RPM, "
                                  "guess at 2 of these inputs before clicking on 'Meas'.");
        return;
    }
    openCalculator(kCalcMeasure);
}

void frmTestOptions::openCalculator(int mode)
{
    if (!calculatorReady(mode))
        return;
    // Nothing in this method clears the flag, so it is set after the check that the calculator can
    // open. The edits are stored first for the calculator to work from.
    s_.ui.ChildFormOpen = 1;
    storeEdits();
    s_.ui.CalcSubMode = 0;
    s_.ui.CalcMode = mode;
    windows_.showCalculator(mode);
}

void frmTestOptions::helpRecordsRead(std::vector<HelpRecord>& records)
{
    // The type the test was recorded as names what its general items hold.
    UseRunTypeRecords(records, CInt(Val(spec(kRunTypeItem))));
}

void frmTestOptions::store()
{
    // A type of run the list shows as "Type Not Used" becomes Custom when it
    // is chosen here; the type a test was recorded with stays.
    const int runType = choiceIndex(kRunTypeItem);
    // Catches types 0 to 2 and also -1, a list with no choice. In a test recorded as type 1,
    // choosing 2 stores 4, while leaving 1 stores 1.
    if (runType < kFirstUsedRunType && runType != CInt(Val(baselineSpec(kRunTypeItem)))) {
        loading_ = true;
        setChoiceIndex(kRunTypeItem, kRunTypeCustom);
        loading_ = false;
    }
    for (int item = 0; item <= kConditionsLastScreenItem; ++item) {
        if (item == kDensityAltitudeItem || item == kDryDensityAltitudeItem) {
            // The two altitudes have no input to store from; the text last worked out by
            // setWeatherCaptions goes in instead.
            spec(item) = densityAltitudes_[static_cast<size_t>(item - kDensityAltitudeItem)];
            continue;
        }
        storeItem(item);
        // Comes after storeItem because it reads the stored name; a blank name is not remembered.
        if (item == kVehicleNameItem && windows_.rememberEntry && !Trim(spec(item)).empty())
            windows_.rememberEntry(kVehicleList, spec(item));
    }
}

bool frmTestOptions::redetermineRuns()
{
    // The runs are found again in the test as saved: not after a save that
    // did not happen.
    if (!saveTestUnderItsName())
        return false;
    s_.test.TestChanged = 0;
    s_.comms.BeaconCount = 0;
    if (windows_.findRunsAndLaps)
        windows_.findRunsAndLaps();
    else
        FindRunsAndLaps(s_, services_.dialogs);
    return true;
}

void frmTestOptions::unloadStoreAndSave()
{
    // What the questions compare with: the test as the screen found it or
    // last saved it.
    const std::string runTypeWas = baselineSpec(kRunTypeItem);
    std::array<std::string, 3> absorberWas;
    for (int k = 0; k < 3; ++k)
        absorberWas[static_cast<size_t>(k)] = baselineSpec(kPullTypeItem + k);
    // Whether anything beyond the inputs changed, before the store writes
    // the inputs into the test.
    const bool testWasEdited = testEdited();
    store();
    // A new test skips both questions and the save, and goes on to the new test window.
    const bool newTest = s_.ui.NewTestInProgress == 1;
    // A save that failed on the way was said: it is not tried again.
    bool saveFailed = false;
    if (!newTest && CInt(Val(spec(kRunTypeItem))) != CInt(Val(runTypeWas))) {
        ComboList list{};
        // If the load leaves this at -1, every type is out of range and the run type becomes
        // Custom. Otherwise count is the highest valid type: a count of 4 accepts 0 to 4.
        int count = -1;
        LoadComboList(s_, services_.dialogs, list, kSpecConditions, kRunTypeItem, count);
        const int oldType = CInt(Val(runTypeWas)), newType = CInt(Val(spec(kRunTypeItem)));
        if (oldType < 0 || newType < 0 || oldType > count || newType > count) {
            services_.dialogs.message(
                "The CRITICAL 'Type of Run' spec was not set correctly, and will therefore be set to 'Custom'.");
            spec(kRunTypeItem) = "4";
            saveFailed = !redetermineRuns();
        } else {
            const std::string text =
                "You have changed the 'Type of Data' from:" + kOptionsCr + kOptionsCr + "    " + list[static_cast<size_t>(oldType)] +
                kOptionsCr + kOptionsCr + "To:" + kOptionsCr + kOptionsCr + "    " + list[static_cast<size_t>(newType)] + kOptionsCr + kOptionsCr +
                "If you keep this change, the program will redetermine how the data is divided up into Runs, "
                "changing how the data is analyzed." +
                kOptionsCr + kOptionsCr + "Are you sure you want to make this change?";
            if (services_.dialogs.message(text, MsgButtons::YesNo, MsgIcon::None, "Keep This Change ?") ==
                MsgAnswer::Yes) {
                saveFailed = !redetermineRuns();
            } else {
                // The old text goes back as it was, and the list is filled from it again so that
                // the screen does not go on showing the declined type.
                spec(kRunTypeItem) = runTypeWas;
                loading_ = true;
                fillItem(kRunTypeItem);
                loading_ = false;
            }
        }
    }
    // isVisibleTo asks whether the frame itself was hidden, whatever the state of the window. The
    // comparison is by number, so 6500 rewritten as 6500.0 raises no question.
    if (absorberFrame_->isVisibleTo(this) && !newTest &&
        (CInt(Val(spec(kPullTypeItem))) != CInt(Val(absorberWas[0])) ||
         Val(spec(kTopRpmItem)) != Val(absorberWas[1]) || Val(spec(kBottomRpmItem)) != Val(absorberWas[2]))) {
        const std::string text =
            "You have changed at least one of the 'Absorber Dyno Test Specs' in this screen which can have a "
            "significant effect on the Dyno Run Results." +
            kOptionsCr + kOptionsCr +
            "If you keep this change, the program will redetermine how the data is divided up into Runs, changing "
            "how the data is analyzed." +
            kOptionsCr + kOptionsCr + "Are you sure you want to make this change?";
        if (services_.dialogs.message(text, MsgButtons::YesNo, MsgIcon::None, "Keep This Change ?") ==
            MsgAnswer::Yes) {
            // The order of the two operands matters: after a failed save for the run type, the
            // save and the search are not tried again.
            saveFailed = saveFailed || !redetermineRuns();
        } else {
            spec(kPullTypeItem) = absorberWas[0];
            // Str puts a space before a positive number and Trim takes it off, so the limit goes
            // back as a bare number such as 6500.
            spec(kTopRpmItem) = Trim(Str(Val(absorberWas[1])));
            spec(kBottomRpmItem) = Trim(Str(Val(absorberWas[2])));
            loading_ = true;
            for (int item = kPullTypeItem; item <= kBottomRpmItem; ++item)
                fillItem(item);
            loading_ = false;
        }
    }
    if (newTest) {
        if (windows_.showNewTestWindow)
            windows_.showNewTestWindow();
    } else if (!testWasEdited && !inputsEdited()) {
        // Every change was declined: the test stays as it was.
        putBackBaseline();
    } else if (!saveFailed) {
        saveTestUnderItsName();
    }
}

} // namespace zl
