// The filter window: its field list, keeping the conditions between
// openings, the date check, and the print list.
#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "library/LibraryFixture.h"
#include "library/TestBrowser.h"
#include "library/ui/frmFilter.h"
#include "support/TypedNames.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::buildFolderFile;
namespace fs = std::filesystem;
using test::LibraryFixture;

// Help files of the engine and test-conditions screens: caption, help
// text, maximum and minimum per item.
void writeHelpFiles(LibraryFixture& l)
{
    fs::create_directories(l.path("text"));
    // The two limits stand on one line as "1,0" or on two as "10" and "1", so a reader has to take
    // values and not lines. The caption "Bore, inches" holds a comma and must be taken whole. The
    // third item has an empty caption, but its help and limits must still be read past to reach
    // "Stroke".
    test::writeFile(l.path("text/help2.txt"),
                    "Stroke Cycles\r\nhelp\r\n1,0\r\nBore, inches\r\nhelp\r\n10\r\n1\r\n\r\nno caption\r\n1,0\r\n"
                    "Stroke\r\nhelp\r\n10,1\r\n");
    test::writeFile(l.path("text/help3.txt"),
                    "Temp\r\nh\r\n1,0\r\nA\r\nh\r\n1,0\r\nB\r\nh\r\n1,0\r\nC\r\nh\r\n1,0\r\nD\r\nh\r\n1,0\r\n"
                    "E\r\nh\r\n1,0\r\nBaro\r\nh\r\n1,0\r\nType\r\nh\r\n1,0\r\n");
}

// Library whose text report is caught instead of shown. The callback writes through this, so the
// object must stay where it is while a window can still call it.
struct FilterLibrary : LibraryFixture {
    std::string reportText;
    std::vector<std::string> reportPaths;
    int reportKind = 0;
    LibraryWindows windows;
    FilterLibrary()
    {
        writeHelpFiles(*this);
        windows.showTextReport = [this](const std::string& text, int kind, const std::vector<std::string>& paths) {
            reportText = text;
            reportKind = kind;
            reportPaths = paths;
        };
    }
};

TEST(frmFilter, FieldListComesFromTheHelpFiles)
{
    FilterLibrary l;
    frmFilter w(l.s, l.fake.services, l.windows);
    QStringList fields;
    for (int i = 0; i < w.condition(0).field->count(); ++i)
        fields << w.condition(0).field->itemText(i);
    EXPECT_EQ(fields.mid(0, 2), (QStringList{"File Name", "Test Comments"}));
    // The caption in the file is "Stroke Cycles"; the list shows it reworded behind the prefix, as
    // it does "Type" below. The plain "Stroke" keeps its caption.
    EXPECT_TRUE(fields.contains("Engine-Engine Stroke Cycles"));
    EXPECT_TRUE(fields.contains("Engine-Bore, inches"));
    EXPECT_TRUE(fields.contains("Engine-Stroke"));
    EXPECT_TRUE(fields.contains("Test-Type of Test"));
    EXPECT_TRUE(fields.contains("Test-Baro"));
    EXPECT_EQ(fields.filter("Engine-").size(), 3);   // the blank caption gives no entry
    EXPECT_EQ(w.condition(2).field->count(), w.condition(0).field->count());
}

TEST(frmFilter, ConditionsComeBackAndCancelTurnsFilteringOff)
{
    FilterLibrary l;
    l.d.autoOk = true;   // the messages are expected
    {
        // The inner block destroys this window before the next one is built, so what the second
        // shows can only have come through the program state.
        frmFilter w(l.s, l.fake.services, l.windows);
        w.show();
        w.button("Show only files fitting these limits")->click();
        // rfind with position 0 matches at the start alone, so this tests how the message begins.
        EXPECT_EQ(l.d.texts().back().rfind("Choose a comment or spec", 0), 0u);
        EXPECT_EQ(l.s.browse.FilterActive, 0);

        w.choose(0, "Engine Number #", kRelBetween);
        w.condition(0).value1->setText("100");
        w.condition(0).value2->setText("400");
        EXPECT_TRUE(w.condition(0).value2->isVisible());
        w.condition(1).include->setChecked(true);
        w.condition(1).orJoin->setChecked(true);
        w.choose(1, "Test Comments", kRelContains);
        w.condition(1).value1->setText("blown");
        w.condition(2).include->setChecked(true);
        w.choose(2, "Test Date", kRelAfter);
        // A one-digit year is refused with the date message and the box is emptied; with the year
        // 02 the same day is accepted and padded to 07/04/02.
        w.condition(2).value1->setText("7/4/2");
        w.refresh();
        EXPECT_EQ(l.d.texts().back().rfind("Month numbers must be from 01 to 12.", 0), 0u);
        EXPECT_EQ(w.condition(2).value1->text(), "");
        w.condition(2).value1->setText("7/4/02");
        w.refresh();
        EXPECT_EQ(w.condition(2).value1->text(), "07/04/02");
        EXPECT_TRUE(w.grab().save(QString::fromStdString(buildFolderFile("library-filter-window.png"))));
        ZL_EXPECT_WINDOW_FITS(w, "frmFilter");
        w.button("Show only files fitting these limits")->click();
    }
    const auto& b = l.s.browse;
    EXPECT_EQ(b.FilterActive, 1);
    EXPECT_EQ(b.FilterJustClosed, 1);
    EXPECT_EQ(b.FilterValue2[0], 400);
    // The join is stored with the earlier condition: Or was ticked on the second row, index 1, and
    // lands in FilterJoin[0].
    EXPECT_EQ(b.FilterJoin[0], 1);
    EXPECT_EQ(b.FilterText[2], "07/04/02");

    frmFilter again(l.s, l.fake.services, l.windows);
    EXPECT_EQ(again.condition(0).field->currentText(), "Engine Number #");
    EXPECT_EQ(again.condition(0).relation->currentText(), "Is Between");
    EXPECT_EQ(again.condition(0).value1->text(), "100");
    EXPECT_EQ(again.condition(1).value1->text(), "blown");
    EXPECT_TRUE(again.condition(1).orJoin->isChecked());
    EXPECT_TRUE(again.condition(2).include->isChecked());
    EXPECT_EQ(again.condition(2).relation->currentText(), "Is After");
    // Leaving out condition 2 leaves out condition 3 too.
    again.condition(1).include->setChecked(false);
    EXPECT_FALSE(again.condition(2).include->isChecked());
    EXPECT_FALSE(again.condition(2).include->isEnabled());
    again.button("Cancel")->click();
    EXPECT_EQ(l.s.browse.FilterActive, 0);
}

TEST(frmFilter, PrintListNamesEveryFittingTestWithItsPath)
{
    FilterLibrary l;
    // The name column is 30 wide: this name shows as its first 27 characters and three blanks,
    // while its path in the report's path list stays whole.
    const std::string longName = "Thirty-five characters long name 1";   // 34 + ".cfg"
    l.addTest("Shop", "alpha", "300");
    l.addTest("Shop", longName, "350");
    l.addTest("Other", "gamma", "400");
    // Engine number 10 is under the limit of 300 and must not be listed, while alpha with exactly
    // 300 is: for numbers kRelAfter takes in the limit itself.
    l.addTest("Other", "low", "10");
    test::writeFile(l.path("zlgdata/Shop/alpha.dat.bak"), "not a test");
    frmFilter w(l.s, l.fake.services, l.windows);
    w.choose(0, "Engine Number #", kRelAfter);
    w.condition(0).value1->setText("300");
    // Searching all customers greys out the list, so no selection is needed to reach both Shop and
    // Other.
    w.searchAll()->setChecked(true);
    EXPECT_FALSE(w.customerList()->isEnabled());
    w.button("Print list of all files fitting these limits")->click();
    EXPECT_EQ(l.reportKind, -3);
    const std::string heading = "Test                          Customer                 Engn #\r\n\r\n";
    // Other comes before Shop, and alpha before Thirty-five, which plain byte order would turn
    // round because capitals come before small letters.
    const std::string expected = heading + "\r\ngamma.cfg                     Other                    400"
                                 + "\r\nalpha.cfg                     Shop                     300"
                                 + "\r\nThirty-five characters long   Shop                     350";
    EXPECT_EQ(l.reportText, expected);
    // One path for each line of the report. The heading and the two blank lines after it have
    // empty paths, so the fourth path belongs to the fourth line, gamma.
    EXPECT_EQ(l.reportPaths, (std::vector<std::string>{"", "", "", "Other\\gamma.cfg", "Shop\\alpha.cfg",
                                                       "Shop\\" + longName + ".cfg"}));
    EXPECT_TRUE(l.d.shown.empty());
}

// A customer chosen in the list is the folder of that name on the disk,
// whatever its letters.
TEST(frmFilter, PrintListSearchesTheCustomersChosen)
{
    FilterLibrary l;
    for (const test::TypedName& n : test::kTypedNames)
        l.addTest(n.disk, "alpha", "300", {}, false);
    frmFilter w(l.s, l.fake.services, l.windows);
    w.choose(0, "Engine Number #", kRelAfter);
    w.condition(0).value1->setText("100");
    for (const test::TypedName& n : test::kTypedNames) {
        SCOPED_TRACE(n.disk);
        w.customerList()->clearSelection();
        const QList<QListWidgetItem*> found = w.customerList()->findItems(QString::fromUtf8(n.disk), Qt::MatchExactly);
        // Stops here when the name is missing, since front() on an empty list is undefined.
        ASSERT_EQ(found.size(), 1);
        found.front()->setSelected(true);
        w.button("Print list of all files fitting these limits")->click();
        ASSERT_FALSE(l.reportPaths.empty());
        EXPECT_EQ(l.reportPaths.back(), std::string(n.disk) + "\\alpha.cfg");
        // Emptied so that a print that reports nothing can not pass on the paths of the round
        // before.
        l.reportPaths.clear();
    }
}

} // namespace
} // namespace zl
