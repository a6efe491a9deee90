// main of the domain tests: GoogleTest with the step guard on (a step
// entered inside another, or an object destroyed under its own step, stops
// the test at once).
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("ZEPHLOG_STEP_GUARD", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
