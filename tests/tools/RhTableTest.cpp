// The shipped psychrometric table is what its generator writes.
#include <gtest/gtest.h>

#include "psychro/RhTable.h"
#include "support/FakeServices.h"

namespace zl::tools {
namespace {

TEST(RhTable, ShippedTableIsTheGeneratorsOutput)
{
    const std::string text = RhTableText();
    EXPECT_EQ(test::readFile(test::sourcePath("data/CALC/RHDATA.CLC")), text)
        << "run: cmake --build <dir> --target rhdata";
    // Saturated air is 100 % at every dry bulb; the first rows hold the
    // figures of the textbook tables.
    EXPECT_EQ(text.substr(0, text.find('\r')), "100,82,64,47,31,0,0,0,0,0,0,0,0");
}

} // namespace
} // namespace zl::tools
