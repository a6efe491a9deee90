/*
 * Works out from dyno type, torque method and sensor texts which logger channel supplies dyno
 * speed and which supplies torque. The pure search runs on a plain input record; the overload
 * taking the program state fills that record from the specs, then stores the outcome. Channel 1 is
 * judged after the others because it may carry either engine or dyno RPM.
 */
#include "calc/SpeedChannels.h"

#include <algorithm>

#include "core/NumberRange.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/DataFile.h"

namespace zl {

namespace {

bool mentions(const std::string& s, std::string_view what) { return InStr(s, what) > 0; }

} // namespace

std::string EngineTextForDynoChannel1(const std::string& text)
{
    // Positions count from 1 and 0 means not found. For "Dyno, 4 MAG", u is 5 and v is 9, so two
    // characters after the comma are taken and trimmed to "4".
    const long u = InStr(text, ",");
    const long v = InStr(UCase(text), "MAG");
    if (u == 0 || v == 0 || v - 2 < u) return "1 Cylinder, 2 Stroke";
    return Trim(Mid(text, u + 1, v - 2 - u)) + " Cylinder, 2 Stroke";
}

SpeedChannels FindSpeedChannels(const SpeedChannelInput& in)
{
    SpeedChannels r;
    const int t = in.dynoType;
    r.rpmConversion = (t == 0 || t == 2 || t == 4) ? 1 : 0;
    const bool torqueArm = in.torqueMethod == kTorqueArm;
    // Index 0 is unused, so five entries allow channels up to 4; empty spans give -1 and the loop
    // is skipped.
    const int last = std::min<int>(in.channelCount, static_cast<int>(std::min(in.inUse.size(), in.sensorText.size())) - 1);
    auto used = [&](int c) { return c < static_cast<int>(in.inUse.size()) && in.inUse[c] == 1; };
    auto text = [&](int c) { return c < static_cast<int>(in.sensorText.size()) ? in.sensorText[c] : std::string(); };

    bool searchedAll = true;
    for (int c = 2; c <= last; ++c) {
        if (!used(c)) continue;
        if (mentions(text(c), "Dyno Wheel RPM")) {
            r.dynoWheelChannel = c;
            if (!torqueArm && t < 3) {
                // Drops a torque channel already met at a lower number; the break also keeps
                // channel 1 from replacing this wheel channel.
                r.DynoTorqueChannel = 0;
                searchedAll = false;
                break;
            }
        }
        if (mentions(text(c), "DynoTq") && in.torqueMethod != 0) r.DynoTorqueChannel = c;
    }
    if (searchedAll && r.rpmConversion == 1 && t < 3 && used(1)) {
        if (!torqueArm || r.dynoWheelChannel == 0) r.dynoWheelChannel = 1;
    }
    if (r.rpmConversion == 1 && t == 2 && used(1) && mentions(text(1), "Dyno")) {
        r.DynoOnChannel1 = 1;
        r.dynoWheelChannel = 1;
        // Returns before the rewrite below, so channel 1 keeps its dyno text.
        return r;
    }
    r.DynoOnChannel1 = 0;
    if (mentions(text(1), "Dyno")) r.channel1Text = EngineTextForDynoChannel1(text(1));
    return r;
}

SpeedChannels FindSpeedChannels(ProgramState& s, int& wheelChannel, int& dynoWheelChannel)
{
    const auto& sp = s.specs.SpecStrings;
    s.calc.CalcWarnings[0].clear();
    SpeedChannelInput in;
    in.channelCount = LoggerChannelCount(WholeNumber(sp[s.layout.slot(kSpecLogger, kLoggerTypeItem)], 0));
    in.dynoType = WholeNumber(sp[s.layout.slot(kSpecDyno, kDynoTypeItem)], 0);
    in.torqueMethod = Val(sp[s.layout.slot(kSpecDyno, kTorqueMethodItem)]);
    in.inUse = s.channels.ChannelInUse;
    in.sensorText = s.channels.ChannelType;
    const SpeedChannels r = FindSpeedChannels(in);
    s.calc.DynoTorqueChannel = r.DynoTorqueChannel;
    s.calc.DynoOnChannel1 = r.DynoOnChannel1;
    if (r.channel1Text) s.channels.ChannelType[1] = *r.channel1Text;
    dynoWheelChannel = r.dynoWheelChannel;
    if (r.dynoWheelChannel != 0) wheelChannel = r.dynoWheelChannel;
    return r;
}

} // namespace zl
