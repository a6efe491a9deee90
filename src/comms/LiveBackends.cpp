// The table of live-readings backends: one case per logger family.
#include "comms/EzBackend.h"
#include "comms/LiveBackend.h"
#include "comms/LiveSerial.h"
#include "comms/UsbLive.h"
#include "comms/WeatherBoxLive.h"
#include "core/ProgramState.h"

namespace zl {

std::unique_ptr<LiveBackend> MakeLiveBackend(const ProgramState& s)
{
    // A version-1 data-file header is the version-1 box, whatever the family.
    if (s.dat.DatIsV2 != 1) return MakeVersion1Backend();
    switch (s.dat.LoggerFamily) {
    case 0: return MakeLoggerIIBackend();
    case 2: return MakeEzBackend();
    case 1:
    case 4: return MakeWeatherBoxBackend();
    case 3: return MakeUsbBackend();
    default: return nullptr;
    }
}

} // namespace zl
