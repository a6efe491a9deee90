// Certified dyno limits and the dyno speed-channel search.
#include <gtest/gtest.h>

#include <filesystem>

#include "calc/CertifiedDyno.h"
#include "calc/SpeedChannels.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

// State for the certificate tests: a program state, scripted dialogs and a program folder of its
// own. SetUp gives a certificate and a test whose specs all lie inside it, so each test moves just
// the specs it is about.
struct CertifiedFixture : ::testing::Test {
    ProgramState s;
    test::FakeDialogs dialogs;
    test::TempFolder home;

    // Returns a reference into SpecStrings, so a test can both set a spec and read back what the
    // check made of it. The slot comes from the layout, which SetUp therefore sets first.
    std::string& dyno(int i) { return s.specs.SpecStrings[s.layout.slot(6, i)]; }
    std::string& engine(int i) { return s.specs.SpecStrings[s.layout.slot(2, i)]; }

    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        s.programFolder = home.path();
        s.edition.DynoModelName = "Kestrodyne 250";
        // Order of the 25 entries: flywheel diameter, width and weight (0-5), six coastdown
        // readings (6-11), six engine limits (12-23), serial number (24). Limits are pairs with
        // the maximum first: "20", "18" allows a diameter of 18 to 20.
        const char* cert[] = {"20", "18", "6", "5", "300", "250", "3000", "0", "2000", "16.5", "1000", "42.2",
                              "4.5", "3", "8", "1", "4", "2", "60", "20", "40", "10", "14", "10", "K1234"};
        for (int i = 0; i < 25; ++i) s.edition.CertifiedDynoSpecs[i] = cert[i];
        dyno(10) = "19";
        dyno(20) = "5.5";
        dyno(30) = "280";
        // The same six readings as certificate entries 6-11; dyno spec 55 + i is compared with
        // entry 6 + i.
        const char* coast[] = {"3000", "0", "2000", "16.5", "1000", "42.2"};
        for (int i = 0; i < 6; ++i) dyno(55 + i) = coast[i];
        // Engine specs 1, 2, 3, 8, 10 and 11 take the limit pairs from entry 12 on in this order.
        // Spec 2, for example, is held between entries 15 and 14, 1 to 8.
        const std::pair<int, const char*> eng[] = {{1, "4"}, {2, "4"}, {3, "3"}, {8, "40"}, {10, "20"}, {11, "12"}};
        for (auto [i, v] : eng) engine(i) = v;
        std::string help;
        // Items count from 0, like the engine specs, so a message about engine spec 1 names it
        // "Caption 1".
        for (int item = 0; item < 12; ++item) help += "Caption " + std::to_string(item) + "\r\nhelp\r\n1\r\n0\r\n";
        std::filesystem::create_directories(home.path() + "/text");
        test::writeFile(home.path() + "/text/help2.txt", help);
    }

    // Mode 1 holds the dyno specs, 2 the engine specs, 3 both. The result is 1 if a spec was
    // replaced and 0 if none was; the start value -7 is neither, so getting it back means the
    // check never set the flag.
    int Check(int mode, int changed = -7)
    {
        CheckCertifiedDynoLimits(s, dialogs, mode, changed);
        return changed;
    }
};

TEST_F(CertifiedFixture, InsideTheLimitsNothingHappens)
{
    EXPECT_EQ(Check(3), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CertifiedFixture, DynoSpecOutsideIsSetToTheLimit)
{
    dialogs.autoOk = true;   // the messages are expected
    // One spec above its maximum and one below its minimum: 21.5 falls to 20, 200 rises to 250.
    // The width, 5.5, is inside 5 to 6 and gets no message.
    dyno(10) = "21.5";
    dyno(30) = "200";
    EXPECT_EQ(Check(1), 1);
    EXPECT_EQ(dyno(10), "20");
    EXPECT_EQ(dyno(30), "250");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              "For Certified Kestrodyne sn K1234, the Flywheel Diameter must be between 18 and 20\r\r"
              "It is currently set to 21.5 but will be set to 20 to fit within these limits.");
    EXPECT_EQ(dialogs.shown[1].text,
              "For Certified Kestrodyne sn K1234, the Flywheel Weight must be between 250 and 300\r\r"
              "It is currently set to 200 but will be set to 250 to fit within these limits.");
}

TEST_F(CertifiedFixture, BlankEngineSpecIsRaisedToTheMinimum)
{
    dialogs.autoOk = true;   // the messages are expected
    // A blank counts as below the minimum of 3, and the message spells it 'blank' instead of
    // leaving a hole in the sentence.
    engine(1) = "";
    EXPECT_EQ(Check(2), 1);
    EXPECT_EQ(engine(1), "3");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "For Certified Kestrodyne 250 sn K1234, the Caption 1 must be between 3 and 4.5\r\r"
              "It is currently set to 'blank' but will be set to 3 to fit within these limits.");
}

// The captions come from the engine help file as it ships: three lines an
// item (caption, help text, "maximum, minimum").
TEST_F(CertifiedFixture, MessagesNameTheEngineSpecsByTheShippedCaptions)
{
    const std::string shipped = test::sourcePath("data/TEXT/help2.txt");
    EXPECT_EQ(EngineSpecCaptions(shipped),
              (std::array<std::string, 6>{"Bore, in.", "# of Cylinders", "Stroke, in.", "Crankshaft Wt, lbs.",
                                          "Flywheel Wt, lbs.", "Flywheel Dia, in."}));
    // SetUp has already written a help2.txt here, and without overwrite_existing copy_file fails
    // on an existing target.
    std::filesystem::copy_file(shipped, home.path() + "/text/help2.txt", std::filesystem::copy_options::overwrite_existing);
    dialogs.autoOk = true;   // the messages are expected
    engine(2) = "12";
    engine(11) = "16";
    EXPECT_EQ(Check(2), 1);
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{
                  "For Certified Kestrodyne 250 sn K1234, the # of Cylinders must be between 1 and 8\r\r"
                  "It is currently set to 12 but will be set to 8 to fit within these limits.",
                  "For Certified Kestrodyne 250 sn K1234, the Flywheel Dia, in. must be between 10 and 14\r\r"
                  "It is currently set to 16 but will be set to 14 to fit within these limits."}));
}

TEST_F(CertifiedFixture, CoastdownReadingsAreReplacedSilently)
{
    // Spec 58 is the fourth reading (55 + 3), so it is held to certificate entry 9, 16.5. Readings
    // have no range: one that differs in value is replaced.
    dyno(58) = "17";
    dyno(56) = "";        // numerically equal to the certificate's 0: kept
    EXPECT_EQ(Check(1), 1);
    EXPECT_EQ(dyno(58), "16.5");
    EXPECT_EQ(dyno(56), "");
    EXPECT_TRUE(dialogs.shown.empty());
    // Mode 2 leaves the dyno specs alone.
    dyno(58) = "17";
    EXPECT_EQ(Check(2), 0);
    EXPECT_EQ(dyno(58), "17");
}

// The limits change the test in memory only: its file is not written, the
// test is not marked as changed, and each explanation is given once a
// session for a test, however often its specs are held again (every output
// request holds the specs it reads from the file).
TEST_F(CertifiedFixture, TheTestChangesInMemoryOnlyAndEachMessageIsShownOnce)
{
    dialogs.autoOk = true;   // the messages are expected
    std::filesystem::create_directories(home.path() + "/zlgdata/Shop");
    s.test.CurrentTestFolder = "Shop";
    s.test.CurrentTestName = "pull.cfg";
    s.test.CurrentTestPath = home.path() + "/zlgdata/Shop/pull.cfg";
    const std::string file = "as the user saved it\r\n";
    test::writeFile(s.test.CurrentTestPath, file);
    auto outside = [&] {
        dyno(20) = "9";
        engine(2) = "12";
    };
    outside();
    EXPECT_EQ(Check(3, 0), 1);
    EXPECT_EQ(dyno(20), "6");
    EXPECT_EQ(engine(2), "8");
    // One message for the width and one for the cylinder count.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(s.test.TestChanged, 0);
    EXPECT_EQ(test::readFile(s.test.CurrentTestPath), file);
    // A single directory entry means that no backup or temporary file was left beside the test
    // either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() + "/zlgdata/Shop"),
                            std::filesystem::directory_iterator()),
              1);

    // The same values again (the next request reads them from the file):
    // held again, without a word.
    outside();
    // The flag is still 1 although no message appears: it reports the replaced specs, not the
    // dialogs.
    EXPECT_EQ(Check(3, 0), 1);
    EXPECT_EQ(dyno(20), "6");
    EXPECT_EQ(dialogs.shown.size(), 2u);
    // Another value, or the same in another test, is explained.
    dyno(20) = "12";
    Check(1);
    EXPECT_EQ(dialogs.shown.size(), 3u);
    // Only the path changes and CurrentTestName stays, so the path is what tells two tests apart
    // here.
    s.test.CurrentTestPath = home.path() + "/zlgdata/Shop/other.cfg";
    // Set again because the check before it has already brought the width down to 6.
    dyno(20) = "12";
    Check(1);
    EXPECT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(test::readFile(home.path() + "/zlgdata/Shop/pull.cfg"), file);
}

TEST_F(CertifiedFixture, NoFlywheelSpecsMeansNothingIsChecked)
{
    // Diameter and width are blank while the weight still reads 280, and that is enough to skip
    // the whole check. The caller's flag keeps its 5, and the blank bore is not raised to 3 as it
    // would be otherwise.
    dyno(10) = "  ";
    dyno(20) = "";
    engine(1) = "";
    EXPECT_EQ(Check(3, 5), 5);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(engine(1), "");
}

TEST_F(CertifiedFixture, MinimumAboveMaximumIsLowered)
{
    dialogs.autoOk = true;   // the messages are expected
    s.edition.CertifiedDynoSpecs[3] = "7";   // width minimum above its maximum 6
    dyno(20) = "6.5";
    EXPECT_EQ(Check(1), 1);
    // The lowered minimum is stored back in the certificate held in memory. The width of 6.5 is
    // then measured against 6 to 6.
    EXPECT_EQ(s.edition.CertifiedDynoSpecs[3], "6");
    EXPECT_EQ(dyno(20), "6");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("must be between 6 and 6"), std::string::npos);
}

// ---- dyno speed channels ------------------------------------------------------

struct SpeedCase {
    const char* name;
    // As the case names tell: 0 direct drive, 1 clutch, 2 no clutch, 3 chassis.
    int dynoType;
    // With 0 a "DynoTq" channel is ignored; the cases that expect a torque channel pass -97.
    double method;
    std::vector<std::pair<int, const char*>> channels;   // used channels and their texts
    // Expected results; a channel of 0 means none was found. rpmConversion is 1 in the cases of
    // types 0 and 2, and 0 in those of types 1 and 3.
    int wheel, rpmConversion, torque, onChannel1;
    // New text for channel 1 when a chassis dyno finds a dyno text there. Four magnets give four
    // pulses a turn, as do four two-stroke cylinders firing once a turn, hence "4 Cylinder, 2
    // Stroke"; without a magnet count it is 1 cylinder.
    const char* channel1Text;   // nullptr: left alone
};

TEST(SpeedChannels, EdgeCases)
{
    const SpeedCase cases[] = {
        {"clutch, wheel on 3", 1, 0, {{1, "8 Cylinder, 4 Stroke"}, {3, "Dyno Wheel RPM 4 Magnets"}}, 3, 0, 0, 0, nullptr},
        {"direct drive, no wheel", 0, 0, {{1, "8 Cylinder, 4 Stroke"}}, 1, 1, 0, 0, nullptr},
        {"no clutch, dyno on 1", 2, 0, {{1, "Dyno, 4 Magnets"}}, 1, 1, 0, 1, nullptr},
        {"chassis, dyno text on 1", 3, 0, {{1, "Dyno Roll, 4 MAG"}}, 0, 0, 0, 0, "4 Cylinder, 2 Stroke"},
        {"chassis, dyno text without magnets", 3, 0, {{1, "Dyno Roll"}}, 0, 0, 0, 0, "1 Cylinder, 2 Stroke"},
        {"torque arm", 0, -97, {{2, "Dyno Wheel RPM"}, {5, "DynoTq 0-4096 = 0-500 FtLb"}}, 2, 1, 5, 0, nullptr},
        {"torque arm, later torque wins", 3, -97, {{4, "DynoTq a"}, {6, "DynoTq b"}}, 0, 0, 6, 0, nullptr},
        {"no match, chassis", 3, 0, {{2, "Freq Input"}}, 0, 0, 0, 0, nullptr},
        {"torque needs a method", 3, 0, {{5, "DynoTq 0-4096 = 0-500 FtLb"}}, 0, 0, 0, 0, nullptr},
        {"unused channels are passed over", 1, 0, {}, 0, 0, 0, 0, nullptr},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Indexed by channel number, so entry 0 stands for no channel.
        std::vector<int16_t> inUse(32, 0);
        std::vector<std::string> texts(32);
        for (auto [ch, t] : c.channels) {
            inUse[ch] = 1;
            texts[ch] = t;
        }
        // A wheel text on a channel not in use: a search that looked at the texts alone would
        // return 3.
        if (std::string(c.name) == "unused channels are passed over") texts[3] = "Dyno Wheel RPM";
        SpeedChannelInput in{14, c.dynoType, c.method, inUse, texts};
        const SpeedChannels r = FindSpeedChannels(in);
        EXPECT_EQ(r.dynoWheelChannel, c.wheel);
        EXPECT_EQ(r.rpmConversion, c.rpmConversion);
        EXPECT_EQ(r.DynoTorqueChannel, c.torque);
        EXPECT_EQ(r.DynoOnChannel1, c.onChannel1);
        EXPECT_EQ(r.gearFlag, 0);
        EXPECT_EQ(r.channel1Text.has_value(), c.channel1Text != nullptr);
        // EXPECT_EQ does not end the test on a mismatch, so an empty result must be kept from
        // being dereferenced.
        if (c.channel1Text && r.channel1Text) {
            EXPECT_EQ(*r.channel1Text, c.channel1Text);
        }
    }
}

TEST(SpeedChannels, ProgramStateUse)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    s.specs.SpecStrings[s.layout.slot(1, 0)] = " 4";   // USB box: 27 channels, family 3
    s.specs.SpecStrings[s.layout.slot(6, 61)] = " 3";
    s.channels.ChannelInUse[1] = 1;
    s.channels.ChannelType[1] = "Dyno Roll, 6 Mag";
    s.channels.ChannelInUse[20] = 1;
    s.channels.ChannelType[20] = "Dyno Wheel RPM";
    s.calc.CalcWarnings[0] = "old warning";
    s.dat.LoggerFamily = 1;   // the recording's logger, whatever the specs now name
    // 9 is a channel the search cannot return here, so a value left alone can be told from one
    // that was set.
    int wheel = 9, dynoWheel = 9;
    FindSpeedChannels(s, wheel, dynoWheel);
    EXPECT_EQ(wheel, 20);
    EXPECT_EQ(dynoWheel, 20);
    EXPECT_EQ(s.channels.ChannelType[1], "6 Cylinder, 2 Stroke");
    EXPECT_EQ(s.calc.CalcWarnings[0], "");
    EXPECT_EQ(s.dat.LoggerFamily, 1);

    // Nothing found: the caller's wheel channel stays.
    s.channels.ChannelInUse[20] = 0;
    wheel = 9;
    // Channel 20 keeps its wheel text but is out of use, and channel 1 now carries the cylinder
    // text from the first call, so neither matches.
    FindSpeedChannels(s, wheel, dynoWheel);
    EXPECT_EQ(wheel, 9);
    // Unlike wheel, dynoWheel is overwritten with 0 when nothing is found.
    EXPECT_EQ(dynoWheel, 0);
}

} // namespace
