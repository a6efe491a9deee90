/*
 * Picks how many channels the readings window lays out; 0 means none.
 */
#include "comms/LiveDisplay.h"

namespace zl {

int LiveLayoutLast(bool v2, int family)
{
    if (!v2) return 3;
    switch (family) {
    case 2: return 0;
    case 1: return 13;
    case 3:
    case 4: return 26;
    default: return 30;
    }
}

} // namespace zl
