// What the spec screens compute and keep beside the specs: engine volumes,
// the dyno's inertia table and RPM limit, the RPM-limit notice, the weather
// input conversions, the customer list and the saved vehicle descriptions.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/EngineSize.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/HistoryLog.h"
#include "specs/CustomerList.h"
#include "specs/DynoWheels.h"
#include "specs/EngineFigures.h"
#include "specs/RpmLimitNotice.h"
#include "specs/VehicleDescriptions.h"
#include "specs/WeatherInputKinds.h"
#include "support/FakeServices.h"

using namespace zl;
using namespace zl::test;
namespace fs = std::filesystem;

namespace {

// Checks the figures the spec screens derive from typed texts, and the small files kept next to
// the specs. The calculations take texts in and give display texts back, so most tests call them
// directly and compare what the user would read. The tests that touch files use this fixture,
// whose temporary folder becomes the program folder before each test, so nothing carries over from
// one to the next. Dialogs are scripted, and answers are queued ahead of the call that asks for
// them.
struct Folder : ::testing::Test {
    TempFolder home;
    ProgramState s;
    FakeDialogs d;
    void SetUp() override { s.programFolder = home.path(); }
};

// Each line carries its own number, so a composed notice shows which template lines were taken and
// which were left out.
std::vector<std::string> numberedTemplate()
{
    std::vector<std::string> t;
    for (int i = 1; i <= 55; ++i) t.push_back("L" + std::to_string(i));
    return t;
}

// Both ends are included, so range(1, 7) gives seven lines.
std::vector<std::string> range(int from, int to)
{
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back("L" + std::to_string(i));
    return v;
}

} // namespace

TEST(EngineFigures, VolumesFollowBoreStrokeAndCylinders)
{
    // The arguments are bore, cylinders, stroke and compression ratio. The volume is .7854 x 16 x
    // 3.48 x 8 = 349.85 cubic inches, or 5733 ccs. One cylinder has 716.6 ccs, and dividing by the
    // ratio less one, 9, gives the chamber of 79.6.
    auto v = EngineVolumes("4.000", "8", "3.480", "10", false, "######.00");
    EXPECT_TRUE(v.changed);
    EXPECT_EQ(v.displacementCid, "349.85 cid");
    EXPECT_EQ(v.displacementCcs, "5733.0 ccs");
    EXPECT_EQ(v.chamber, "Chmbr: 79.6 ccs");
    // The same engine in millimetres: 101.6 / 25.4 = 4 and 88.392 / 25.4 = 3.48. Without a ratio
    // only the chamber text is empty.
    auto m = EngineVolumes("101.6", "8", "88.392", "", true, "######.00");
    EXPECT_EQ(m.displacementCid, "349.85 cid");
    EXPECT_EQ(m.chamber, "");
    // An empty stroke reports no change, while zero cylinders below report a change to an empty
    // text. A caller has to look at changed before it uses the texts.
    EXPECT_FALSE(EngineVolumes("4", "8", "", "10", false, "######.00").changed);
    auto none = EngineVolumes("4", "0", "3", "10", false, "######.00");
    EXPECT_TRUE(none.changed);
    EXPECT_EQ(none.displacementCid, "");
    // A ratio of 1 would divide by zero in the chamber formula, so the text stays empty.
    EXPECT_EQ(EngineVolumes("4", "8", "3.48", "1", false, "######.00").chamber, "");
}

// The engine screen sizes an engine as the main screen, the History Log and
// the Library's previews do, in either unit system: one displacement in
// cubic inches and in cubic centimetres for the same bore, stroke and
// cylinders.
TEST(EngineFigures, VolumesAreTheEngineSizeTheOtherWindowsShow)
{
    const struct {
        const char *bore, *stroke, *cylinders;
        bool millimetres;
    } engines[] = {
        {"4.000", "3.480", "8", false}, {"101.6", "88.392", "8", true}, {"86", "86", "4", true},
        {"3.622", "4.000", "8", false}, {"3.25", "2.75", "1", false},
    };
    for (const auto& e : engines) {
        // EngineVolumes takes the cylinders before the stroke, CubicInches and EngineSizesInInches
        // after it. All of them are texts or plain numbers, so the compiler does not notice a
        // swap.
        const EngineVolumeLabels shown = EngineVolumes(e.bore, e.cylinders, e.stroke, "10", e.millimetres, "######.00");
        const double cid = CubicInches(Val(e.bore), Val(e.stroke), Val(e.cylinders), e.millimetres);
        EXPECT_EQ(shown.displacementCid, Format(cid, "######.00") + " cid") << e.bore;
        EXPECT_EQ(shown.displacementCcs, Format(cid * kCubicCentimetresPerCubicInch, "######.0") + " ccs") << e.bore;
        const EngineSizes listed = EngineSizesInInches(e.bore, e.stroke, e.cylinders, e.millimetres);
        EXPECT_DOUBLE_EQ(listed.cubicInches, cid) << e.bore;
    }
    // 2.0 litres of 86 x 86 mm four: 1998 cc on every window.
    EXPECT_EQ(EngineVolumes("86", "4", "86", "", true, "######.00").displacementCcs, "1998.2 ccs");
}

TEST(EngineFigures, FuelCaptionAndInertiaHighlight)
{
    EXPECT_EQ(FuelSystemCaption(0).caption, "Carb(s)");
    EXPECT_EQ(FuelSystemCaption(1).caption, "EFI System");
    EXPECT_EQ(FuelSystemCaption(1).help,
              "Type in most any comment to describe the electronic fuel injection system.  No entry is required.  p xx");
    EXPECT_EQ(FuelSystemCaption(2).caption, "Mech Inj");
    // With 0 as the first argument the second one decides. With -97 or -99 it no longer does: the
    // results are the opposite of it.
    EXPECT_TRUE(HighlightInertiaItems(0, 1, 0));
    EXPECT_FALSE(HighlightInertiaItems(0, 0, 1));
    EXPECT_FALSE(HighlightInertiaItems(-97, 1, 0));
    EXPECT_TRUE(HighlightInertiaItems(-99, 0, 1));
}

TEST(DynoWheels, SteelRingWeightInertiaAndLimit)
{
    DynoTableInput in;
    // A row is inside diameter, outside diameter, width, weight and material. The ring has .7854 x
    // (400 - 16) x 2 = 603.2 cubic inches, which at .2833 weigh 170.88 lb. Its inertia is 170.88 x
    // (100 + 4) / 2 / 144 = 61.71.
    in.rows[0] = {"4", "20", "2", "", kMaterialSteel};
    auto r = ComputeDynoTable(in);
    EXPECT_EQ(r.weight[0], "170.88");
    EXPECT_EQ(r.inertia[0], "61.71");
    EXPECT_EQ(r.total, "61.71");
    EXPECT_EQ(r.percent[0], "100.0");
    EXPECT_FALSE(r.shown[1]);
    EXPECT_TRUE(r.shown[3]);

    in.wheelsIndex = 1;   // two main wheels double rows 0..2 only
    in.rows[3] = {"0", "4", "10", "", kMaterialSteel};
    r = ComputeDynoTable(in);
    EXPECT_EQ(r.inertia[0], "123.42");
    EXPECT_EQ(r.inertia[3], ".494");   // 10 x .7854 x 16 x .2833 = 35.60 lb, x 4 x .5 / 144
    // The total is 123.42 plus .494. The small row's share of it is .4 percent.
    EXPECT_EQ(r.total, "123.91");
    EXPECT_EQ(r.percent[3], ".4");

    DynoTableInput e;
    // With this material the weight is typed in, so the computed weight column stays empty. The
    // limit needs only the diameter: 160 / (24 x .003) = 2222.
    e.rows[0] = {"", "24", "", "500", kMaterialUseWeight};
    EXPECT_EQ(ComputeDynoTable(e).limitLine, "Max OD = 24.0, limit RPM to 2222");
    EXPECT_EQ(ComputeDynoTable(e).weight[0], "");
    // Without an outside diameter there is nothing to divide by, so a message takes the place of
    // the limit.
    e.rows[0].outside = "";
    EXPECT_EQ(ComputeDynoTable(e).limitLine, "RPM limit not yet determined.");
    DynoTableInput c;
    // A chassis dyno is limited by 120 mph at the roller's surface instead of 160, so 120 / (48 x
    // .003) = 833, and the speed is shown with it.
    c.chassis = true;
    c.rows[0] = {"0", "48", "10", "", kMaterialSteel};
    EXPECT_EQ(ComputeDynoTable(c).limitLine, "Max OD = 48.0, limit RPM to 833 (120 mph)");
    // A certified dyno uses row 0 alone, without its inside diameter.
    DynoTableInput k;
    k.certified = true;
    k.rows[0] = {"4", "20", "2", "", kMaterialSteel};
    // If this larger wheel counted, the limit would fall to 160 / (40 x .003) = 1333. The 2667
    // below belongs to the 20 inches of row 0.
    k.rows[3] = {"0", "40", "2", "", kMaterialSteel};
    auto kr = ComputeDynoTable(k);
    EXPECT_EQ(kr.inertia[3], ".00000");
    EXPECT_EQ(kr.limitLine, "Max OD = 20.0, limit RPM to 2667");
}

TEST(DynoWheels, InertiaShownWithPrecisionByMagnitude)
{
    // The decimals shrink from five to two as the value grows, which keeps three digits that
    // matter for these small figures. The zero before the point is dropped.
    EXPECT_EQ(InertiaText(0.004321), ".00432");
    EXPECT_EQ(InertiaText(0.04321), ".0432");
    EXPECT_EQ(InertiaText(0.4321), ".432");
    EXPECT_EQ(InertiaText(4.321), "4.32");
}

TEST(RpmLimitNotice, EngineAndChassisLineLists)
{
    // The limit is handed in ready made: 160 / (80 x .003) = 666.7, shown as 667. The notice works
    // out its two other speeds from it, three quarters (500) and one and a half times (1000).
    RpmNoticeFigures engine{80, 160 / (80 * 0.003), 80, false, false};
    auto n = ComposeRpmNotice(numberedTemplate(), engine);
    std::vector<std::string> want = range(1, 7);
    want.insert(want.end(), {"The largest diameter in your dyno system is 80. inches.", " ",
                             "It is recommended that you do not exceed 667 RPM", " ", "L8", "L9",
                             "definitely NOT exceed 500 RPM, while well designed",
                             "systems can operate safely to RPMs of 1000 RPM or higher."});
    // The engine notice jumps from L9 to L27, because the lines between them are meant for the
    // chassis dyno.
    auto tail = range(27, 55);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(n, want);

    RpmNoticeFigures chassis{48, 120 / (48 * 0.003), 48, true, false};
    n = ComposeRpmNotice(numberedTemplate(), chassis);
    // The chassis notice goes on with L10 to L21, puts its two speed lines after L12, and ends
    // with L50. Its last block, from L22, is 29 lines long like that of the engine notice.
    want = range(1, 7);
    want.insert(want.end(), {"The largest diameter in your dyno system is 48. inches.", " ",
                             "It is recommended that you do not exceed 833 RPM", " ", "L8", "L9",
                             "definitely NOT exceed 625 RPM, while well designed",
                             "systems can operate safely to RPMs of 1250 RPM or higher.", "L10", "L11", "L12",
                             "exceed 120 MPH on this 48.0 inches diameter roller.",
                             "That means do not test a vehicle to more than 120 MPH on its speedomenter."});
    auto mid = range(13, 21);
    want.insert(want.end(), mid.begin(), mid.end());
    tail = range(22, 50);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(n, want);

    // A short template gives empty lines where it runs out.
    auto shortNotice = ComposeRpmNotice({"only"}, engine);
    // Seven opening lines, four about diameter and limit, L8 and L9, two with the other speeds and
    // 29 at the end make 44, however short the template is.
    EXPECT_EQ(shortNotice.size(), 7u + 4 + 2 + 2 + 29);
    EXPECT_EQ(shortNotice[1], "");
    // Metric: millimetres, the same RPM as the equal diameter in inches.
    RpmNoticeFigures metric{2032, 160 / (80 * 0.003), 2032, false, true};
    auto mn = ComposeRpmNotice(numberedTemplate(), metric);
    EXPECT_EQ(mn[7], "The largest diameter in your dyno system is 2032. mm.");
    EXPECT_EQ(mn[9], "It is recommended that you do not exceed 667 RPM");
}

TEST_F(Folder, RpmNoticeWritesThroughATemporaryFileAndReportsAMissingTemplate)
{
    d.autoOk = true;   // the messages are expected
    RpmNoticeFigures f{80, 666.67, 80, false, false};
    // Without the template the result is an empty path and one message that names the file, and no
    // notice is left behind.
    EXPECT_EQ(WriteRpmNotice(s, d, f), "");
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_NE(d.shown[0].text.find("FlywheelWarningtext.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.file("FlywheelWarning.txt")));

    fs::create_directories(home.file("TEXT"));
    std::string tpl;
    for (int i = 1; i <= 55; ++i) tpl += "L" + std::to_string(i) + "\r\n";
    writeFile(home.file("TEXT/FlywheelWarningtext.txt"), tpl);
    // The old notice must be replaced as a whole; text added to its end would still contain
    // "older".
    writeFile(home.file("FlywheelWarning.txt"), "an older notice of another dyno\r\n");
    std::string path = WriteRpmNotice(s, d, f);
    ASSERT_FALSE(path.empty());
    std::string text = readFile(path);
    EXPECT_EQ(text.find("older"), std::string::npos);
    EXPECT_EQ(splitLines(text).size(), 7u + 4 + 2 + 2 + 29);
    EXPECT_NE(text.find("\r\n"), std::string::npos);
}

TEST(WeatherInputKinds, BarometerConversions)
{
    FakeDialogs d;
    // Observed 24.99 (kind 3) to corrected (kind 1) at 5000 ft gives 29.92.
    WeatherTexts t{"24.99", "60", "40", ""};
    d.answerText("5000");
    EXPECT_TRUE(ConvertWeatherBarometer(3, 1, t, false, d));
    EXPECT_EQ(t.barometer, "29.92");
    EXPECT_EQ(t.elevation, "5000");
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].title, "Track Elevation");
    EXPECT_EQ(d.shown[0].text, "What is this track's actual elevation in feet above sea level?");

    // Corrected 29.92 at 5000 ft (kind 0) to altimeter (kind 4): 4999 ft.
    t = {"29.92", "60", "40", "5000"};
    EXPECT_TRUE(ConvertWeatherBarometer(0, 4, t, false, d));
    // Not quite the 5000 put in: this is an altimeter reading worked out from the pressure, so a
    // trip there and back need not return the same figure.
    EXPECT_EQ(t.elevation, "4999");
    // Back to observed: the absolute pressure, elevation 0.
    EXPECT_TRUE(ConvertWeatherBarometer(4, 2, t, false, d));
    // The same 24.99 as at the start, now reached by way of the altimeter reading.
    EXPECT_EQ(t.barometer, "24.99");
    EXPECT_EQ(t.elevation, "0");
    // Between two kinds of the same barometer nothing changes.
    WeatherTexts same{"29.5", "60", "40", "100"};
    EXPECT_TRUE(ConvertWeatherBarometer(0, 1, same, false, d));
    EXPECT_EQ(same.barometer, "29.5");
    EXPECT_EQ(same.elevation, "100");
}

TEST(WeatherInputKinds, ElevationQuestionRepeatsAndCancelChangesNothing)
{
    FakeDialogs d;
    WeatherTexts t{"24.99", "60", "40", "12"};
    // The first answer is out of range, OK closes the message, and the cancel ends the second
    // question. Neither the refused 20000 nor the cancel may touch the texts, so the old elevation
    // of 12 stays.
    d.answerText("20000");
    d.answer(MsgAnswer::OK);
    d.answerCancel();
    EXPECT_FALSE(ConvertWeatherBarometer(2, 0, t, false, d));
    EXPECT_EQ(t.barometer, "24.99");
    EXPECT_EQ(t.elevation, "12");
    EXPECT_EQ(d.texts()[1], "Elevation must be between -1000 and 10000.  Try again.");
    // Metric: millibar and metres in, the elevation question answered in metres.
    WeatherTexts m{"846.3", "15", "40", "0"};
    d.answerText("1524");
    EXPECT_TRUE(ConvertWeatherBarometer(2, 0, m, true, d));
    EXPECT_EQ(m.barometer, "1013.21");
    EXPECT_EQ(m.elevation, "1524");
}

TEST(WeatherInputKinds, CaptionsAndHumidityDirection)
{
    Preferences p;
    auto c = WeatherCaptionsFor(4, p);
    EXPECT_EQ(c.caption[0], "Barometer, Hg\"");
    EXPECT_EQ(c.caption[3], "Altimeter, Feet");
    EXPECT_EQ(c.help[3], "Altimeter reading in Feet. Altimeter should be corrected to 29.92Hg\" at 0 elevation.   p 52");
    // The altimeter kind works without a barometer reading, so that box is switched off; the
    // observed kind below switches off the elevation instead.
    EXPECT_EQ(*c.enabled[0], false);
    c = WeatherCaptionsFor(3, p);
    EXPECT_EQ(c.caption[0], "Obs. Barometer, Hg\"");
    EXPECT_EQ(c.caption[2], "Dew Point, deg F");
    EXPECT_EQ(*c.enabled[3], false);
    c = WeatherCaptionsFor(6, p);
    // An empty value is not the same as false, so a caller must test for it before reading it.
    EXPECT_FALSE(c.enabled[3].has_value());
    EXPECT_FALSE(c.humidityCalculatorEnabled);
    // Only a change between a humidity kind and a dew point kind converts. Kinds 0 and 2 both take
    // humidity, and kind 6 takes no part in it.
    EXPECT_EQ(HumidityConversion(3, 0), HumidityChange::ToHumidity);
    EXPECT_EQ(HumidityConversion(0, 5), HumidityChange::ToDewPoint);
    EXPECT_EQ(HumidityConversion(0, 2), HumidityChange::None);
    EXPECT_EQ(HumidityConversion(0, 6), HumidityChange::None);
}

TEST_F(Folder, CustomerListKeepsTheNewestFirstAndNoCopies)
{
    // A blank name counts as stored without creating the file.
    EXPECT_TRUE(StoreCustomer(s, " "));
    EXPECT_FALSE(fs::exists(home.file("customer.kvo")));
    writeFile(home.file("customer.kvo"), "SMITH\r\nJones\r\n");
    // Names are compared without regard to case. The new spelling replaces the old one, so the
    // list does not grow.
    EXPECT_TRUE(StoreCustomer(s, "Smith"));
    EXPECT_EQ(readFile(home.file("customer.kvo")), "Smith\r\nJones\r\n");
    EXPECT_TRUE(StoreCustomer(s, "Jones"));
    EXPECT_EQ(readFile(home.file("customer.kvo")), "Jones\r\nSmith\r\n");
    writeFile(home.file("customer.kvo"), "Jones\r\n\r\nSmith\r\n");
    // The current name comes first as typed, the stored Smith is dropped as its double, and the
    // empty line in the file gives no choice.
    EXPECT_EQ(CustomerChoices(s, "smith"), (std::vector<std::string>{"smith", "Jones"}));
    fs::remove(home.file("customer.kvo"));
    EXPECT_EQ(CustomerChoices(s, "Brown"), (std::vector<std::string>{"Brown"}));
    // A list that is there but does not read is named and never made anew.
    fs::create_directory(home.file("customer.kvo"));
    std::string error;
    EXPECT_FALSE(StoreCustomer(s, "Brown", &error));
    EXPECT_NE(error.find(home.file("customer.kvo")), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(home.file("customer.kvo")));
}

TEST_F(Folder, VehicleDescriptionsSaveRecallAndRefuse)
{
    d.autoOk = true;   // the messages are expected
    const std::array<std::string, 4> caps{"Vehicle Description", "Tire Radius", "Trans Gear Ratio", "Final Drive"};
    // The values have no caption for the description itself, so value i belongs to caps[i + 1].
    // That is why the empty second value is reported as Trans Gear Ratio.
    const std::array<std::string, 3> valueCaps{caps[1], caps[2], caps[3]};
    EXPECT_EQ(SaveVehicleDescription(s, d, {"Car", {"13", "", "3.73"}}, caps), SaveVehicleResult::Blank);
    EXPECT_EQ(d.texts().back(), "Trans Gear Ratio must be filled in before you can save this Vehicle Description.");
    EXPECT_EQ(SaveVehicleDescription(s, d, {"Car", {"13", "1", "3.73"}}, caps), SaveVehicleResult::Saved);
    EXPECT_EQ(SaveVehicleDescription(s, d, {"Truck", {"15", "1", "4.10"}}, caps), SaveVehicleResult::Saved);
    // Each record is four lines, the description and its three values, with nothing between
    // records. A file with a line too many or too few would shift all records after it.
    EXPECT_EQ(readFile(home.file("VehcDesc.TXT")), "Car\r\n13\r\n1\r\n3.73\r\nTruck\r\n15\r\n1\r\n4.10\r\n");

    d.answer(MsgAnswer::Yes);
    // The match ignores case and outer blanks. After a Yes the record is replaced in its place,
    // not added, and the description is written as typed, blanks included.
    EXPECT_EQ(SaveVehicleDescription(s, d, {" truck ", {"16", "1", "4.56"}}, caps), SaveVehicleResult::Saved);
    EXPECT_EQ(d.shown.back().title, "Overwrite Saved Settings with Same Name?");
    EXPECT_EQ(readFile(home.file("VehcDesc.TXT")), "Car\r\n13\r\n1\r\n3.73\r\n truck \r\n16\r\n1\r\n4.56\r\n");
    d.answer(MsgAnswer::No);
    EXPECT_EQ(SaveVehicleDescription(s, d, {"CAR", {"1", "1", "1"}}, caps), SaveVehicleResult::Declined);
    EXPECT_EQ(d.texts().back(), "You must change the Vehicle Description before you can save these settings.");

    d.answer(MsgAnswer::Yes);
    auto values = RecallVehicleDescription(s, d, "car", valueCaps);
    ASSERT_TRUE(values);
    EXPECT_EQ((*values)[2], "3.73");
    // The question quotes the name as typed, "car", not the stored "Car", and lists the values so
    // the user can judge them first.
    EXPECT_EQ(d.shown.back().text, "Do you want to use the settings already saved for this Vehicle Description, "
                                    "'car'?\r\r   Tire Radius = 13\r   Trans Gear Ratio = 1\r   Final Drive = 3.73\r");
    size_t before = d.shown.size();
    // An unknown description gives no values and asks nothing, so the count of dialogs stays the
    // same.
    EXPECT_FALSE(RecallVehicleDescription(s, d, "Bus", valueCaps));
    EXPECT_EQ(d.shown.size(), before);
    // A last record cut short keeps what it has.
    auto list = ParseVehicleDescriptions("A\r\n1\r\n2\r\n3\r\nB\r\n9");
    ASSERT_EQ(list.size(), 2u);
    // The second record has only its first value; the missing ones become empty texts, and the
    // record before it is not affected.
    EXPECT_EQ(list[1].values[0], "9");
    EXPECT_EQ(list[1].values[2], "");
}
