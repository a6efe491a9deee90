#include <gtest/gtest.h>

#include <string>

#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "graphs/GraphPrint.h"

namespace zl {
namespace {

// A printed graph's width, shrink and shift choices, whatever number the
// preference file holds for them, place the graph as a choice of their
// lists does: one outside the list is placed as its default.
TEST(GraphPrintLayout, AChoiceOutsideItsListPlacesTheGraphAsTheDefault)
{
    constexpr double kLetterWide = 12240, kLetterHigh = 15840;
    for (int entry : {kPrefPrintedGraphWidth, kPrefReducePrintedGraph, kPrefGraphBorderShift, kPrefGraphBorderSpacing}) {
        const PrefChoiceList& list = PreferenceTable()[static_cast<size_t>(entry)];
        ProgramState byDefault;
        byDefault.prefs.Pref[static_cast<size_t>(entry)] = static_cast<int16_t>(list.defaultIndex);
        for (bool landscape : {false, true}) {
            const double wide = landscape ? kLetterHigh : kLetterWide, high = landscape ? kLetterWide : kLetterHigh;
            const GraphPrintPlaces expected = GraphPrintLayout(byDefault, "", wide, high, 20000);
            for (int value : {-32768, -1, static_cast<int>(list.choices.size()), 32767}) {
                SCOPED_TRACE(list.caption + " = " + std::to_string(value) + (landscape ? ", landscape" : ""));
                ProgramState s;
                s.prefs.Pref[static_cast<size_t>(entry)] = static_cast<int16_t>(value);
                const GraphPrintPlaces got = GraphPrintLayout(s, "", wide, high, 20000);
                EXPECT_DOUBLE_EQ(got.graphX, expected.graphX);
                EXPECT_DOUBLE_EQ(got.graphW, expected.graphW);
                EXPECT_DOUBLE_EQ(got.graphH, expected.graphH);
                EXPECT_DOUBLE_EQ(got.legendX, expected.legendX);
                EXPECT_DOUBLE_EQ(got.legendW, expected.legendW);
            }
        }
    }
}

} // namespace
} // namespace zl
