// The recording devices come from a module loaded on first use.
#include <gtest/gtest.h>

#include "platform/LazySoundInput.h"

namespace zl {
namespace {

TEST(LazySoundInput, TheModuleLoadsAndAnswersForTheDevices)
{
    // A device past the list is refused by the module itself, not for want
    // of the module.
    LazySoundInput sound;
    const int devices = static_cast<int>(sound.devices(44100).size());
    std::string error;
    EXPECT_EQ(sound.start(devices, 44100, error), nullptr);
    EXPECT_EQ(error, "No such sound input device.");
}

} // namespace
} // namespace zl
