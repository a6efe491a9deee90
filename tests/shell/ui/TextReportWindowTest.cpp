// The text report window with the filter's list of tests: a test on the
// caret's line opens, also one whose name the list had to cut.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "graphs/ui/AnlsRprt.h"
#include "library/LibraryFixture.h"
#include "library/TestFilter.h"

namespace zl {
namespace {

TEST(AnlsRprt, OpensTheTestOnTheCaretsLine)
{
    test::LibraryFixture l;
    const std::string longName = "A name of thirty-five characters xx";
    l.addTest("Shop", longName, "350");
    std::vector<std::string> paths;
    const std::string text = FilteredFileList(l.s, l.d, {"Shop"}, paths);   // no condition: every test

    AnlsRprt w(l.s, l.fake.services, text, kTextWindowFileList, paths);
    EXPECT_EQ(w.windowTitle(), "Filtered File List");
    EXPECT_TRUE(w.openButton()->isVisibleTo(&w));
    EXPECT_FALSE(w.printButton()->isEnabled());
    EXPECT_TRUE(w.textBox()->toPlainText().contains("A name of thirty-five charac  Shop"));

    w.placeCaret(1);
    w.openButton()->click();
    EXPECT_EQ(l.d.texts().back(), "You must click on the file you wish to open, to place the blinking cursor on that "
                                  "file, then click on Open.  Try again.");
    w.placeCaret(3);
    l.d.answer(MsgAnswer::Yes);
    w.openButton()->click();
    EXPECT_EQ(l.d.shown[1].title, "Open Test ?");
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/" + longName + ".cfg"));
    EXPECT_EQ(l.d.texts().back(), "This file (" + longName + ".cfg) will be at Main Screen when you return to it.");
    EXPECT_EQ(l.s.test.TestLoaded, 1);

    AnlsRprt features(l.s, l.fake.services, "Pro features", kTextWindowFeatures);
    EXPECT_EQ(features.windowTitle(), "Pro-Feat.txt File");
    EXPECT_FALSE(features.openButton()->isVisibleTo(&features));
}

} // namespace
} // namespace zl
