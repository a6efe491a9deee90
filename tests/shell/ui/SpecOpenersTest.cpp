// The main window opens the spec screens from its menus and summary labels.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

#include "core/ProgramState.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

TEST(frmMainSpecScreens, EngineMenuAndLabelsOpenTheEngineScreen)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    s.layout = dynoEditionSpecLayout();
    frmMain w(s, fake.services);
    ASSERT_TRUE(w.menuItem("mnuEngine")->isEnabled());
    w.menuItem("mnuEngine")->trigger();
    ASSERT_NE(w.specScreen(), nullptr);
    EXPECT_EQ(w.specScreen()->windowTitle(), QString("Engine Specs   [ Untitled ]"));
    EXPECT_EQ(s.ui.CurrentSpecScreen, 2);
    QPointer<SpecScreen> first = w.specScreen();
    first->unloadScreen();
    EXPECT_TRUE(first->unloaded());

    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w.summaryLabel(3), &click);
    ASSERT_NE(w.specScreen(), nullptr);
    EXPECT_EQ(w.specScreen()->section(), 2);
    EXPECT_FALSE(w.specScreen()->unloaded());

    ASSERT_TRUE(w.menuItem("mnuTestConds")->isEnabled());
    w.menuItem("mnuTestConds")->trigger();
    EXPECT_EQ(w.specScreen()->windowTitle(), QString("Test Conditions/Options"));
    QCoreApplication::sendEvent(w.summaryLabel(4), &click);
    EXPECT_EQ(w.specScreen()->section(), 3);
    ASSERT_TRUE(w.menuItem("mnuDyno")->isEnabled());
    w.menuItem("mnuDyno")->trigger();
    EXPECT_EQ(w.specScreen()->windowTitle(), QString("Dyno Specs"));
}

TEST(frmMainSpecScreens, VehicleDescriptionsAreRemembered)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    s.layout = dynoEditionSpecLayout();
    s.specs.SpecStrings[s.layout.slot(kSpecDyno, kDynoTypeItem)] = "3";
    test::writeFile(folder.file("VehDesc.kvo"), "Truck\r\n");
    frmMain w(s, fake.services);
    w.menuItem("mnuTestConds")->trigger();
    SpecScreen* screen = w.specScreen();
    ASSERT_NE(screen, nullptr);
    QComboBox* names = screen->cmbSpecData(14);
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->itemText(0), QString("Truck"));
    names->setEditText("Street car");
    screen->unloadScreen();
    EXPECT_EQ(test::readFile(folder.file("VehDesc.kvo")), "Street car\r\nTruck\r\n");
}

} // namespace
} // namespace zl
