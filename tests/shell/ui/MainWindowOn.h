// The main window started on a generated test, as the program starts on the
// test the History Log names last, and the report it is asked for.
#pragma once

#include <memory>

#include <QApplication>

#include "../MainScreenFixture.h"
#include "core/ConfigFile.h"
#include "shell/ui/frmMain.h"

namespace zl::test {

// The main window started as the program starts (its start message
// already seen), shown.
inline std::unique_ptr<frmMain> StartedMainWindow(ProgramState& s, Services& services)
{
    s.startup.StartMessageShown = 1;
    auto w = std::make_unique<frmMain>(s, services);
    w->setEndProgram([] {});
    w->enableAfterSplash();
    w->runActivateMain();
    w->resize(1024, 700);
    w->show();
    QApplication::processEvents();
    return w;
}

inline std::unique_ptr<frmMain> MainWindowOn(GeneratedDynoTest& t)
{
    t.s.history.HistFile[0] = t.cfg;
    EXPECT_TRUE(SaveLoadConfig(t.s, t.fake.dialogs, 1));
    return StartedMainWindow(t.s, t.fake.services);
}

// A report of corrected torque and power every 250 RPM up to 9000.
inline void PickTorqueAndPowerReport(ProgramState& s)
{
    s.output.ReportDataTypeCode[2] = 16;
    s.output.ReportDataTypeName[2] = "Corr Tq";
    s.output.ReportDataTypeCode[3] = 17;
    s.output.ReportDataTypeName[3] = "Corr HP";
    s.config.ReportChannelFlags[2] = s.config.ReportChannelFlags[3] = 1;
    s.config.ReportSpecs = {"0", "0", "2", "0", "0", "9000", "250", "0", "1", "", ""};
}

} // namespace zl::test
