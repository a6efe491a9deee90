// "Current Weather Readings": the weather station's readings, live, about
// twice a second: air temperature, humidity, dew point, the true and the
// corrected barometer, the correction factor and the density altitudes.
// The window owns the station's port while it is open; its loop runs from
// its activation until Close (or the Current Readings window) asks it to
// stop.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <QWidget>

#include "core/StepGate.h"

class QLabel;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;
class SerialPort;

class frmWeather2 : public QWidget {
    Q_OBJECT
public:
    frmWeather2(ProgramState& s, Services& services, QWidget* parent = nullptr);
    ~frmWeather2() override;

    QPushButton* Command1() const { return command1_; }
    QLabel* Label1(int i) const { return values_[static_cast<size_t>(i)]; }
    QLabel* Label2(int i) const { return captions_[static_cast<size_t>(i)]; }
    QLabel* Label3() const { return label3_; }
    bool loopRunning() const { return running_; }
    // Passes of the reading loop so far (for the window's users and tests).
    int passes() const { return passes_; }

    // The activation: starts the search and the loop when a start was
    // requested (WeatherLoopState 2); returns when the loop ends.
    void activate();
    // Close: stops the loop and unloads the window.
    void closeClick();

signals:
    void windowClosed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void unload();
    void showTaller(bool uncalibrated);
    // The values as read (the status line's elevation note), or as old
    // ones after damaged packets (the status line says so).
    void showValuesOld(bool old);

    ProgramState& s_;
    StepGate::Owner stepOwner_;   // its queued work goes with it
    Services& services_;
    std::unique_ptr<SerialPort> comm1_;
    QPushButton* command1_ = nullptr;
    std::array<QLabel*, 9> captions_{};
    std::array<QLabel*, 9> values_{};
    QLabel* label3_ = nullptr;
    bool running_ = false;
    bool unloaded_ = false;
    bool valuesShown_ = false;
    int loggerSubModel_ = 0;   // the logger's LoggerSubModel when the window opened
    std::string elevationNote_;
    int passes_ = 0;
};

// Opens the window (or brings it up) with a start requested, not modal:
// the Current Readings window's "Weather" and the new-test window's
// "Weather    " open it this way.
frmWeather2* ShowWeatherReadings(ProgramState& s, Services& services, QWidget* parent);

} // namespace zl
