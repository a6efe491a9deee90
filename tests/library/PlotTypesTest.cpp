// The data-type lists of the graph and report selections: the shipped
// layout files, channels before the file's further lines, chassis wording,
// the end of the list, and a missing file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/PlotTypes.h"
#include "support/FakeServices.h"

using namespace zl;
namespace fs = std::filesystem;

namespace {

// Checks how PLOTTYPES turns a fixed-column layout file and the logger's channels into a numbered
// list. The returned list holds the texts to show, while matching name, description, scale and
// code arrays in the program state are filled under the same index, and the tests compare both.
// Spec returns a reference, so assigning to it sets the logger or dyno type that the next
// PLOTTYPES call reads. The first test parses the shipped files directly; the others use the
// fixture's temporary program folder, where the layout file and specs must be in place before the
// call.
std::string& Spec(ProgramState& s, int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }

// Builds one line in the file's columns, counted from 0: name from 0, description from 15, power
// from 43, code from 50. Each resize pads a short field and cuts a long one, so a description
// keeps at most 28 characters.
std::string Line(const std::string& name, const std::string& desc, int power, int code)
{
    std::string l = name;
    l.resize(15, ' ');
    l += desc;
    l.resize(43, ' ');
    l += std::to_string(power);
    l.resize(50, ' ');
    return l + std::to_string(code);
}

struct PlotTypesFixture : ::testing::Test {
    test::TempFolder dir;
    test::FakeDialogs dialogs;
    ProgramState s;

    void SetUp() override
    {
        s.programFolder = dir.path();
        dialogs.autoOk = true;   // the messages are expected
        // The folder starts empty. Only the graph file is ever written to it, so a report list
        // always meets a missing file here.
        fs::create_directories(fs::path(dir.path()) / "CALC");
    }
    void WriteGraphFile(const std::vector<std::string>& lines)
    {
        std::string bytes;
        for (const auto& l : lines) bytes += l + "\r\n";
        test::writeFile(dir.file("CALC/IDEZPLOT.CLC"), bytes);
    }
};

TEST(PlotTypeFiles, ShippedListsKeepTheirColumnsAndWording)
{
    for (const char* file : {"data/CALC/IDEZPLOT.CLC", "data/CALC/IDREPTSP.CLC"}) {
        SCOPED_TRACE(file);
        const std::string bytes = test::readFile(test::sourcePath(file));
        const std::vector<std::string> lines = PlotTypeFileLines(bytes);
        // Every line is read (nothing ends the list early) and all entries
        // show after 31 channels: entries 1 to 59.
        size_t crlf = 0;
        for (size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2)) ++crlf;
        ASSERT_EQ(lines.size(), crlf);
        // Entry 1 is the file's first line and stands in for channel 1, so 31 channels fill
        // entries 1 to 31 and the other lines follow. A file may therefore have at most 29 lines:
        // 31 + 29 - 1 = 59.
        EXPECT_LE(31 + lines.size() - 1, 59u);
        const PlotTypeLine first = ParsePlotTypeLine(lines[0]);
        EXPECT_EQ(first.name, "Engine RPM");
        EXPECT_EQ(first.code, 1);
        int corrected = 0;
        for (const std::string& l : lines) {
            SCOPED_TRACE(l);
            ASSERT_GT(l.size(), 45u);
            EXPECT_EQ(l[14], ' ');
            EXPECT_EQ(l[42], ' ');
            EXPECT_EQ(l[49], ' ');
            const PlotTypeLine p = ParsePlotTypeLine(l);
            const bool torque = p.code == 6 || p.code == 16, power = p.code == 7 || p.code == 17;
            if (torque) {
                // InStr gives a position counted from 1, and 0 when the text is absent.
                EXPECT_NE(InStr(p.name, "Tq"), 0);
            }
            if (power) {
                EXPECT_NE(InStr(p.name, "HP"), 0);
            }
            if (p.code == 16 || p.code == 17) {
                EXPECT_NE(InStr(p.name, "Cor"), 0);
            }
            if (torque || power) {
                // The blanks on both sides matter: the chassis wording replaces the word only when
                // a blank follows it.
                EXPECT_NE(InStr(p.description, " flywheel "), 0);
            }
            const bool saysCorrected = InStrNoCase(p.description, "corrected") > 0;
            // Checked both ways, so an observed entry described as "uncorrected" would fail too.
            EXPECT_EQ(saysCorrected, p.code == 16 || p.code == 17);
            corrected += saysCorrected;
        }
        // Without this total, a file that had lost its corrected entries would still pass the
        // checks on each line.
        EXPECT_EQ(corrected, 2);
    }
}

TEST_F(PlotTypesFixture, ChannelsComeAfterTheFirstLineAndBlankNamesAreNamed)
{
    WriteGraphFile({Line("Engine RPM", "Engine RPM", 0, 1), Line("Cor Tq", "Torque at flywheel (ft-lb)", 0, 16),
                    "Short line", Line("Gear Ratio", "Measured ratio", 1, 8)});
    Spec(s, kSpecLogger, kLoggerTypeItem) = "3";   // the 14-channel logger
    for (int c = 2; c <= 14; ++c) s.channels.ChannelName[static_cast<size_t>(c)] = "Ch" + std::to_string(c);
    s.channels.ChannelName[5] = "   ";
    // A longer earlier list leaves nothing behind.
    s.output.GraphDataTypeCode[40] = 23;
    s.output.GraphDataTypeName[40] = "BSFC";

    const auto list = PLOTTYPES(s, dialogs, kPlotTypesGraph);
    // Index 0, the first line, channels 2 to 14 and three more lines: 1 + 1 + 13 + 3 = 18.
    ASSERT_EQ(list.size(), 18u);
    EXPECT_EQ(list[1], "Engine RPM");
    EXPECT_EQ(s.output.GraphDataTypeCode[1], 1);
    EXPECT_EQ(list[2], "Ch2");
    // A channel's code is one less than its number, negated: channel 2 gives -1 and channel 14
    // gives -13.
    EXPECT_EQ(s.output.GraphDataTypeCode[2], -1);
    EXPECT_EQ(list[5], "Channel 5");
    // The name is made for the list: the test's channel keeps none, so the
    // list opened and left changes nothing a save would write.
    EXPECT_EQ(s.channels.ChannelName[5], "   ");
    EXPECT_EQ(s.output.GraphDataTypeName[5], "Channel 5");
    EXPECT_EQ(s.output.GraphDataTypeCode[14], -13);
    EXPECT_EQ(list[15], "Torque at flywheel (ft-lb)");
    EXPECT_EQ(s.output.GraphDataTypeName[15], "Cor Tq");
    EXPECT_EQ(s.output.GraphDataTypeCode[15], 16);
    // A line that ends inside the name column has no description, so its name is shown, and its
    // code reads as 0.
    EXPECT_EQ(list[16], "Short line");
    EXPECT_EQ(s.output.GraphDataTypeCode[16], 0);
    EXPECT_EQ(s.output.GraphDataTypeScale[17], 1);
    EXPECT_EQ(s.output.GraphDataTypeCode[17], 8);
    EXPECT_EQ(s.output.GraphDataTypeCode[40], 0);
    EXPECT_EQ(s.output.GraphDataTypeName[40], "");
    EXPECT_TRUE(dialogs.shown.empty());

    // Without a logger (type -1) only the file's lines are listed.
    Spec(s, kSpecLogger, kLoggerTypeItem) = "-1";
    const auto plain = PLOTTYPES(s, dialogs, kPlotTypesGraph);
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_EQ(s.output.GraphDataTypeCode[2], 16);
    // This entry held -13 after the call above, so a shorter list must clear what a longer one
    // left.
    EXPECT_EQ(s.output.GraphDataTypeCode[14], 0);
}

TEST_F(PlotTypesFixture, ChassisDynoWordingAndTheEndOfTheList)
{
    WriteGraphFile({Line("Engine RPM", "Engine RPM", 0, 1), Line("Cor Tq", "Torque at flywheel (ft-lb)", 0, 16),
                    Line("Obs Tq", "Torque at flywheel", 0, 6), Line("Stop", "The End of it", 0, 5),
                    Line("After", "Never listed", 0, 7)});
    Spec(s, kSpecLogger, kLoggerTypeItem) = "-1";
    struct Case {
        const char* dyno;
        int pref22;
        const char* torque;
    } cases[] = {
        {"0", 0, "Torque at flywheel (ft-lb)"},
        {"3", 0, "Torque at rear wheel (ft-lb)"},
        {"4", 1, "Torque at chassis rolls (ft-lb)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dyno);
        Spec(s, kSpecDyno, kDynoTypeItem) = c.dyno;
        s.prefs.Pref[kPrefChassisTorqueAtRolls] = static_cast<int16_t>(c.pref22);
        const auto list = PLOTTYPES(s, dialogs, kPlotTypesGraph);
        ASSERT_EQ(list.size(), 4u);   // "End" in a description ends the list
        // The replaced wording is not cut to the file's column: "Torque at chassis rolls (ft-lb)"
        // has 31 characters where the column holds 28.
        EXPECT_EQ(list[2], c.torque);
        EXPECT_EQ(s.output.GraphDataTypeDesc[2], c.torque);
        EXPECT_EQ(list[3], "Torque at flywheel");   // no blank after the word: unchanged
    }
}

TEST_F(PlotTypesFixture, AMissingFileIsNamedAndLeavesOnlyTheChannels)
{
    Spec(s, kSpecLogger, kLoggerTypeItem) = "1";   // four channels
    // Old codes in every entry, so that the zeros expected below prove clearing and not just a
    // fresh state.
    for (int i = 1; i < 30; ++i) s.output.ReportDataTypeCode[static_cast<size_t>(i)] = 16;
    const auto list = PLOTTYPES(s, dialogs, kPlotTypesReport);
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"PLOTTYPESEr: 53  File not found: \\CALC\\IDREPTSP.CLC"});
    // Index 0 and entries 1 to 4. Entry 1 stays reserved for the file's first line, blank with
    // code 0, so the channels keep their places from entry 2.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(s.output.ReportDataTypeCode[1], 0);
    EXPECT_EQ(s.output.ReportDataTypeName[1], "");
    EXPECT_EQ(s.output.ReportDataTypeCode[4], -3);
    for (int i = 5; i < 30; ++i) EXPECT_EQ(s.output.ReportDataTypeCode[static_cast<size_t>(i)], 0) << i;
}

} // namespace
