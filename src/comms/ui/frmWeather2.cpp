/*
 * Shows the weather station's readings, and the correction figures worked out from them, in a
 * window that refreshes itself until it is closed. Showing the window queues one long operation,
 * which looks for the station once and then loops: read, display, correct, wait. The loop and the
 * close path talk through WeatherLoopState in the program state: 2 asks for a start, 0 means
 * running and 1 tells the loop to end. Closing therefore only raises the flag, restores what was
 * borrowed and hides the window; the object is deleted later, through the step gate.
 */
#include "comms/ui/frmWeather2.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "calc/WeatherCorrection.h"
#include "comms/WeatherLink.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/WeatherCal.h"
#include "platform/PaletteColor.h"
#include "core/Cp1252.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {

constexpr const char* kWeatherCaption = "Current Weather Readings";
constexpr double kWeatherPassWait = 0.5;
const char* const kWeatherTopCaptions[5] = {"Air Temp.", "Relative Humidity", "Dew Point", "True Barometer",
                                            "* Corr. Barometer"};
const char* const kWeatherLowCaptions[3] = {"Corr. Factor", "Density Altitude", "Dry Density Altitude"};

// Texts here are single-byte Windows-1252, such as "\xb0" for the degree sign, so they must pass
// through this conversion before a label or caption gets them.
QString weatherWindowText(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }

std::string weatherSlot(const ProgramState& s, int section, int n)
{
    return s.specs.SpecStrings[s.layout.slot(section, n)];
}

} // namespace

frmWeather2::frmWeather2(ProgramState& s, Services& services, QWidget* parent)
    : QWidget(parent), s_(s), stepOwner_(s.steps, this), services_(services)
{
    setObjectName("frmWeather2");
    setWindowFlag(Qt::Window, true);
    setWindowTitle(kWeatherCaption);
    // Without a serial port factory comm1_ stays null, which is why each close of the port tests
    // it first.
    if (services_.serialPorts) comm1_ = services_.serialPorts->create();
    // Taken before any reading can change it, because unload() writes this value back whatever
    // happened in between.
    loggerSubModel_ = s_.dat.LoggerSubModel;

    auto* grid = new QGridLayout(this);
    command1_ = new QPushButton("Close", this);
    command1_->setObjectName("Command1");
    grid->addWidget(command1_, 0, 0, 2, 1, Qt::AlignVCenter);
    auto makeLabel = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    // Entries 0 to 4 are the top row. Entry 5 is the status line and 6 to 8 are the lower row, so
    // an index means the same place in captions_ and values_.
    for (int i = 0; i < 5; ++i) {
        captions_[static_cast<size_t>(i)] = makeLabel(kWeatherTopCaptions[i], "Label2");
        values_[static_cast<size_t>(i)] = makeLabel({}, "Label1");
        QFont f = values_[static_cast<size_t>(i)]->font();
        f.setBold(true);
        values_[static_cast<size_t>(i)]->setFont(f);
        grid->addWidget(captions_[static_cast<size_t>(i)], 0, 1 + i);
        grid->addWidget(values_[static_cast<size_t>(i)], 1, 1 + i);
    }
    captions_[5] = makeLabel({}, "Label2_5");
    captions_[5]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    captions_[5]->setWordWrap(true);
    grid->addWidget(captions_[5], 2, 1, 1, 5);
    // Never shown, but it must exist: showValuesOld() goes through values_ and uses each pointer
    // without a test.
    values_[5] = makeLabel({}, "Label1_5");
    values_[5]->hide();
    // The first two figures span two columns and the last one, so starts 1, 3 and 5 fill columns 1
    // to 5 exactly. They stay hidden until a pass has calculated them.
    const int lowColumns[3] = {1, 3, 5};
    for (int k = 0; k < 3; ++k) {
        const size_t i = static_cast<size_t>(6 + k);
        captions_[i] = makeLabel(kWeatherLowCaptions[k], "Label2");
        values_[i] = makeLabel({}, "Label1");
        grid->addWidget(captions_[i], 3, lowColumns[k], 1, k == 2 ? 1 : 2);
        grid->addWidget(values_[i], 4, lowColumns[k], 1, k == 2 ? 1 : 2);
        captions_[i]->hide();
        values_[i]->hide();
    }
    label3_ = new QLabel("Vantorell Nimbulus Weather Station not yet calibrated.", this);
    label3_->setObjectName("Label3");
    grid->addWidget(label3_, 5, 0, 1, 6);
    label3_->hide();
    for (int c = 1; c <= 5; ++c) grid->setColumnMinimumWidth(c, 72);
    connect(command1_, &QPushButton::clicked, this, [this] { closeClick(); });
}

frmWeather2::~frmWeather2()
{
    // Covers a window destroyed without having been closed first, for example together with its
    // parent.
    if (comm1_) comm1_->setPortOpen(false);
}

void frmWeather2::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The activation runs once the window is on the screen, as the window's
    // long operation: each reading of the station is a step, and the
    // window waits between them with the event loop running.
    QTimer::singleShot(0, this, [this] { s_.steps.drive("Weather Readings", this, [this] { activate(); }); });
}

void frmWeather2::showTaller(bool uncalibrated)
{
    label3_->setVisible(uncalibrated);
    adjustSize();
}

// Runs the whole life of the readings in one call: takes up the start request, searches for the
// station, then repeats passes until the state becomes 1 or a reading fails. It returns only when
// the loop is over, so running_ marks that time.
void frmWeather2::activate()
{
    setWindowTitle(kWeatherCaption);
    auto& w = s_.weather;
    // A later activation (or one while the loop runs) starts nothing.
    if (w.WeatherLoopState != 2 || running_ || unloaded_) return;
    running_ = true;
    w.WeatherLoopState = 0;
    // Read once, so an elevation changed while the window is open has no effect on its readings or
    // on the note below.
    const double elevation = Val(weatherSlot(s_, kSpecConditions, 4));
    captions_[5]->setText("Looking for Weather Station.");
    const int choice = WholeNumber(weatherSlot(s_, kSpecLogger, 1), 0);
    // The kind stays 0 unless the logger setting is 2. With setting 2, the USB preference at 1
    // gives kind 2 and any other value gives kind 1; only then is the calibration loaded.
    w.WeatherKind = 0;
    if (choice == 2) {
        w.WeatherKind = s_.prefs.Pref[kPrefUsbWeatherStation] == 1 ? 2 : 1;
        LoadWeatherCal(s_, services_.dialogs);
        if (w.WeatherCalMissing == 1) showTaller(true);
    }
    EnsureCpuSpeedCount(s_.edition, services_.clock);

    WeatherLinkPorts ports;
    ports.comm1 = comm1_.get();
    ports.setCaption = [this](const std::string& c) { setWindowTitle(weatherWindowText(c)); };
    WeatherStationReading r;
    // The step lasts only as long as this call, so the waits of the loop lie outside it and other
    // steps can run there. Each call refills the same r.
    const auto read = [&](int mode) {
        StepGate::Step step(s_.steps, "weather station reading", this);
        ReadWeatherStation(s_, services_, ports, mode, r, elevation);
    };
    // Mode 0 comes once, before the loop's mode 1 readings; if it fails there is nothing to show
    // and the window closes at once.
    read(0);
    if (r.failed == 1) {
        running_ = false;
        closeClick();
        return;
    }
    elevationNote_ = "* Corr. Baro. for " + weatherSlot(s_, kSpecConditions, 4) + " feet elevation.";
    showValuesOld(r.damaged == 1);
    bool failed = false;
    do {
        read(1);
        // Closed meanwhile: the read ended unfinished, and its values are
        // none to show.
        if (w.WeatherLoopState == 1) break;
        if (r.failed == 1) failed = true;   // the pass still completes
        if (r.damaged == 1) {
            // Nothing new came: the values stay, marked old, and the next
            // pass tries again.
            showValuesOld(true);
            ++passes_;
            // The condition lets a close cut the wait short. The continue then goes to the loop's
            // test, which sees state 1 and ends.
            services_.clock.Delay(kWeatherPassWait, [&w] { return w.WeatherLoopState == 1; });
            continue;
        }
        showValuesOld(false);
        for (int i = 0; i < 5; ++i) values_[static_cast<size_t>(i)]->clear();
        services_.clock.Delay(0.02);   // the empty fields are seen
        if (unloaded_ && !running_) break;
        values_[0]->setText(weatherWindowText(Format(r.temperature, ".0") + "\xb0"));
        values_[3]->setText(weatherWindowText(Format(r.barometer, ".00") + " in."));
        values_[1]->setText(weatherWindowText(Format(r.humidity, "0") + "%"));
        values_[2]->setText(weatherWindowText(Format(r.dewPoint, "0.0") + "\xb0"));
        values_[4]->setText(weatherWindowText(Format(r.correctedBarometer, ".00") + " in."));
        // Uses the figures of this same pass. The altitudes shown below are taken from s_.calc
        // after this call, so the order matters.
        const WeatherResult c = RunWeatherCorrection(
            s_, services_.dialogs, WeatherInputFromStation(s_, r.barometer, r.temperature, r.dewPoint));
        showTaller(w.WeatherCalMissing == 1);
        // The reciprocal of the calculated factor is shown: a factor of 0.980 appears as 1.020.
        values_[6]->setText(weatherWindowText(Format(1 / c.factor, "##.000")));
        values_[7]->setText(weatherWindowText(Format(s_.calc.DensityAltitude, "#####0")));
        values_[8]->setText(weatherWindowText(Format(s_.calc.DryDensityAltitude, "#####0")));
        for (size_t i = 6; i <= 8; ++i) {
            values_[i]->show();
            captions_[i]->show();
        }
        // From now on a damaged reading leaves real figures on the screen, and the status line
        // then adds that they are old.
        valuesShown_ = true;
        ++passes_;
        if (failed) break;
        services_.clock.Delay(kWeatherPassWait, [&w] { return w.WeatherLoopState == 1; });
    } while (w.WeatherLoopState != 1);
    running_ = false;
    // A failed reading closes the window only after its pass was displayed. If the user closed it
    // meanwhile, unload() has already run and nothing is left to do.
    if (failed && !unloaded_) closeClick();
}

// Sets the status line and the colour of the values together. Before the first complete pass a
// damaged reading gives only the damage text, since no values are there to be called old.
void frmWeather2::showValuesOld(bool old)
{
    std::string status = elevationNote_;
    if (old) status = std::string(kWeatherDataDamaged) + (valuesShown_ ? "  The values shown are old." : "");
    captions_[5]->setText(weatherWindowText(status));
    for (QLabel* v : values_) {
        QPalette p = v->palette();
        // The normal colour comes from the window's palette, not the label's own, which still
        // holds the old-value colour after a damaged pass.
        p.setColor(QPalette::WindowText, old ? PaletteColor(8) : palette().color(QPalette::WindowText));
        v->setPalette(p);
    }
    adjustSize();
}

void frmWeather2::closeClick()
{
    if (comm1_) comm1_->setPortOpen(false);
    // The loop looks at this after each reading and during its waits, so it ends by itself;
    // nothing here waits for it.
    s_.weather.WeatherLoopState = 1;
    unload();
}

void frmWeather2::unload()
{
    if (unloaded_) return;
    // Set before the message below, so a second close arriving while that is up returns at once
    // and the message, the signal and the deletion happen once.
    unloaded_ = true;
    const int choice = WholeNumber(weatherSlot(s_, kSpecLogger, 1), 0);
    // The reminder appears only if the window was opened from the readings and both port settings
    // have the same number. They are compared as numbers, so "3" and "3.0" count as one port.
    if ((choice == 1 || choice == 2) &&
        Val(weatherSlot(s_, kSpecLogger, 2)) == Val(weatherSlot(s_, kSpecLogger, 3)) &&
        s_.weather.WeatherFromReadings == 1)
        services_.dialogs.message("Since the Zephlog and Weather Station are using the same Com Port, switch  back "
                                  "to the Zephlog now, if necessary.");
    s_.weather.WeatherLoopState = 1;
    if (comm1_) comm1_->setPortOpen(false);
    // The station's search took the sub-model for its own reading (the USB
    // weather box reads as the small USB box): the logger's comes back.
    s_.dat.LoggerSubModel = loggerSubModel_;
    hide();
    emit windowClosed();
    // The readings' loop finishes its pass first; the window goes once it
    // has returned.
    s_.steps.release("close Weather Readings", this, [this] { deleteLater(); });
}

void frmWeather2::closeEvent(QCloseEvent* e)
{
    // Qt's own close is refused because unload() does the hiding, and the object must outlive the
    // loop that may still be running on it.
    e->ignore();
    closeClick();
}

frmWeather2* ShowWeatherReadings(ProgramState& s, Services& services, QWidget* parent)
{
    // Must be set before the window is shown, as activate() starts only from state 2. The window
    // deletes itself after closing, so a caller must drop the returned pointer when windowClosed
    // is emitted.
    s.weather.WeatherLoopState = 2;
    auto* w = new frmWeather2(s, services, parent);
    ShowOpened(*w);
    return w;
}

} // namespace zl
