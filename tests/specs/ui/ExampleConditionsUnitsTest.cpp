// The test conditions of every shipped example opened in metric units: each
// item's number changes exactly as the units its caption names on the
// conditions screen change (English caption against metric caption), an item
// whose caption keeps its units (or names none) keeps its text, and a
// conversion back to English gives the first numbers again.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLabel>

#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/VbText.h"
#include "library/SpecUnits.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmTestOptions.h"

namespace zl {
namespace {

constexpr int kItems = 21;

// The units a caption names: what follows its last ", " ("" for none).
std::string unitsOf(const QString& caption)
{
    const qsizetype comma = caption.lastIndexOf(", ");
    return comma < 0 ? std::string() : caption.mid(comma + 2).trimmed().toStdString();
}

// An English unit, its metric counterpart, the conversion to metric, and how
// far the written numbers may stray: to metric (the metric pattern's last
// decimal) and back (the first numbers again).
struct UnitPair {
    double (*toMetric)(double);
    double metricSlack, backSlack;
};
const std::map<std::pair<std::string, std::string>, UnitPair>& unitPairs()
{
    static const std::map<std::pair<std::string, std::string>, UnitPair> pairs = {
        {{"deg F", "deg C"}, {[](double f) { return (f - 32) * 5 / 9; }, 0.051, 0.15}},
        {{"Hg\"", "MBar"}, {[](double in) { return in * 33.86388; }, 0.051, 0.002}},
        {{"Feet", "Meter"}, {[](double ft) { return ft * 0.3048; }, 0.051, 0.2}},
        {{"inches", "mm"}, {[](double in) { return in * 25.4; }, 0.0051, 0.001}},
    };
    return pairs;
}

// One shipped example opened as the current test, with the program in
// English or metric units, from a program folder seeded beforehand.
struct OpenedExample {
    test::FakeServices fake;
    ProgramState s;
    bool opened = false;

    OpenedExample(const std::string& folder, const std::string& name, bool metric)
    {
        s.programFolder = folder;
        s.layout = dynoEditionSpecLayout();
        s.prefs.Pref[kPrefMetric] = metric ? 1 : 0;
        SetUnitLabels(s.prefs);
        fake.dialogs.autoOk = true;   // the notice of the conversion
        s.files.WorkFilePath = "EXAMPLES\\" + name + ".cfg";
        OpenFile(s, fake.dialogs, kOpenWorkFile);
        opened = s.files.FileOpFailed == 0;
    }
    std::string& item(int i) { return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(kSpecConditions, i))]; }

    // The captions the conditions screen shows beside the items.
    std::vector<std::string> captions()
    {
        std::vector<std::string> shown(kItems);
        frmTestOptions w(s, fake.services, SpecWindows{});
        w.show();
        QCoreApplication::processEvents();
        w.activateScreen();
        for (int i = 0; i < kItems; ++i)
            if (QLabel* name = w.specName(i))
                shown[static_cast<size_t>(i)] = name->text().toStdString();
        w.unloadScreen();
        return shown;
    }
};

TEST(ExampleConditionsUnits, EachItemFollowsTheUnitsItsCaptionNames)
{
    test::TempFolder folder;
    ASSERT_TRUE(test::seedTestProgramFolder(folder.path()));
    for (const char* name : test::kShippedExamples) {
        SCOPED_TRACE(name);
        OpenedExample english(folder.path(), name, false), metric(folder.path(), name, true);
        ASSERT_TRUE(english.opened && metric.opened);
        std::vector<std::string> was(kItems), converted(kItems);
        for (int i = 0; i < kItems; ++i) {
            was[static_cast<size_t>(i)] = english.item(i);
            converted[static_cast<size_t>(i)] = metric.item(i);
        }
        const std::vector<std::string> fromCaption = english.captions(), toCaption = metric.captions();

        ConvertSpecUnits(metric.s, metric.fake.dialogs, 0, 0, "");
        for (int i = 0; i < kItems; ++i) {
            const size_t k = static_cast<size_t>(i);
            SCOPED_TRACE("item " + std::to_string(i) + " \"" + fromCaption[k] + "\" / \"" + toCaption[k] + "\", " +
                         was[k] + " / " + converted[k]);
            const std::string back = metric.item(i);
            const std::string from = unitsOf(QString::fromStdString(fromCaption[k]));
            const std::string to = unitsOf(QString::fromStdString(toCaption[k]));
            if (from == to || Trim(was[k]).empty()) {
                EXPECT_EQ(converted[k], was[k]) << "converted, though its caption keeps its units";
                EXPECT_EQ(back, was[k]);
                continue;
            }
            const auto pair = unitPairs().find({from, to});
            ASSERT_NE(pair, unitPairs().end()) << "the captions name units that do not correspond";
            EXPECT_NEAR(Val(converted[k]), pair->second.toMetric(Val(was[k])), pair->second.metricSlack);
            EXPECT_NEAR(Val(back), Val(was[k]), pair->second.backSlack);
        }
        if (name[0] == '5') {   // what the time slip is matched by
            EXPECT_EQ(toCaption[8], "Track Length, Feet");
            EXPECT_EQ(converted[8], "1320");
        }
    }
}

} // namespace
} // namespace zl
