/*
 * Supplies the default readings: one calibration sample runs a read cycle, then takes the
 * channel's stored raw value, with 0 for a channel out of range.
 */
#include "comms/LiveBackend.h"

#include "core/ProgramState.h"
#include "core/Services.h"

namespace zl {

Dialogs& LiveContext::dialogs() const { return services.dialogs; }

Clock& LiveContext::clock() const { return services.clock; }

long LiveBackend::rawReading(LiveContext& c, int channel)
{
    if (channel < 1 || channel > kLiveChannels) return 0;
    return c.s.live.LiveRawValues[static_cast<size_t>(channel)];
}

std::optional<long> LiveBackend::calibrationSample(LiveContext& c, int channel)
{
    if (read(c) != LiveStep::Ok) return std::nullopt;
    // A virtual call, so a family's own rawReading applies.
    return rawReading(c, channel);
}

} // namespace zl
