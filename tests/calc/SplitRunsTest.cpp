// Splitting a test into one test per run: the windows and marks of the new
// tests, the names, stopping, and failures that must leave the current test
// as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "RunsFixture.h"
#include "calc/LapFile.h"
#include "calc/SplitTest.h"
#include "core/AtomicFile.h"
#include "core/VbText.h"

using namespace zl;
using namespace zl::test;

namespace {

std::vector<int16_t> Counting(int n, int from = 0)
{
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(from + i);
    return v;
}

struct Split : RunsFixture {
    SplitWindows windows;
    std::vector<int> summaries;
    std::string originalDat, originalLap, originalSpec;

    void SetUp() override
    {
        RunsFixture::SetUp();
        windows.buildResultsSummary = [this] { summaries.push_back(s.runs.CurrentRun); };
    }

    // The current test with runs whose first and last marks are given.
    void Runs(const std::vector<std::pair<int32_t, int32_t>>& marks, int samples = 2000, bool v1 = false)
    {
        originalDat = v1 ? WriteDat(V1({Counting(samples), Counting(samples, 5000), Counting(samples, 10000)}))
                         : WriteDat(V2({Counting(samples)}));
        auto& t = s.runs;
        const size_t rows = marks.size() + 1;
        t.LapStartTime.assign(rows, 0);
        t.LapEndTime.assign(rows, 0);
        t.LapSegmentsA.assign(rows, {});
        t.LapSegmentsB.assign(rows, {});
        for (size_t i = 1; i < rows; ++i) {
            t.LapSegmentsA[i] = {marks[i - 1].first, 0, 0};
            t.LapSegmentsB[i] = {marks[i - 1].second, 0, 0};
            t.LapEndTime[i] = (marks[i - 1].second - marks[i - 1].first) / 100.0;
        }
        t.RunCount = static_cast<int>(marks.size());
        s.history.HistFile[0] = s.test.CurrentTestPath;
        WriteSpec();
        originalSpec = Read("run1.CFG");
        writeFile(path("run1.LAP"), " 3 \r\n");
        originalLap = Read("run1.LAP");
    }
    void Names(const std::vector<std::string>& names)
    {
        dialogs.answer(MsgAnswer::Yes);   // the offer
        for (const std::string& n : names) {
            dialogs.answerText(n);
            dialogs.answer(MsgAnswer::OK);   // "... saved."
        }
    }
    void ExpectCurrentUnchanged()
    {
        EXPECT_EQ(Read("run1.DAT"), originalDat);
        EXPECT_EQ(Read("run1.LAP"), originalLap);
        EXPECT_EQ(Read("run1.CFG"), originalSpec);
        EXPECT_EQ(s.history.OpenConvertFlag, 0);
    }
    std::vector<int16_t> Samples(const std::string& name)
    {
        const std::optional<DatFile> f = loadDatFile(path(name));
        if (!f) return {};
        return f->v2 ? f->v2file.Rpm[1] : f->v1file.channels[0];
    }
};

} // namespace

TEST_F(Split, ThreeRunsBecomeThreeTests)
{
    Runs({{100, 500}, {700, 1200}, {1500, 2000}});
    Names({"run2", "run3"});
    dialogs.answer(MsgAnswer::OK);   // open each new file ...
    ASSERT_TRUE(OfferSplitTest(s, dialogs, 3, windows));

    EXPECT_EQ(Samples("run2.DAT"), Counting(700, 500));
    EXPECT_EQ(Read("run2.LAP"), " 1 \r\n 0 , 5 , 201 , 700  \r\n");
    EXPECT_EQ(Samples("run3.DAT"), Counting(800, 1200));
    EXPECT_EQ(Read("run3.LAP"), " 1 \r\n 0 , 5 , 301 , 800  \r\n");
    EXPECT_EQ(Read("run2.CFG"), originalSpec);
    // The current test keeps every sample of its run, the last one too.
    EXPECT_EQ(Samples("run1.DAT"), Counting(500));
    EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 4 , 100 , 500  \r\n");
    // The whole recording is kept beside it, and the closing message says where.
    EXPECT_EQ(Read("run1.BAK"), originalDat);
    EXPECT_NE(dialogs.shown.back().text.find("kept in:\r\r    " + path("run1.BAK")), std::string::npos)
        << dialogs.shown.back().text;

    EXPECT_EQ(summaries, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(s.test.CurrentTestName, "run3.CFG");
    EXPECT_EQ(s.runs.CurrentRun, 0);
    EXPECT_EQ(s.history.OpenConvertFlag, 0);
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    ASSERT_GE(dialogs.defaults.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Enter a new File Name for 2nd Run.");
    EXPECT_EQ(dialogs.shown[1].title, "Enter File Name");
    EXPECT_EQ(dialogs.shown[2].text, "run2 saved.  Click on OK to continue.");
}

TEST_F(Split, AnOlderBackupOfTheRecordingIsKept)
{
    Runs({{100, 500}, {700, 1200}});
    writeFile(path("run1.BAK"), "before the noise spikes were edited out");
    Names({"run2"});
    dialogs.answer(MsgAnswer::OK);
    ASSERT_TRUE(OfferSplitTest(s, dialogs, 2, windows));
    EXPECT_EQ(Read("run1.BAK"), "before the noise spikes were edited out");
    EXPECT_EQ(Samples("run1.DAT"), Counting(500));
}

TEST_F(Split, LongRunsKeepTheirMarks)
{
    // Windows far beyond 32767 samples.
    Runs({{1000, 40000}, {41000, 90000}}, 90000);
    Names({"long2"});
    dialogs.answer(MsgAnswer::OK);
    ASSERT_TRUE(OfferSplitTest(s, dialogs, 2, windows));
    EXPECT_EQ(Read("long2.LAP"), " 1 \r\n 0 , 490 , 1001 , 50000  \r\n");
    EXPECT_EQ(Samples("long2.DAT").size(), 50000u);
    EXPECT_EQ(Samples("run1.DAT").size(), 40000u);
}

TEST_F(Split, VersionOnePairsFollowEachChannel)
{
    EXPECT_EQ(SplitLapFileText(0, 7, 201, 700, 3), " 1 \r\n 0 , 7 , 201 , 700 , 901 , 1400 , 1601 , 2100  \r\n");
    Runs({{100, 500}, {700, 1200}}, 2000, true);
    Names({"run2"});
    dialogs.answer(MsgAnswer::OK);
    ASSERT_TRUE(OfferSplitTest(s, dialogs, 2, windows));
    const std::optional<DatFile> f = loadDatFile(path("run2.DAT"));
    ASSERT_TRUE(f && !f->v2);
    EXPECT_EQ(f->v1file.channels[1], Counting(700, 5500));
    EXPECT_EQ(Read("run2.LAP"), " 1 \r\n 0 , 5 , 201 , 700 , 901 , 1400 , 1601 , 2100  \r\n");
}

TEST_F(Split, NamesAsTypedAndProposals)
{
    Runs({{100, 500}, {700, 1200}, {1500, 2000}});
    s.test.CurrentTestPath = path("run1.CFG");
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answerText("RUN7.CFG");
    dialogs.answer(MsgAnswer::OK);
    dialogs.answerText("other");
    dialogs.answer(MsgAnswer::OK);
    dialogs.answer(MsgAnswer::OK);
    ASSERT_TRUE(OfferSplitTest(s, dialogs, 3, windows));
    EXPECT_TRUE(Exists("RUN7.CFG"));
    EXPECT_TRUE(Exists("RUN7.DAT"));
    EXPECT_TRUE(Exists("other.CFG"));
    EXPECT_TRUE(Exists("other.DAT"));
    EXPECT_TRUE(Exists("other.LAP"));
    // The proposals advance from the base name whatever was typed.
    EXPECT_EQ(dialogs.defaults, (std::vector<std::string>{"run2", "run3"}));
}

// A name offered for a run never names a test that is there (here by its
// data file only) or one the split made itself: Enter through the names
// never writes over a test.
TEST_F(Split, ProposalsPassOverTestsThereAndTestsItMade)
{
    Runs({{100, 500}, {700, 1200}, {1500, 2000}});
    writeFile(path("RUN3.dat"), "another test's data");
    Names({"run4", "run5"});
    dialogs.answer(MsgAnswer::OK);   // open each new file ...
    ASSERT_TRUE(OfferSplitTest(s, dialogs, 3, windows));
    EXPECT_EQ(dialogs.defaults, (std::vector<std::string>{"run2", "run5"}));
    EXPECT_EQ(Read("RUN3.dat"), "another test's data");
    EXPECT_EQ(Samples("run4.DAT"), Counting(700, 500));
}

// Enter through every name of a test of 111 runs, spelt as the examples
// are: no name offered is a test that is there or one the split made (the
// offers go on past the two digits' wrap), every run becomes a test of its
// own spelt as the test split, and the tests there are left alone.
TEST_F(Split, EnterThroughAHundredAndElevenRuns)
{
    constexpr int kRuns = 111;
    std::vector<std::pair<int32_t, int32_t>> marks;
    for (int k = 0; k < kRuns; ++k) marks.push_back({k * 20 + 5, k * 20 + 15});
    Runs(marks, kRuns * 20 + 10);
    std::filesystem::rename(path("run1.DAT"), path("run1.dat"));
    std::filesystem::rename(path("run1.LAP"), path("run1.lap"));
    std::filesystem::rename(path("run1.CFG"), path("run1.cfg"));
    s.test.CurrentTestPath = path("run1.cfg");
    SplitCurrentTestPath(s);
    const std::vector<std::string> there = {"RUN50.dat", "run05.LAP", "Run00.cfg"};
    for (const std::string& name : there) writeFile(path(name), "another test's " + name);
    dialogs.autoOk = true;   // "... saved." and the closing note
    dialogs.onShow = [this](const ShownDialog& d) {
        if (d.kind == "input") dialogs.answerText(d.name);                          // Enter: the name offered
        else if (d.title.rfind("Break Up Test File", 0) == 0) dialogs.answer(MsgAnswer::Yes);
        else if (d.buttons != MsgButtons::OK) dialogs.answer(d.defaultButton == 0 ? MsgAnswer::Yes : MsgAnswer::No);
    };
    ASSERT_TRUE(OfferSplitTest(s, dialogs, kRuns, windows));

    std::vector<std::string> offered, seen = {"RUN1", "RUN50", "RUN05", "RUN00"};
    for (const ShownDialog& d : dialogs.shown) {
        EXPECT_NE(d.title, "File Already Exists") << d.text;
        if (d.kind != "input") continue;
        offered.push_back(d.name);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), UCase(d.name)), seen.end()) << d.name << " was offered again";
        seen.push_back(UCase(d.name));
    }
    ASSERT_EQ(offered.size(), static_cast<size_t>(kRuns - 1));
    for (const std::string& name : offered)
        for (const char* ext : {".cfg", ".dat", ".lap"}) EXPECT_TRUE(Exists(name + ext)) << name << ext;
    EXPECT_EQ(Samples(offered.back() + ".dat"), Counting(20, kRuns * 20 - 25));
    for (const std::string& name : there) EXPECT_EQ(Read(name), "another test's " + name);
}

TEST_F(Split, NoToTheOfferChangesNothing)
{
    Runs({{100, 500}, {700, 1200}});
    dialogs.answer(MsgAnswer::No);
    EXPECT_FALSE(OfferSplitTest(s, dialogs, 2, windows));
    ExpectCurrentUnchanged();
    EXPECT_TRUE(summaries.empty());
}

TEST_F(Split, StoppingKeepsTheTestsMadeAndTheCurrentTestWhole)
{
    Runs({{100, 500}, {700, 1200}, {1500, 2000}});
    Names({"run2"});
    dialogs.answerCancel();           // run 3
    dialogs.answer(MsgAnswer::No);    // stop
    EXPECT_FALSE(OfferSplitTest(s, dialogs, 3, windows));
    EXPECT_TRUE(Exists("run2.CFG"));
    EXPECT_FALSE(Exists("run3.DAT"));
    ExpectCurrentUnchanged();
    EXPECT_EQ(dialogs.shown.back().title, "Stop Breaking Up Test File into 3 Test Files ?");
}

TEST_F(Split, RetryAfterARejectedNameOrAnExistingFile)
{
    Runs({{100, 500}, {700, 1200}});
    writeFile(path("taken.cfg"), "x");
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answerText("bad|name");
    dialogs.answer(MsgAnswer::OK);    // the forbidden character
    dialogs.answer(MsgAnswer::Yes);   // try again
    dialogs.answerText("taken");
    dialogs.answer(MsgAnswer::No);    // do not replace
    dialogs.answerText("free");
    dialogs.answer(MsgAnswer::OK);
    dialogs.answer(MsgAnswer::OK);
    ASSERT_TRUE(OfferSplitTest(s, dialogs, 2, windows));
    EXPECT_EQ(Read("taken.cfg"), "x");
    EXPECT_TRUE(Exists("free.CFG"));
    // The question names the file it would replace, and Enter keeps it.
    const auto asked = std::find_if(dialogs.shown.begin(), dialogs.shown.end(),
                                    [](const auto& m) { return m.title == "File Already Exists"; });
    ASSERT_NE(asked, dialogs.shown.end());
    EXPECT_EQ(asked->text,
              "This file already exists.  Do you want to replace it with this new file name?\r\r    " + path("taken.cfg"));
    EXPECT_EQ(asked->defaultButton, 1);
    // After the refusal the offer moves past the name refused.
    EXPECT_EQ(dialogs.defaults, (std::vector<std::string>{"run2", "run2", "taken1"}));
}

// "No" to replacing a file is never followed by an offer of that file again
// or of any other file there: whether the name refused was typed or was the
// offer itself (a test made under it while the prompt was up).
TEST_F(Split, AfterNoTheOfferMovesPastTheNameRefused)
{
    const struct {
        const char* how;
        std::string typed;   // empty: Enter on the name offered
        std::vector<std::string> offers;
    } cases[] = {
        {"a name typed", "run5", {"run2", "run7"}},
        {"the name offered", "", {"run2", "run3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        dialogs.shown.clear();
        dialogs.defaults.clear();
        s.test.CurrentTestPath = path("run1.CFG");
        SplitCurrentTestPath(s);
        Runs({{100, 500}, {700, 1200}});
        writeFile(path("run5.cfg"), "another test");
        writeFile(path("RUN6.dat"), "another test's data");
        dialogs.autoOk = true;   // "... saved." and the closing note
        int inputs = 0;
        dialogs.onShow = [&](const ShownDialog& d) {
            if (d.title.rfind("Break Up Test File", 0) == 0) dialogs.answer(MsgAnswer::Yes);
            if (d.title == "File Already Exists") dialogs.answer(MsgAnswer::No);
            if (d.kind != "input") return;
            if (++inputs == 1 && c.typed.empty()) writeFile(path(d.name + ".cfg"), "made meanwhile");
            dialogs.answerText(inputs == 1 && !c.typed.empty() ? c.typed : d.name);
        };
        ASSERT_TRUE(OfferSplitTest(s, dialogs, 2, windows));
        EXPECT_EQ(dialogs.defaults, c.offers);
        EXPECT_EQ(Read("run5.cfg"), "another test");
        if (c.typed.empty()) EXPECT_EQ(Read("run2.cfg"), "made meanwhile");
        EXPECT_TRUE(Exists(c.offers.back() + ".DAT"));
    }
}

TEST_F(Split, FailedWriteStopsBeforeTheCurrentTestIsCut)
{
    dialogs.autoOk = true;   // the messages are expected
    struct Case { const char* what; std::string failing; };
    const Case cases[] = {{"data file", "run3.DAT"}, {"lap file", "run3.LAP"}, {"spec file", "run3.CFG"},
                          {"current lap file", "run1.LAP"}, {"current data file", "run1.DAT"},
                          {"backup of the recording", "run1.BAK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        dialogs.shown.clear();
        Runs({{100, 500}, {700, 1200}, {1500, 2000}});
        windows.writeFile = [&](const std::string& p, std::string_view bytes, std::string* error) {
            if (p.size() >= c.failing.size() && p.substr(p.size() - c.failing.size()) == c.failing) {
                *error = "No space left on device";
                return false;
            }
            return writeFileAtomic(p, bytes, error);
        };
        Names({"run2", "run3"});
        EXPECT_FALSE(OfferSplitTest(s, dialogs, 3, windows));
        ExpectCurrentUnchanged();
        EXPECT_TRUE(Exists("run2.CFG"));
        // One message, naming the file that failed by its real path.
        std::vector<std::string> problems;
        for (const ShownDialog& d : dialogs.shown)
            if (d.kind == "message" && d.buttons == MsgButtons::OK && d.text.find(" saved.  Click on OK") == std::string::npos)
                problems.push_back(d.text);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind("Problem saving ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find("was not broken up any further"), std::string::npos);
        EXPECT_NE(problems[0].find("No space left on device"), std::string::npos);
        const std::string failingPath = folder + "/" + c.failing;
        EXPECT_NE(problems[0].find(failingPath), std::string::npos) << problems[0];
        EXPECT_EQ(problems[0].find('\\'), std::string::npos) << problems[0];
        windows.writeFile = {};
        // Drain whatever the script still holds for the next case.
        while (dialogs.pendingAnswers() > 0) dialogs.message("", MsgButtons::OK, MsgIcon::None, "", 0);
    }
}

// The recording is read once, before the first name is asked for: every
// new test, the backup and the current test's cut come from that reading,
// whatever happens to the file meanwhile (a 2 GB recording read at every
// step took seconds and its size in memory each time).
TEST_F(Split, TheRecordingIsReadOnce)
{
    Runs({{100, 500}, {700, 1200}, {1500, 2000}});
    Names({"run2", "run3"});
    dialogs.answer(MsgAnswer::OK);
    dialogs.onShow = [this](const ShownDialog& d) {
        if (d.kind == "input") writeFile(path("run1.DAT"), "not the recording");
    };
    ASSERT_TRUE(OfferSplitTest(s, dialogs, 3, windows));
    EXPECT_EQ(Samples("run2.DAT"), Counting(700, 500));
    EXPECT_EQ(Samples("run3.DAT"), Counting(800, 1200));
    EXPECT_EQ(Read("run1.BAK"), originalDat);
    EXPECT_EQ(Samples("run1.DAT"), Counting(500));
}

TEST_F(Split, ARecordingThatDoesNotReadStopsBeforeAnyName)
{
    Runs({{100, 500}, {700, 1200}});
    writeFile(path("run1.DAT"), "not a recording");
    originalDat = Read("run1.DAT");
    dialogs.answer(MsgAnswer::Yes);
    dialogs.autoOk = true;
    EXPECT_FALSE(OfferSplitTest(s, dialogs, 2, windows));
    ExpectCurrentUnchanged();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_NE(dialogs.shown[1].text.find(path("run1.DAT")), std::string::npos) << dialogs.shown[1].text;
}
