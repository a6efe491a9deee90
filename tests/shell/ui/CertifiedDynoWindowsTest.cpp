// A certified dyno (its certificate file read as the program starts) and a
// test whose flywheel lies outside the certificate: the start's summary, the
// troubleshoot graph and the report compute within the certificate's limits
// and explain them once; none of them writes a byte of the test, and the
// test is not marked as changed.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include "MainWindowOn.h"
#include "core/AtomicFile.h"
#include "graphs/ui/frmDispGrid.h"
#include "graphs/ui/frmGraphx.h"
#include "library/SpecFile.h"
#include "shell/Startup.h"

namespace zl {
namespace {

TEST(CertifiedDynoWindows, ATestOutsideTheCertificateIsComputedWithinItAndNotWritten)
{
    test::GeneratedDynoTest t{2};
    ProgramState& s = t.s;
    // The certificate as the program folder holds it, encoded with the
    // shipped key: flywheel diameter 8..10, width 5..6, weight 250..300,
    // coastdown readings 0, wide engine limits, serial 41234.
    std::filesystem::copy_file(test::sourcePath("data/KestrodyneKey.kvo"), t.file("KestrodyneKey.kvo"));
    const std::string key = test::readFile(t.file("KestrodyneKey.kvo")).substr(0, 11);
    std::string certificate;
    for (const char* item : {"10", "8", "6", "5", "300", "250", "0", "0", "0", "0", "0", "0", "10", "0", "16", "0",
                             "10", "0", "99", "0", "99", "0", "30", "0", "41234"})
        certificate += ConvertTo(item, 0, key) + "\r\n";
    test::writeFile(t.file("KestrodyneCert.kvo"), certificate);
    fixture::Spec(s, 6, 10) = "12";
    fixture::Spec(s, 6, 20) = "5.5";
    fixture::Spec(s, 6, 30) = "200";
    ASSERT_TRUE(writeFileAtomic(t.cfg, SpecFileBytes(s, 0, 2)));
    // Peaks that change with the limits are saved by the automatic save the
    // preferences offer; this user has it off.
    s.prefs.Pref[kPrefAutoSave] = 1;
    const auto tests = test::folderHashes(t.file("zlgdata"));
    t.fake.dialogs.autoOk = true;   // the explanations are expected; a question is not
    const auto main = test::MainWindowOn(t);
    frmMain& w = *main;
    EXPECT_EQ(t.fake.dialogs.texts(),
              (std::vector<std::string>{
                  "For Certified Kestrodyne sn 41234, the Flywheel Diameter must be between 8 and 10\r\r"
                  "It is currently set to 12 but will be set to 10 to fit within these limits.",
                  "For Certified Kestrodyne sn 41234, the Flywheel Weight must be between 250 and 300\r\r"
                  "It is currently set to 200 but will be set to 250 to fit within these limits."}));
    EXPECT_EQ(fixture::Spec(s, 6, 10), "10");
    EXPECT_EQ(fixture::Spec(s, 6, 30), "250");

    w.findChild<QPushButton*>("Command8")->click();   // Troubleshoot
    QApplication::processEvents();
    frmGraphx* g = w.graphWindow();
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->work().data.setCount(), 0);
    g->menuItem("mnuBack")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.graphWindow(), nullptr);

    test::PickTorqueAndPowerReport(s);
    frmDispGrid& r = w.reportScreen();
    r.reportRun();
    QApplication::processEvents();
    EXPECT_TRUE(r.isVisible());
    r.menuItem("Back")->trigger();
    QApplication::processEvents();

    EXPECT_EQ(t.fake.dialogs.shown.size(), 2u) << "each limit is explained once";
    EXPECT_EQ(s.test.TestChanged, 0);
    EXPECT_EQ(fixture::Spec(s, 6, 10), "10");
    EXPECT_EQ(test::folderHashes(t.file("zlgdata")), tests);
}

} // namespace
} // namespace zl
