// The drivetrain calculators: gear ratios, the gear check, the tire radius
// and the example transmissions file.
#include <gtest/gtest.h>

#include <string>

#include "calcmenu/Drivetrain.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// Checks the drivetrain calculators through the exact text they return, so rounding and the empty
// string for no result are pinned too. gearInputs puts two zeros in front, so its first argument
// lands at index 2 and the indexes agree with those of the caption and enable arrays. The
// transmission tests follow a chain instead: file bytes become records, a record becomes gear
// entries, and a ratio is read back out of an entry's text.
CalcNumbers gearInputs(double a2, double a3, double a4 = 0, double a5 = 0, double a6 = 0, double a7 = 0)
{
    return {0, 0, a2, a3, a4, a5, a6, a7};
}

TEST(GearRatios, MethodsGiveTheirRatiosOrNothing)
{
    struct Case {
        int mode;   // 3 engine to dyno, 14 final drive
        int method;
        CalcNumbers a;
        const char* result;
        // The limits follow what input 2 holds: 10 to 0.25 in the rows where it is a ratio, such
        // as 2.5, and 300 to 5 in the others, method -1 included.
        double upper2, lower2;
    } cases[] = {
        {3, 0, gearInputs(17, 42), "2.47", 300, 5},
        {3, 0, gearInputs(42, 17), ".40", 300, 5},
        {3, 0, gearInputs(0, 42), "", 300, 5},
        {3, 1, gearInputs(17, 42, 20, 30), "3.71", 300, 5},
        {3, 1, gearInputs(17, 42, 0, 30), "", 300, 5},
        {3, 2, gearInputs(2.5, 0, 10, 20), "5.00", 10, 0.25},
        {3, 4, gearInputs(2.5, 0, 0, 20), "", 10, 0.25},
        {3, 5, gearInputs(0, 0, 12, 36), "3.00", 300, 5},
        {3, -1, gearInputs(17, 42, 12, 36), "", 300, 5},
        {14, 0, gearInputs(9, 37), "4.11", 300, 5},
        {14, 1, gearInputs(4.11, 0, 25, 27), "3.81", 10, 0.25},
        {14, 2, gearInputs(9, 37, 25, 27), "3.81", 300, 5},
        {14, 3, gearInputs(0, 0, 14, 42), "3.00", 300, 5},
        {14, 4, gearInputs(1.5, 0, 14, 42), "4.50", 10, 0.25},
        {14, 5, gearInputs(30, 60, 14, 42), "6.00", 300, 5},
        {14, 5, gearInputs(30, 60, 14, 0), "", 300, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " method " << c.method);
        // Dyno method 1 multiplies two pairs, 42 / 17 * 30 / 20 = 3.71, while final drive method 2
        // turns its second pair over, 37 / 9 * 25 / 27 = 3.81. A zero in a needed input gives
        // empty text even where it would be the upper number of the fraction.
        const GearMethodView v = c.mode == 3 ? DynoGearRatio(c.method, c.a) : FinalDriveRatio(c.method, c.a);
        EXPECT_EQ(v.result, c.result);
        EXPECT_EQ(v.input2Upper, c.upper2);
        EXPECT_EQ(v.input2Lower, c.lower2);
    }
}

TEST(GearRatios, MethodsSetCaptionsAndEnableTheirInputs)
{
    const GearMethodView none = DynoGearRatio(-1, gearInputs(1, 1, 1, 1));
    for (bool on : none.enabled)
        EXPECT_FALSE(on);
    const GearMethodView known = DynoGearRatio(3, gearInputs(1, 1, 1, 1));
    EXPECT_EQ(known.caption[2], "Known Gear Ratio");
    // An empty caption blanks the label, while a caption without a value leaves the label alone;
    // the two must stay distinct.
    EXPECT_EQ(known.caption[3], "");
    EXPECT_FALSE(known.caption[4].has_value());   // the layout's stays
    EXPECT_TRUE(known.enabled[2] && !known.enabled[3] && known.enabled[4] && known.enabled[5]);
    const GearMethodView chain = FinalDriveRatio(3, gearInputs(1, 1, 1, 1));
    EXPECT_FALSE(chain.caption[2].has_value());
    EXPECT_EQ(chain.caption[5], "# Teeth, Wheel Sprocket");
    EXPECT_TRUE(!chain.enabled[2] && !chain.enabled[3] && chain.enabled[4] && chain.enabled[5]);
}

TEST(GearRatios, GearCheckAsksWhereTheGearsLookSwapped)
{
    const std::array<std::string, 6> caps = {"", "", "# Teeth, Engine Gear", "# Teeth, Dyno Gear",
                                             "# Teeth, Drive Sprocket", "# Teeth, Wheel Sprocket"};
    EXPECT_TRUE(GearCheckQuestions(0, gearInputs(17, 42), caps).empty());
    const auto swapped = GearCheckQuestions(0, gearInputs(42, 17), caps);
    ASSERT_EQ(swapped.size(), 1u);
    EXPECT_EQ(swapped[0], "For most situations, # Teeth, Engine Gear will be less than # Teeth, Dyno Gear.  "
                          "(Check page xx in the manual.)\r\rUse calculated value anyway?");
    // Method 3 with inputs 2 and 3 empty: only the sprockets, without the
    // manual's page.
    const auto sprockets = GearCheckQuestions(3, gearInputs(0, 0, 42, 14), caps);
    ASSERT_EQ(sprockets.size(), 1u);
    EXPECT_EQ(sprockets[0], "For most situations, # Teeth, Drive Sprocket will be less than # Teeth, Wheel "
                            "Sprocket\r\rUse calculated value anyway?");
    // Each swapped pair asks its own question, so method 3 gives two here, and method 1 gives one
    // when its first pair is empty.
    EXPECT_EQ(GearCheckQuestions(3, gearInputs(42, 17, 42, 14), caps).size(), 2u);
    EXPECT_EQ(GearCheckQuestions(1, gearInputs(0, 0, 42, 14), caps).size(), 1u);
    for (int method : {-1, 4, 5})
        EXPECT_TRUE(GearCheckQuestions(method, gearInputs(42, 17, 42, 14), caps).empty());
}

TEST(TireRadius, MethodsGiveTheRadiusAndTheTreadWidth)
{
    struct Case {
        int method;
        CalcNumbers a;
        int letter;
        bool metric;
        const char* radius;
        const char* second;
    } cases[] = {
        {0, gearInputs(275, 0, 40, 17), -1, false, "12.4", "10.3"},
        {0, gearInputs(275, 0, 40, 17), -1, true, "316.1", "10.3"},
        {0, gearInputs(275, 0, 0, 17), -1, false, "", ""},
        {1, gearInputs(0, 0, 70, 14), 5, false, "12.7", "6.2"},
        {1, gearInputs(0, 0, 70, 14), -1, false, "", ""},
        {2, gearInputs(0, 0, 0, 0, 26), -1, false, "12.6", ""},
        {2, gearInputs(0, 0, 0, 0, 26), -1, true, "12.6", ""},   // measured sizes are taken as they are
        {3, gearInputs(0, 0, 0, 0, 0, 80), -1, false, "12.4", ""},
        {3, gearInputs(0, 0, 0, 0, 0, 0), -1, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << (c.metric ? " metric" : ""));
        // The expected radii fit 97 percent of the plain radius. For 275/40 on 17 the sidewall is
        // 110 mm or 4.33 inches, so 8.5 + 4.33 = 12.83 becomes 12.4 inches or 316.1 mm. Method 3
        // starts from 80 / (2 * pi) = 12.73.
        const TireRadiusView v = TireRadius(c.method, c.a, c.letter, c.metric);
        // This flag does not promise a radius: rows with empty results set it too, while method 7
        // below leaves it false.
        EXPECT_TRUE(v.changed);
        EXPECT_EQ(v.radius, c.radius);
        EXPECT_EQ(v.second, c.second);
    }
    const TireRadiusView measured = TireRadius(2, gearInputs(0, 0, 0, 0, 26), -1, false);
    EXPECT_TRUE(measured.enabled[6]);
    EXPECT_FALSE(measured.enabled[2] || measured.enabled[7]);
    EXPECT_FALSE(TireRadius(7, gearInputs(1, 1, 1, 1), 1, false).changed);
}

std::string transmissionsFile(const std::string& records, int headerLines = kTransmissionHeaderLines)
{
    std::string bytes;
    for (int i = 0; i < headerLines; ++i)
        bytes += "header line\r\n";
    return bytes + records;
}

TEST(ExampleTransmissions, RecordsGearsAndRatios)
{
    // A record takes eight lines: the name, a 0 or 1, and six ratio places, where 0 or a blank
    // gives no gear. Line ends may be CRLF or LF, and the last record is kept although it stops
    // after one ratio.
    const auto records = ParseExampleTransmissions(
        transmissionsFile("Auto 3-speed\r\n1\r\n2.48\r\n1.48\r\n1.00\r\n0\r\n\r\n0\r\n"
                          "Manual 5-speed\n0\n2.97\n1.94\n1.34\n1.00\n0.73\n0\n"
                          "Cut short\r\n0\r\n3.1\r\n"));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "Auto 3-speed");
    EXPECT_EQ(records[1].name, "Manual 5-speed");
    EXPECT_EQ(TransmissionGearEntries(records[0]),
              (std::vector<std::string>{"Gear # 1  2.48", "Gear # 2  1.48", "Gear # 3  1.00"}));
    EXPECT_EQ(TransmissionGearEntries(records[1]).size(), 5u);
    EXPECT_EQ(TransmissionGearEntries(records[2]), (std::vector<std::string>{"Gear # 1  3.1"}));
    // Two spaces mark where the ratio starts, so a single space gives nothing, and trailing spaces
    // must not be taken for that mark.
    EXPECT_EQ(GearRatioOfEntry("Gear # 2  1.94"), "1.94");
    EXPECT_EQ(GearRatioOfEntry("Gear # 2  1.94  "), "1.94");
    EXPECT_EQ(GearRatioOfEntry("Gear # 2 1.94"), "");
    EXPECT_TRUE(ParseExampleTransmissions(transmissionsFile("", 33)).empty());
    EXPECT_TRUE(ParseExampleTransmissions(transmissionsFile("")).empty());
    EXPECT_TRUE(ReadExampleTransmissions("/nonexistent/trans").empty());
}

TEST(ExampleTransmissions, ShippedFileListsKindsWithTheirGears)
{
    const auto records = ReadExampleTransmissions(test::sourcePath("data/exmp/TRANS"));
    ASSERT_GE(records.size(), 10u);
    int automatics = 0;
    for (const auto& r : records) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.name.empty());
        automatics += r.name.rfind("Auto", 0) == 0 ? 1 : 0;
        const auto gears = TransmissionGearEntries(r);
        // Stops here on an empty list, because front() below needs an entry.
        ASSERT_FALSE(gears.empty());
        EXPECT_GT(std::stod(GearRatioOfEntry(gears.front())), 0.0);
    }
    EXPECT_GT(automatics, 0);
}

} // namespace
} // namespace zl
