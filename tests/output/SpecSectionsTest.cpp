// The spec sections of the printed report, as rows of captions and values
// laid out from the shipped help files and choice lists.
#include <gtest/gtest.h>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "output/SpecSections.h"
#include "support/FakeServices.h"
#include "output/OutputFixture.h"

namespace zl {
namespace {

using Kind = SpecCell::Kind;

// Checks the printed spec sections that BuildSpecSections lays out from stored item strings,
// preferences and logger channels. A test writes raw items through spec, asks Only for a single
// section, then reads its cells by row index or, through Cell, by caption. SetUp fills the state
// from a temporary folder first, and the lookups depend on that having succeeded. State lasts for
// a whole test, so an item set for one section still holds when the next is built, and several
// tests build on this.
struct Sections : ::testing::Test {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    std::array<int, 20> options{};

    void SetUp() override
    {
        ASSERT_TRUE(test::PrintoutState(s, folder.path()));
    }
    // Returns a reference into the stored strings, so an assignment changes the state the next
    // section is built from. Items are kept as text even when they mean a list position or a
    // number.
    std::string& spec(int section, int item) { return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(section, item))]; }
    // Clears every option before setting one, so a second section in the result fails the size
    // check. With no section at all it returns an empty one instead of indexing into nothing.
    SpecSection Only(int option)
    {
        options = {};
        options[static_cast<size_t>(option)] = 1;
        auto all = BuildSpecSections(s, fake.dialogs, options);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? SpecSection{} : all[0];
    }
    // The item cell captioned `caption` in either column, or nullptr.
    static const SpecCell* Cell(const SpecSection& sec, const std::string& caption)
    {
        // Goes row by row, left cell before right, and compares whole captions. A group heading
        // therefore wins over an item below it with the same words. The pointer refers into the
        // given section, which must outlive it.
        for (const auto& r : sec.rows)
            for (const SpecCell* c : {&r.left, &r.right})
                if (c->caption == caption)
                    return c;
        return nullptr;
    }
};

TEST_F(Sections, TestConditionsFollowTheWeatherSource)
{
    spec(3, 0) = "2";   // observed barometer and relative humidity
    spec(3, 1) = "29.41";
    spec(3, 4) = "1200";
    spec(3, 7) = "3";
    spec(3, 13) = "1";
    const SpecSection sec = Only(kOptionTestConditions);
    EXPECT_EQ(sec.title, "Test Conditions");
    EXPECT_EQ(sec.leftHeading, "Weather Conditions");
    EXPECT_EQ(sec.rightHeading, "Misc. Dyno Conditions");
    const SpecCell* weather = Cell(sec, "Weather Data:");
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->value, "Obs. Barometer, Rel. Humidity");
    const SpecCell* baro = Cell(sec, "Obs. Barometer, Hg\"");
    ASSERT_NE(baro, nullptr);
    EXPECT_EQ(baro->value, "29.41");
    ASSERT_NE(Cell(sec, "Relative Humidity, %"), nullptr);
    // With weather source 2 the elevation prints as "na", even though item 4 holds a number.
    EXPECT_EQ(Cell(sec, "Elevation, Feet")->value, "na");
    // The group heading takes a row of its own, then the item under the
    // same words.
    ASSERT_EQ(sec.rows.size(), 11u);
    // The heading pushes later items down by one row: item 7, stored as "3", is read from row 8.
    EXPECT_EQ(sec.rows[7].left.kind, Kind::Heading);
    EXPECT_EQ(sec.rows[7].left.caption, "Test Type:");
    EXPECT_EQ(sec.rows[8].left.caption, "Test Type:");
    EXPECT_EQ(sec.rows[8].left.value, "Meas Tq/HP from Accel");
    EXPECT_EQ(sec.rows[4].right.kind, Kind::Heading);
    EXPECT_EQ(sec.rows[4].right.caption, "Corrections:");
    EXPECT_EQ(sec.rows[5].right.value, "29.92 / 60 deg F dry air");
    // Without the engine-inertia preference an inertia dyno prints the
    // correction as off; the test keeps its value.
    EXPECT_EQ(Cell(sec, "Correct for Eng Inertia Effects:")->value, "No");
    EXPECT_EQ(spec(3, 13), "1");
    EXPECT_EQ(sec.rows[7].right.kind, Kind::None) << "the right column ends at item 13";
}

TEST_F(Sections, DewPointIsCaptionedAsTheTestCondsScreenShowsIt)
{
    // Each weather source: the humidity item's caption in English and in
    // metric units (the metric help file).
    const struct {
        // The sources don't simply alternate: 1, 3 and 5 take the dew point, but so does 6.
        const char* source;
        const char* english;
        const char* metric;
    } cases[] = {
        {"0", "Relative Humidity, %", "Relative Humidity, %"}, {"1", "Dew Point, deg F", "Dew Point, deg C"},
        {"2", "Relative Humidity, %", "Relative Humidity, %"}, {"3", "Dew Point, deg F", "Dew Point, deg C"},
        {"4", "Relative Humidity, %", "Relative Humidity, %"}, {"5", "Dew Point, deg F", "Dew Point, deg C"},
        {"6", "Dew Point, deg F", "Dew Point, deg C"},
    };
    spec(3, 3) = "50";
    for (int metric : {0, 1}) {
        s.prefs.Pref[kPrefMetric] = metric;
        // The unit letter is set along with the metric preference, so both agree whichever one a
        // caption is built from.
        s.prefs.TempUnit = metric ? "C" : "F";
        for (const auto& c : cases) {
            spec(3, 0) = c.source;
            const SpecSection sec = Only(kOptionTestConditions);
            // Found by position because the caption is the thing under test. The size check comes
            // first so that a short section fails the assertion instead of being read past its
            // end.
            const SpecCell* humidity = sec.rows.size() > 3 ? &sec.rows[3].left : nullptr;
            ASSERT_NE(humidity, nullptr);
            EXPECT_EQ(humidity->caption, metric ? c.metric : c.english) << c.source << " metric " << metric;
            // Only the caption follows the units; the stored number is printed as it is, with no
            // conversion.
            EXPECT_EQ(humidity->value, "50") << c.source;
        }
    }
}

TEST_F(Sections, TestConditionsOfChassisAndAbsorberDynos)
{
    const struct {
        const char* dynoType;
        const char* torque;
        size_t rows;
        const char* tireRadius;
    } cases[] = {
        {"0", "0", 11, nullptr},   // engine inertia dyno: the right column ends before the vehicle
        {"3", "0", 15, "13.1"},    // chassis dyno
        {"3", "-97", 18, "13.1"},  // absorber chassis dyno: the absorber test specs too
        {"1", "-97", 18, "na"},    // absorber engine dyno: no vehicle values
    };
    // Both dyno items are written on each pass, since the state carries over from the case before.
    for (const auto& c : cases) {
        spec(6, kDynoTypeItem) = c.dynoType;
        spec(6, kTorqueMethodItem) = c.torque;
        // The radius is stored for all four cases, so the missing cell of the first and the "na"
        // of the last come from the dyno type and not from an empty item.
        spec(3, 15) = "13.1";
        const SpecSection sec = Only(kOptionTestConditions);
        EXPECT_EQ(sec.rows.size(), c.rows) << c.dynoType << c.torque;
        const SpecCell* tire = Cell(sec, "Tire Radius, inches");
        if (c.tireRadius == nullptr) {
            EXPECT_EQ(tire, nullptr);
        } else {
            ASSERT_NE(tire, nullptr) << c.dynoType << c.torque;
            EXPECT_EQ(tire->value, c.tireRadius) << c.dynoType << c.torque;
        }
        // This caption has no colon. It is the absorber's own item, and Cell does not confuse it
        // with the "Test Type:" heading and item.
        EXPECT_EQ(Cell(sec, "Test Type") != nullptr, std::string(c.torque) == "-97") << c.dynoType << c.torque;
    }
    s.prefs.Pref[kPrefMetric] = 1;
    s.prefs.BaroUnit = "MBar";
    spec(3, 0) = "4";   // altimeter
    const SpecSection metric = Only(kOptionTestConditions);
    // The altimeter caption stays in feet although the metric preference is on. The absorber
    // engine dyno of the last case is still set here.
    EXPECT_NE(Cell(metric, "Altimeter, ft"), nullptr);
}

TEST_F(Sections, EngineSkipsTheItemsItDoesNotPrint)
{
    s.test.EngineFileName = "SBC 355.eng";
    s.specs.notes.EngineNotes = "  Ported heads  ";
    // Position 9 has no entry in the list, so the text of item 17 is printed instead, without its
    // "EX:" mark: "EX:Custom V8" becomes "Custom V8".
    spec(2, 0) = "9";   // past the list: the example text
    spec(2, 17) = "EX:Custom V8";
    spec(2, 1) = "4.030";
    spec(2, 33) = "1";
    const SpecSection sec = Only(kOptionEngineSpecs);
    EXPECT_EQ(sec.title, "Engine File: SBC 355.eng    (engine comments listed here first)");
    // The blanks around the stored notes are trimmed.
    EXPECT_EQ(sec.notes, "Ported heads");
    EXPECT_EQ(sec.leftHeading, "Short Block");
    EXPECT_EQ(sec.rightHeading, "Cam/Heads");
    ASSERT_EQ(sec.rows.size(), 17u);
    EXPECT_EQ(sec.rows[0].left.caption, "Example:");
    EXPECT_EQ(sec.rows[0].left.value, "Custom V8");
    EXPECT_EQ(sec.rows[1].left.value, "4.030");
    EXPECT_EQ(sec.rows[12].left.kind, Kind::Heading);
    EXPECT_EQ(sec.rows[12].left.caption, "Ignition:");
    EXPECT_EQ(Cell(sec, "Connecting Rods"), nullptr);   // items 12 and 31
    EXPECT_EQ(Cell(sec, "Valve Springs"), nullptr);
    EXPECT_EQ(sec.rows[0].right.caption, "Camshaft");
    EXPECT_EQ(sec.rows[10].right.caption, "Intake and Exhaust:");
    EXPECT_EQ(sec.rows[11].right.caption, "Fuel Delivery:");
    EXPECT_EQ(sec.rows[11].right.value, "EFI System");
    // The ignition and the intake-and-exhaust items carry their names; the
    // fuel-system comment is captioned for the fuel system chosen.
    const char* ignition[] = {"Ignition System", "Ignition Timing", "Spark Plug Gap, in.", "Ignition Notes"};
    // The heading in row 12 moves the four ignition items to rows 13 to 16, the last of the 17
    // rows.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(sec.rows[static_cast<size_t>(13 + k)].left.caption, ignition[k]);
    EXPECT_EQ(sec.rows[12].right.caption, "EFI System");
    const char* intakeExhaust[] = {"Intake Manifold", "Air Inlet", "Exhaust Headers", "Exhaust System"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(sec.rows[static_cast<size_t>(13 + k)].right.caption, intakeExhaust[k])
            << "the right column stops where the rows end";
    // The same cell changes its caption with item 33: "1" gives the EFI caption, "0" the
    // carburetor one.
    spec(2, 33) = "0";
    EXPECT_EQ(Only(kOptionEngineSpecs).rows[12].right.caption, "Carb(s)");
}

TEST_F(Sections, LoggerChannelTableByLoggerType)
{
    const struct {
        const char* type;
        size_t channels;
        double threshold;
    } cases[] = {{"0", 3, 0.75}, {"1", 4, 0.75}, {"2", 31, 0.65}, {"3", 14, 0.55}, {"4", 21, 0.65}, {"7", 31, 0.75}};
    for (int c = 1; c <= 31; ++c) {
        // All channels get kind 3, yet the table must show RPM, frequency, analog and switch by
        // logger type. The kinds printed therefore can't come from these values, and the last
        // check makes sure they were not overwritten.
        s.channels.ChannelKind[static_cast<size_t>(c)] = 3;
        s.channels.ChannelName[static_cast<size_t>(c)] = "Name" + std::to_string(c);
    }
    s.channels.ChannelInUse[2] = 1;
    s.channels.ChannelType[2] = "Dyno, 1 Magnets (7000)";
    for (const auto& c : cases) {
        spec(1, 0) = c.type;
        const SpecSection sec = Only(kOptionLoggerSpecs);
        // The extra row is the table's header, so logger type 3 with 14 channels gives 15 rows.
        EXPECT_EQ(sec.table.size(), c.channels + 1) << c.type;
        EXPECT_DOUBLE_EQ(sec.startThreshold, c.threshold) << c.type;
    }
    spec(1, 0) = "3";
    spec(1, 1) = "1";
    spec(1, 2) = "0";
    spec(1, 3) = "3";
    const SpecSection sec = Only(kOptionLoggerSpecs);
    ASSERT_EQ(sec.rows.size(), 2u);
    EXPECT_EQ(sec.rows[0].left.caption, "Type");
    EXPECT_EQ(sec.rows[0].left.value, "Nimbulus II");
    EXPECT_EQ(sec.rows[0].right.value, "LOOP Weather Station");
    EXPECT_EQ(sec.rows[1].left.value, "Com 1");
    // Ports are stored counting from zero: a stored "3" prints as "Com 4".
    EXPECT_EQ(sec.rows[1].right.value, "Com 4");
    using Row = std::vector<std::string>;
    EXPECT_EQ(sec.table[0], (Row{"#", "Channel", "Used?", "Data Name", "Sensor and Calibration"}));
    EXPECT_EQ(sec.table[1], (Row{"1", "Engine RPM", "", "Name1", ""}));
    // Channel 2 is the one marked in use and given a sensor, so only its row shows "Yes" and a
    // calibration; row 1 keeps those columns blank.
    EXPECT_EQ(sec.table[2], (Row{"2", "Frequency", "Yes", "Name2", "Dyno, 1 Magnets (7000)"}));
    EXPECT_EQ(sec.table[3][1], "Analog");
    EXPECT_EQ(sec.table[4][1], "Analog");
    EXPECT_EQ(sec.table[5][1], "Switch");
    EXPECT_EQ(s.channels.ChannelKind[1], 3) << "the test's channel setup is left as it was";
}

TEST_F(Sections, AbsorberEngineDynoPrintsTypeRatioAndTheTorqueArmNote)
{
    spec(6, kTorqueMethodItem) = "-97";
    spec(6, kDynoTypeItem) = "1";
    // Item 62 is the gear ratio, one of the two values this kind of dyno prints. The right column
    // and the component table stay empty.
    spec(6, 62) = "1.5";
    const SpecSection sec = Only(kOptionDynoSpecs);
    EXPECT_EQ(sec.title, "Absorber Dyno Specs");
    EXPECT_EQ(sec.rightHeading, "");
    ASSERT_EQ(sec.rows.size(), 2u);
    EXPECT_EQ(sec.rows[0].left.caption, "Dyno Type");
    EXPECT_EQ(sec.rows[0].left.value, "Engine, with clutch");
    EXPECT_EQ(sec.rows[1].left.caption, "Total Gear Ratio");
    EXPECT_EQ(sec.rows[1].left.value, "1.5");
    EXPECT_EQ(sec.rows[0].right.kind, Kind::None);
    EXPECT_TRUE(sec.table.empty());
    EXPECT_EQ(sec.closingLine, "Check Zephlog Specs for Torque Arm Calibration");
}

TEST_F(Sections, InertiaAndAbsorberChassisDynosListTheirComponents)
{
    spec(6, kDynoTypeItem) = "3";
    spec(6, 51) = "12.34";
    spec(6, 40) = "1";
    spec(6, 64) = "1";   // the clutch is there
    for (const char* sections : {"0", "1", "2"}) {
        // The item is a list position, one less than the number of wheel sections: "0" prints as 1
        // and gives one wheel row, "2" prints as 3 and gives three.
        spec(6, 52) = sections;
        const SpecSection sec = Only(kOptionDynoSpecs);
        std::vector<std::string> names;
        // Starts at 1 to pass over the header row.
        for (size_t r = 1; r < sec.table.size(); ++r)
            names.push_back(sec.table[r][0]);
        std::vector<std::string> expected = {"Main Wheel, section 1"};
        if (std::string(sections) != "0")
            expected.push_back("Main Wheel, section 2");
        if (std::string(sections) == "2")
            expected.push_back("Main Wheel, section 3");
        expected.push_back("Main Shaft");
        expected.push_back("Clutch");
        EXPECT_EQ(names, expected) << sections;
        EXPECT_EQ(sec.table[1][5], "Aluminum");
        EXPECT_EQ(sec.table[1][6], "12.34 lb x ft^2");
        // Only the first wheel section was given an inertia. Row 2 is wheel section 2, or the main
        // shaft when there is one section, and its inertia stays blank in both cases.
        EXPECT_EQ(sec.table[2][6], "");
        EXPECT_EQ(sec.rows[0].left.caption, "Sections in Main Wheel");
        EXPECT_EQ(sec.rows[0].left.value, std::to_string(std::stoi(sections) + 1));
    }
    // The loop left three wheel sections and the clutch in place, and both sections below are
    // built on them.
    SpecSection inertia = Only(kOptionDynoSpecs);
    EXPECT_EQ(inertia.title, "Inertia Dyno Specs");
    EXPECT_EQ(inertia.rightHeading, "HP Losses");
    ASSERT_EQ(inertia.rows.size(), 6u);
    EXPECT_EQ(inertia.rows[2].left.caption, "Other Specs");
    EXPECT_EQ(inertia.rows[3].left.caption, "Dyno Type");
    EXPECT_EQ(inertia.rows[3].left.value, "Chassis");
    EXPECT_EQ(inertia.rows[0].right.caption, "Coastdown RPM 1");
    EXPECT_EQ(inertia.rows[5].right.caption, "Coastdown Time 3, sec");
    EXPECT_TRUE(inertia.closingLine.empty());

    // Switching the torque method turns the same chassis dyno into an absorber. The "Other Specs"
    // heading goes, so the dyno type moves up from row 3 to row 2, and the right column ends at
    // RPM 3, before the last coastdown time.
    spec(6, kTorqueMethodItem) = "-98";
    s.prefs.Pref[kPrefMetric] = 1;
    const SpecSection absorber = Only(kOptionDynoSpecs);
    ASSERT_EQ(absorber.rows.size(), 5u);
    EXPECT_EQ(absorber.rows[2].left.value, "Chassis");
    EXPECT_EQ(absorber.rows[4].right.caption, "Coastdown RPM 3");
    // The unit changes with the preference but 12.34 does not: the number is labelled, not
    // converted.
    EXPECT_EQ(absorber.table[1][6], "12.34 kg x m^2");
    EXPECT_EQ(absorber.closingLine, "Check Zephlog Specs for Torque Arm Calibration");
}

TEST_F(Sections, MissingHelpFileLeavesCaptionsEmpty)
{
    test::TempFolder empty;
    s.programFolder = empty.path();
    const auto captions = SpecSectionCaptions(s, kSpecDyno);
    // The list keeps its full length without the help file, so an item number remains a valid
    // index and finds an empty caption.
    EXPECT_EQ(captions.size(), 75u);
    EXPECT_TRUE(std::all_of(captions.begin(), captions.end(), [](const std::string& c) { return c.empty(); }));
    // Captions are looked up through the program folder, so it must point back at the fixture's
    // files before the next checks.
    s.programFolder = folder.path();
    EXPECT_EQ(SpecSectionCaptions(s, kSpecEngine)[41], "Engine #");
    EXPECT_EQ(SpecSectionCaptions(s, kSpecLogger).size(), 30u);
}

} // namespace
} // namespace zl
