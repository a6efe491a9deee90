// The inertia table of the dyno screen: the weight and inertia of each
// rotating part from its diameters, width and material, the total as the
// screen shows it, each part's share, and the RPM limit that the largest
// diameter allows.
#pragma once

#include <array>
#include <string>

namespace zl {

constexpr int kDynoRows = 10;          // main wheel sections 1-3, shaft, brake, clutch, misc. A-D
constexpr int kMaterialSteel = 0;
constexpr int kMaterialAluminium = 1;
constexpr int kMaterialUseWeight = 2;

// Dyno items of the table (dyno section).
constexpr int kDynoInsideItem = 0;     // + row
constexpr int kDynoOutsideItem = 10;   // + row
constexpr int kDynoWidthItem = 20;     // + row
constexpr int kDynoWeightItem = 30;    // + row
constexpr int kDynoMaterialItem = 40;  // + row
constexpr int kDynoChannelListItem = 50;
constexpr int kDynoTotalInertiaItem = 51;
constexpr int kDynoSectionsItem = 52;
constexpr int kDynoWheelsItem = 53;
constexpr int kDynoCoastdownItem = 55; // 55..60: RPM, time pairs
constexpr int kDynoIncludeItem = 63;   // 63..68: include rows 4..9
constexpr int kDynoFirstIncludedRow = 4;

struct DynoRowInput {
    std::string inside, outside, width, weight;   // as typed
    int material = kMaterialSteel;
};

struct DynoTableInput {
    std::array<DynoRowInput, kDynoRows> rows;
    int sectionsIndex = 0;                        // item 52's list index (sections - 1)
    int wheelsIndex = 0;                          // item 53's list index (wheels - 1)
    std::array<bool, 6> include{};                // rows 4..9
    bool metric = false;
    bool certified = false;                       // a certified dyno uses row 0 only, inside 0
    bool chassis = false;
};

struct DynoTableResult {
    std::array<bool, kDynoRows> shown{};
    std::array<std::string, kDynoRows> weight;    // "####.00" for computed weights, empty for "Use wt"
    std::array<std::string, kDynoRows> inertia;   // as shown
    std::array<std::string, kDynoRows> percent;   // "####.0", blank when the total is 0
    std::string total;                            // as shown (stored as item 51)
    double maxDiameter = 0;                       // largest outside diameter used, as entered
    bool hasDiameter = false;
    double recommendedRpm = 0;
    double rollerDiameter = 0;                    // item 10, as entered
    double rollerMph = 0;
    std::string limitLine;                        // "Max OD = 24.0, limit RPM to 2222"
};

// The inertia of one row in the table's form ("####.00" and finer below 1).
std::string InertiaText(double inertia);

DynoTableResult ComputeDynoTable(const DynoTableInput& in);

} // namespace zl
