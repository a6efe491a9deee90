// The logger channel setup of the current test and the master copy of it.
//
// Arrays are indexed by channel number from 1; entry 0 is unused. The test
// spec file of this edition holds 49 channel records, the older
// "ZLG-KVO*2.01" form 149, so room is kept for 149 channels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zl {

constexpr int kMaxChannels = 149;       // channel records a spec file may hold
constexpr int kEditionChannels = 49;    // channel records this edition writes

struct ChannelSetup {
    template <class T> using PerChannel = std::array<T, kMaxChannels + 1>;

    // 0 engine RPM, 1 frequency, 2 analog, 3 switch, 4 timer.
    PerChannel<int16_t> ChannelKind{};
    PerChannel<int16_t> ChannelInUse{};
    PerChannel<std::string> ChannelName{};          // at most 16 characters
    // Sensor and calibration text; also carries settings such as cylinders,
    // magnets, ratios, ranges and a correction " (corr: x)".
    PerChannel<std::string> ChannelType{};
    PerChannel<int16_t> ChannelFilter{};
    PerChannel<std::string> ChannelMaxExpected{};
    // The seventh item of a channel record, carried along and used by
    // nothing else.
    PerChannel<int16_t> ChannelSpare{};

    // The master logger specs' channel setup.
    PerChannel<int16_t> MasterChannelKind{};
    PerChannel<int16_t> MasterChannelInUse{};
    PerChannel<std::string> MasterChannelName{};
    PerChannel<std::string> MasterChannelType{};
    PerChannel<int16_t> MasterChannelFilter{};
    PerChannel<std::string> MasterChannelMaxExpected{};
    PerChannel<int16_t> MasterChannelSpare{};

    // RPM divisors of channels 2 to 5 (entries 1 to 4; 0 for a channel
    // that is not an RPM channel), set by GetRpmChannelSettings.
    std::array<int16_t, 5> RpmDivisor{};
};

} // namespace zl
