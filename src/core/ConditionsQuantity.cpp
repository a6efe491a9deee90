#include "core/ConditionsQuantity.h"

namespace zl {

ConditionsQuantity ConditionsItemQuantity(int item, int weatherKind, int runType)
{
    using Q = ConditionsQuantity;
    switch (item) {
    case 1: return Q::Pressure;       // barometer
    case 2: return Q::Temperature;    // air temperature
    case 3: {                         // relative humidity (kinds 0, 2, 4) or dew point
        const bool humidity = weatherKind == 0 || weatherKind == 2 || weatherKind == 4;
        return humidity ? Q::None : Q::Temperature;
    }
    case 4:                           // elevation or altimeter
    case 5:                           // density altitude
    case 6: return Q::Feet;           // dry density altitude
    case kTrackLengthItem: return runType == kRunTypeDragRace ? Q::None : Q::Temperature;
    case 9: return Q::Temperature;    // test temperature 2
    case 15: return Q::Inches;        // tire radius
    default: return Q::None;
    }
}

} // namespace zl
