// Typed graph scales: the span checks of OK and their message, the spans
// forced on opening, what OK hands to the graph, and the scale files.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "graphs/ScaleSettings.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// The texts fill the inputs from index 0 on, and inputs past the end of the list stay empty. The
// list length is not checked, so a list must hold no more values than ScaleTexts has inputs.
ScaleTexts Texts(std::initializer_list<const char*> values)
{
    ScaleTexts t;
    size_t i = 0;
    for (const char* v : values) t[i++] = v;
    return t;
}

// Each kind of X axis has its own four inputs, in the order X maximum, X minimum, Y maximum, Y
// minimum. Kind 0 reads inputs 0 to 3, kind 1 reads 4 to 7 and kind 2 reads 8 to 11, which is why
// the later rows begin with empty texts.
TEST(ScaleSpans, FirstFailingPairGivesTheMessage)
{
    struct Case {
        int xType;
        ScaleTexts texts;
        std::string message;
    };
    // The X pair is tested before the Y pair, and only the first failure is told. In the first
    // time row both pairs are too close, 10 - 9.5 = .5 second and 2 - 1.95 = .05, yet the message
    // is about time. With the minimum at 9 the span is exactly 1 second, which passes, and the Y
    // message appears. The message quotes the inputs as typed, so ".6" gets no leading zero.
    const Case cases[] = {
        {0, Texts({"3000", "2600", "100", "0"}),
         "Max RPM = 3000\rMin RPM = 2600\r\rMax RPM must be at least 500 RPM greater than Min RPM"},
        // The check is strict: a span of exactly 500 RPM passes.
        {0, Texts({"3000", "2500", "100", "0"}), ""},
        {0, Texts({"3000", "2500", "1", ".6"}),
         "Max Recorded (Y) Data = 1\rMin Recorded (Y) Data = .6\r\rMax Recorded (Y) Data must be at least .5 units "
         "of Y data greater than Min Recorded (Y) Data"},
        {1, Texts({"", "", "", "", "10", "9.5", "2", "1.95"}),
         "Max Time, sec = 10\rMin Time, sec = 9.5\r\rMax Time, sec must be at least 1 second greater than Min Time, "
         "sec"},
        {1, Texts({"", "", "", "", "10", "9", "2", "1.95"}),
         "Max Y Data = 2\rMin Y Data = 1.95\r\rMax Y Data must be at least .1  greater than Min Y Data"},
        {2, Texts({"", "", "", "", "", "", "", "", "100", "95", "3", "0"}),
         "Max Distance, ft = 100\rMin Distance, ft = 95\r\rMax Distance, ft must be at least 10 feet greater than "
         "Min Distance, ft"},
        // The KPH graph (and every other kind) has no checks.
        {3, Texts({"0", "0", "0", "0"}), ""},
    };
    for (const Case& k : cases) EXPECT_EQ(ScaleSpanMessage(k.xType, k.texts), k.message) << k.xType;
}

// The array holds maximum and minimum in turn. A maximum below its minimum becomes the minimum
// plus a fixed step: 3000 + .1 for RPM, 20 + 5 for its Y data, 5 + .5 for time and 50 + 10 for
// distance. These steps are not the spans OK asks for: RPM is raised by .1 only, not by 500.
TEST(ScaleSpans, StoredMaximumsBelowTheirMinimumsAreRaised)
{
    std::array<double, kScaleInputs> m{};
    m = {2000, 3000, 10, 20, 1, 5, 0, 9, 0, 50, 0, 0};
    ForceScaleSpans(m);
    EXPECT_DOUBLE_EQ(m[0], 3000.1);
    EXPECT_EQ(m[2], 25);
    EXPECT_EQ(m[4], 5.5);
    EXPECT_EQ(m[6], 0);   // the Y pair of time graphs is left as it is
    EXPECT_EQ(m[8], 60);
    // The maximums of the four pairs raised above now lie over their minimums, and nothing may
    // move. The zeros at 6, 7, 10 and 11 show that equal values in the two remaining Y pairs are
    // left alone too.
    m = {4000, 3000, 30, 20, 9, 5, 0, 0, 80, 50, 0, 0};
    const auto before = m;
    ForceScaleSpans(m);
    EXPECT_EQ(m, before);
}

// The graph has one set of axis limits, so GraphXType decides which four of the twelve inputs
// reach it. Kind 3 shares inputs 0 to 3 with kind 0. Every input used here has a value that tells
// a wrong offset apart.
TEST(ScaleSpans, OkHandsTheFourInputsOfTheXKindToTheGraph)
{
    const ScaleTexts t = Texts({"7000", "2000", "500", "0", "30", "5", "200", "-10", "1320", "0", "150", "1"});
    const struct {
        int xType;
        double xMax, xMin, yMax, yMin;
    } cases[] = {{0, 7000, 2000, 500, 0}, {3, 7000, 2000, 500, 0}, {1, 30, 5, 200, -10}, {2, 1320, 0, 150, 1}};
    for (const auto& k : cases) {
        // A new state for each kind keeps limits set by the case before from passing for this
        // one's.
        ProgramState s;
        s.config.GraphXType = k.xType;
        ApplyScaleTexts(s, t);
        EXPECT_EQ(s.graph.AxisXMax, k.xMax);
        EXPECT_EQ(s.graph.AxisXMin, k.xMin);
        EXPECT_EQ(s.graph.AxisYMax, k.yMax);
        EXPECT_EQ(s.graph.AxisYMin, k.yMin);
    }
}

TEST(ScaleFiles, ShortFileKeepsTheRemainingInputs)
{
    ScaleTexts t = Texts({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    // The result is the number of lines taken. Both line endings are accepted, here mixed in one
    // text.
    EXPECT_EQ(ReadScaleFileText("6500\r\n2000\r\n300\n", t), 3);
    EXPECT_EQ(t, Texts({"6500", "2000", "300", "d", "e", "f", "g", "h", "i", "j", "k", "l"}));
    // Lines past the twelfth are not read; an empty line is an input's text.
    std::string many;
    for (int i = 0; i < 14; ++i) many += (i == 1 ? std::string() : std::to_string(i)) + "\r\n";
    EXPECT_EQ(ReadScaleFileText(many, t), 12);
    EXPECT_EQ(t[1], "");
    EXPECT_EQ(t[11], "11");
    // Writing gives twelve lines whatever is filled in, each ended by CR LF. Empty inputs become
    // empty lines, which keeps each value at its position when the file is read back.
    EXPECT_EQ(ScaleFileText(Texts({"1", "", "-2.5"})), "1\r\n\r\n-2.5\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

struct ScaleFileDialogs : ::testing::Test {
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    ProgramState s;
    ScaleTexts typed = Texts({"7000", "2000", "500", "0", "30", "5", "200", "-10", "1320", "0", "150", "1"});
    void SetUp() override { s.programFolder = folder.path(); }
    // The file name is the name the user typed, with no extension added.
    std::string file(const std::string& name) const { return folder.path() + "/Scales/" + name; }
};

// One call runs through the whole exchange, taking the queued answers in order. It shows seven
// dialogs: name, refusal, name, overwrite question, advice, name, overwrite question. After a
// refusal or a No the name is asked for again, so an answer missing from the queue would upset the
// ones after it.
TEST_F(ScaleFileDialogs, SaveAsksAgainUntilANameIsUsable)
{
    ASSERT_TRUE(fs::create_directories(folder.path() + "/Scales"));
    ASSERT_TRUE(writeFileAtomic(file("Dyno"), "old"));
    // A marker value: saving scales must leave the work file path of the program as it was.
    s.files.WorkFilePath = "kept";
    dialogs.answerText("..\\outside");   // refused
    dialogs.answer(MsgAnswer::OK);
    dialogs.answerText("Dyno");          // exists: No
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::OK);
    dialogs.answerText("Dyno");          // exists: Yes
    dialogs.answer(MsgAnswer::Yes);
    EXPECT_TRUE(SaveScaleSettings(s, dialogs, typed));
    const auto texts = dialogs.texts();
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(dialogs.shown[0].title, "Name for Scale Settings");
    EXPECT_EQ(texts[0], "Under what name should these current Scale Settings be saved?");
    EXPECT_EQ(texts[1], "The program can not use this name.  Try again, using just letters and numbers (not special "
                        "characters).");
    EXPECT_EQ(texts[3], "This name:\r\r      Dyno\r\rAlready exists.  Do you want to use this name anyway and "
                        "overwrite the current Scale Settings saved to this name?\r\r    " + file("Dyno"));
    EXPECT_EQ(dialogs.shown[3].title, "Name Already Exists");
    EXPECT_EQ(texts[4], "Try entering a different name.");
    EXPECT_EQ(s.files.WorkFilePath, "kept");
    std::string bytes;
    ASSERT_TRUE(readWholeFile(file("Dyno"), bytes));
    EXPECT_EQ(bytes, ScaleFileText(typed));
    EXPECT_FALSE(fs::exists(folder.path() + "/outside"));

    // An empty answer ends without saving.
    dialogs.answerText("");
    EXPECT_FALSE(SaveScaleSettings(s, dialogs, typed));
}

// The bool argument chooses between using the saved scales (false) and deleting them (true). Both
// ask first, and the texts passed in change only after a Yes to using them.
TEST_F(ScaleFileDialogs, PickUsesOrDeletesAfterTheQuestion)
{
    ASSERT_TRUE(fs::create_directories(folder.path() + "/Scales"));
    ASSERT_TRUE(writeFileAtomic(file("Short"), "8000\r\n3000\r\n"));
    ScaleTexts t = typed;
    dialogs.answer(MsgAnswer::No);
    EXPECT_FALSE(PickScaleSettings(s, dialogs, "Short", false, t));
    EXPECT_EQ(t, typed);
    EXPECT_EQ(dialogs.shown[0].title, "Use Settings From Short?");
    EXPECT_EQ(dialogs.shown[0].text, "Use the scales saved under the name:\r\r      Short\r\rAnswer Yes and the current "
                                     "scale settings will be overwritten by these saved settings.");
    // The file has two lines, so only the first two inputs are replaced and input 2 keeps its 500.
    dialogs.answer(MsgAnswer::Yes);
    EXPECT_TRUE(PickScaleSettings(s, dialogs, "Short", false, t));
    EXPECT_EQ(t[0], "8000");
    EXPECT_EQ(t[1], "3000");
    EXPECT_EQ(t[2], "500");

    dialogs.answer(MsgAnswer::Yes);
    PickScaleSettings(s, dialogs, "Short", true, t);
    EXPECT_EQ(dialogs.shown.back().title, "Delete Settings From Short?");
    EXPECT_EQ(dialogs.shown.back().text, "Delete the scales saved under the name:\r\r      Short\r\r");
    EXPECT_FALSE(fs::exists(file("Short")));

    // A file that can not be read.
    dialogs.answer(MsgAnswer::Yes);
    // The file was deleted above, so the Yes leads to a failed read, and the OK answers the
    // message about it.
    dialogs.answer(MsgAnswer::OK);
    EXPECT_FALSE(PickScaleSettings(s, dialogs, "Short", false, t));
    EXPECT_EQ(dialogs.texts().back(), "Scales saved to 'Short' seem to be corrupted and can not be Opened.");
}

} // namespace
} // namespace zl
