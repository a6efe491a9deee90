/*
 * Computes displacement after converting both lengths to inches; eight 4 by 3 inch cylinders give
 * about 301.59.
 */
#include "core/EngineSize.h"

namespace zl {

double CubicInches(double bore, double stroke, double cylinders, bool millimetres)
{
    bore = LengthInInches(bore, millimetres);
    stroke = LengthInInches(stroke, millimetres);
    return cylinders * stroke * bore * bore * 0.7854;
}

} // namespace zl
