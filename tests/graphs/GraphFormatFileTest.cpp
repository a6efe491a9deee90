// Saved graph formats: the 109-line file, saving over an existing name,
// names that would leave the folder, and what opening a format takes
// (auto-scaling, the keep-scale boxes, a short file).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "graphs/GraphFormatFile.h"
#include "graphs/GraphSettingsFiles.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

struct GraphFormats : ::testing::Test {
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    ProgramState s;
    GraphFormatChoices c;

    void SetUp() override { s.programFolder = folder.path(); }
    std::string formatFile(const std::string& name) const { return folder.path() + "/GraphFormats/" + name; }
    std::string read(const std::string& path) const
    {
        std::string bytes;
        readWholeFile(path, bytes);
        return bytes;
    }
    // A format of manual scales against time with data types 2 and 7.
    void WriteTimeFormat(const std::string& name, int autoScale = 0, int xType = 1)
    {
        TextWriter w;
        w.integer(autoScale);
        w.integer(xType);
        w.integer(3);
        w.integer(2);
        w.integer(0);
        for (int k = 1; k <= 100; ++k) w.integer(k == 2 || k == 7 ? 1 : 0);
        for (const char* v : {"40", "10", "250", "-5"}) w.line(v);
        fs::create_directories(folder.path() + "/GraphFormats");
        ASSERT_TRUE(w.commit(formatFile(name)));
    }
};

TEST_F(GraphFormats, SavedFileHoldsTheExpected109Lines)
{
    s.startup.AutoScale = 0;
    s.config.GraphXType = 1;
    s.config.GraphRunChoice = 12;
    s.config.GraphChoice3 = -1;
    s.config.GraphChannelFlags[0] = 1;   // not in the file
    s.config.GraphChannelFlags[1] = 1;
    s.config.GraphChannelFlags[40] = 1;
    s.config.GraphChannelFlags[99] = 1;
    s.graph.AxisXMax = 20.5;
    s.graph.AxisXMin = 0;
    s.graph.AxisYMax = 300;
    s.graph.AxisYMin = -0.25;
    s.ui.GraphCancelled = 1;
    c.name = "Pulls vs Time";
    SavingFormats(s, dialogs, kSaveGraphFormat, c);
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];

    std::string expected = " 0 \r\n 1 \r\n 12 \r\n-1 \r\n 0 \r\n";
    for (int k = 1; k <= 99; ++k) expected += (k == 1 || k == 40 || k == 99) ? " 1 \r\n" : " 0 \r\n";
    expected += " 0 \r\n20.5\r\n0\r\n300\r\n-.25\r\n";
    const std::string written = read(formatFile("Pulls vs Time"));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(splitLines(written).size(), 109u);
    EXPECT_EQ(s.ui.GraphCancelled, 0);
    EXPECT_EQ(s.ui.HistoryCaller, 1);
}

TEST_F(GraphFormats, ExistingNameIsOverwrittenOnlyAfterYes)
{
    WriteTimeFormat("Mine");
    const std::string old = read(formatFile("Mine"));
    c.name = "Mine";
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::OK);
    SavingFormats(s, dialogs, kSaveGraphFormat, c);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].title, "Name Already Exists");
    EXPECT_EQ(dialogs.shown[0].text,
              "This name:\r\r      Mine\r\rAlready exists.  Do you want to use this name anyway and overwrite the "
              "current Graph Format Settings saved to this name?\r\r    " + formatFile("Mine"));
    EXPECT_EQ(dialogs.shown[1].text, "Try entering a different name.");
    EXPECT_EQ(read(formatFile("Mine")), old);

    dialogs.answer(MsgAnswer::Yes);
    SavingFormats(s, dialogs, kSaveGraphFormat, c);
    EXPECT_NE(read(formatFile("Mine")), old);

    // No name at all.
    c.name.clear();
    dialogs.answer(MsgAnswer::OK);
    SavingFormats(s, dialogs, kSaveGraphFormat, c);
    EXPECT_EQ(dialogs.texts().back(), "You must enter some type of name before a Graph Format can be saved.");
}

// A format that is there but does not read (larger than any format) is
// told once while the window shows: its hint, the save answered No at the
// question to replace it, the hint after that save and the open (OK) all
// come back to it. Shown again, the window tells it again.
TEST_F(GraphFormats, AFormatThatDoesNotReadIsToldOnceAWindowShowing)
{
    WriteTimeFormat("Mine");
    std::string big = read(formatFile("Mine"));
    big.resize(static_cast<size_t>(kSettingsFileLimit) + 1, '\n');
    ASSERT_TRUE(writeFileAtomic(formatFile("Mine"), big));
    c.name = "Mine";
    dialogs.autoOk = true;   // the messages are expected
    auto told = [&] {
        const auto texts = dialogs.texts();
        return std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
            return t.find("The Graph Format Settings are not changed.") != std::string::npos;
        });
    };
    UpdateCurrentGraphFormatName(s, dialogs, c);
    EXPECT_EQ(told(), 1);
    dialogs.answer(MsgAnswer::Yes);   // use the name anyway
    dialogs.answer(MsgAnswer::No);    // do not replace the file
    SavingFormats(s, dialogs, kSaveGraphFormat, c);
    UpdateCurrentGraphFormatName(s, dialogs, c);
    SavingFormats(s, dialogs, kOpenGraphFormat, c);
    EXPECT_EQ(told(), 1) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(read(formatFile("Mine")), big);

    c.told.clear();   // the window shown again
    UpdateCurrentGraphFormatName(s, dialogs, c);
    EXPECT_EQ(told(), 2);
}

TEST_F(GraphFormats, NamesThatLeaveTheFolderAreRefused)
{
    // A file beside the folder that a path-like name would reach.
    fs::create_directories(folder.path() + "/GraphFormats");
    ASSERT_TRUE(writeFileAtomic(folder.path() + "/victim", "keep"));
    for (const char* name : {"..\\victim", "../victim", "..", "sub\\victim", "C:victim", "a..b", "x/y"}) {
        SCOPED_TRACE(name);
        c.name = name;
        dialogs.shown.clear();
        for (int action : {kSaveGraphFormat, kOpenGraphFormat, kPeekGraphFormat}) {
            dialogs.answer(MsgAnswer::OK);
            SavingFormats(s, dialogs, action, c);
        }
        dialogs.answer(MsgAnswer::OK);
        EXPECT_FALSE(DeleteGraphFormat(s, dialogs, name));
        ASSERT_EQ(dialogs.shown.size(), 4u);
        for (const auto& d : dialogs.shown)
            EXPECT_EQ(d.text, "The program can not use this name.  Try again, using just letters and numbers (not "
                              "special characters).");
        EXPECT_EQ(read(folder.path() + "/victim"), "keep");
    }
    EXPECT_TRUE(fs::is_empty(folder.path() + "/GraphFormats"));
}

TEST_F(GraphFormats, DeleteAsksFirst)
{
    WriteTimeFormat("Old");
    // The list leaves out what a save cut short left behind.
    ASSERT_TRUE(writeFileAtomic(formatFile(".New.a1b2c3.tmp"), "half"));
    EXPECT_EQ(GraphSettingsNames(s, kGraphFormatsFolder), std::vector<std::string>{"Old"});
    dialogs.answer(MsgAnswer::No);
    EXPECT_FALSE(DeleteGraphFormat(s, dialogs, "Old"));
    EXPECT_EQ(dialogs.shown[0].text, "Do you want to permanently delete Old ?");
    EXPECT_EQ(dialogs.shown[0].title, "Delete Format?");
    dialogs.answer(MsgAnswer::Yes);
    EXPECT_TRUE(DeleteGraphFormat(s, dialogs, "Old"));
    EXPECT_FALSE(fs::exists(formatFile("Old")));
}

// The four hints and what opening then takes, from one manual-scale format
// against time.
TEST_F(GraphFormats, HintsAndKeptScales)
{
    WriteTimeFormat("Manual Time");
    WriteTimeFormat("Auto Time", 1);
    struct Case {
        const char* name;
        int autoScale, xType;
        bool autoOff, keepYChecked;
        const char* hint;
        bool yEnabled, xEnabled;
        double xMax, yMax;   // after opening
        int autoScaleAfter;
    };
    const Case cases[] = {
        // The graph picks its own scales: they stay and so does auto-scaling.
        {"Manual Time", 1, 1, false, false, kHintCurrentAutoScaled, false, false, 1, 1, 1},
        // Same X type: both scales are taken unless kept.
        {"Manual Time", 0, 1, false, false, kHintPickScales, true, true, 40, 250, 0},
        {"Manual Time", 0, 1, false, true, kHintPickScales, true, true, 40, 1, 0},
        // "Turn Auto-Scaling Off" takes the format's manual scaling.
        {"Manual Time", 1, 1, true, false, kHintPickScales, true, true, 40, 250, 0},
        // Another X type keeps the X scales and takes the Y scales.
        {"Manual Time", 0, 0, false, false, kHintXTypesDiffer, true, false, 1, 250, 0},
        // The picked format is auto-scaled.
        {"Auto Time", 0, 1, false, false, kHintPickedAutoScaled, false, false, 1, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + k.hint);
        s.startup.AutoScale = k.autoScale;
        s.config.GraphXType = k.xType;
        s.graph.AxisXMax = s.graph.AxisYMax = 1;
        s.config.GraphChannelFlags.fill(0);
        s.config.GraphChannelFlags[0] = 1;
        c = GraphFormatChoices{};
        c.name = k.name;
        c.autoScalingOff = k.autoOff;
        UpdateCurrentGraphFormatName(s, dialogs, c);
        ASSERT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(c.hint, k.hint);
        EXPECT_EQ(c.keepYEnabled, k.yEnabled);
        EXPECT_EQ(c.keepXEnabled, k.xEnabled);
        c.keepYChecked = k.keepYChecked;
        SavingFormats(s, dialogs, kOpenGraphFormat, c);
        EXPECT_EQ(s.startup.AutoScale, k.autoScaleAfter);
        EXPECT_EQ(s.graph.AxisXMax, k.xMax);
        EXPECT_EQ(s.graph.AxisYMax, k.yMax);
        EXPECT_EQ(s.config.GraphXType, 1);
        EXPECT_EQ(s.config.GraphRunChoice, 3);
        EXPECT_EQ(s.config.GraphChoice3, 2);
        EXPECT_EQ(s.config.GraphChannelFlags[2], 1);
        EXPECT_EQ(s.config.GraphChannelFlags[7], 1);
        // Flag 0 is not in the file; line 105 is read and left alone.
        EXPECT_EQ(s.config.GraphChannelFlags[0], 1);
        EXPECT_EQ(s.config.GraphChannelFlags[99], 0);
    }
}

TEST_F(GraphFormats, ShortFileLeavesTheRestAsItWas)
{
    WriteTimeFormat("Full");
    const std::vector<std::string> lines = splitLines(read(formatFile("Full")));
    std::string cut;
    for (size_t i = 0; i < 50; ++i) cut += lines[i] + "\r\n";
    ASSERT_TRUE(writeFileAtomic(formatFile("Cut"), cut));
    s.startup.AutoScale = 0;
    s.config.GraphChannelFlags.fill(1);
    s.graph.AxisXMax = s.graph.AxisXMin = s.graph.AxisYMax = s.graph.AxisYMin = 7;
    c.name = "Cut";
    c.keepXEnabled = c.keepYEnabled = true;
    SavingFormats(s, dialogs, kOpenGraphFormat, c);
    ASSERT_TRUE(dialogs.shown.empty());
    // Lines 6 to 50 are flags 1 to 45.
    EXPECT_EQ(s.config.GraphChannelFlags[2], 1);
    EXPECT_EQ(s.config.GraphChannelFlags[3], 0);
    EXPECT_EQ(s.config.GraphChannelFlags[45], 0);
    EXPECT_EQ(s.config.GraphChannelFlags[46], 1);
    EXPECT_EQ(s.config.GraphChannelFlags[99], 1);
    EXPECT_EQ(s.graph.AxisXMax, 7);
    EXPECT_EQ(s.graph.AxisYMin, 7);
    EXPECT_EQ(s.config.GraphRunChoice, 3);
}

TEST_F(GraphFormats, MissingOrBlankName)
{
    c.name = "  ";
    SavingFormats(s, dialogs, kOpenGraphFormat, c);
    EXPECT_TRUE(dialogs.shown.empty());
    c.name = "Nowhere";
    dialogs.answer(MsgAnswer::OK);
    SavingFormats(s, dialogs, kOpenGraphFormat, c);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"File appears to be missing."});
    EXPECT_EQ(s.ui.HistoryCaller, 0);
}

} // namespace
} // namespace zl
