#include <gtest/gtest.h>

#include "core/PrefIndex.h"
#include "core/SpecLayout.h"

namespace zl {
namespace {

// The sections that have a base follow one another without overlapping, and
// the log book's items lie in the gap between the vehicle and dyno specs.
TEST(SpecLayout, SectionsAndTheLogBookDoNotOverlap)
{
    const SpecLayout l = dynoEditionSpecLayout();
    int previous = -1;
    for (int s = 1; s < kSpecSections; ++s) {
        const int base = l.SpecSectionBase[s];
        if (base == 0 && s != kSpecLogger) continue;   // no slots of its own
        EXPECT_GT(base, previous) << "section " << s;
        previous = base;
    }
    const int vehicleEnd = l.slot(kSpecVehicle, 30);
    EXPECT_GT(l.logBookSlot(kLogBookFirstItem), vehicleEnd);
    EXPECT_LT(l.logBookSlot(kLogBookLastItem), l.slot(kSpecDyno, 0));
    EXPECT_LE(l.logBookSlot(kLogBookLastItem), 285);   // within the slots a test file keeps
}

// The items other parts of the program name sit on the slots the files hold
// them in, with the input kind their screens give them.
TEST(SpecLayout, NamedItemsAndTheirInputKinds)
{
    const SpecLayout l = dynoEditionSpecLayout();
    struct Case {
        int section, item, slot, kind;
    };
    const Case cases[] = {
        {kSpecLogger, kLoggerTypeItem, 0, SpecChoice},
        {kSpecEngine, kEngineNumberItem, 71, SpecNumber},
        {kSpecConditions, kWeatherInputItem, 80, SpecChoice},
        {kSpecConditions, kRunTypeItem, 87, SpecChoice},
        {kSpecConditions, kCorrectionStandardItem, 92, SpecChoice},
        {kSpecConditions, kInertiaCorrectionItem, 93, SpecChoice},
        {kSpecConditions, 1, 81, SpecNumber},   // the barometer
        {kSpecDyno, kTorqueMethodItem, 254, SpecNumber},
        {kSpecDyno, kDynoTypeItem, 261, SpecChoice},
        {kSpecEngine, 6, 36, SpecText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(l.slot(c.section, c.item), c.slot) << c.section << "/" << c.item;
        EXPECT_EQ(l.SpecInputKind[c.slot], c.kind) << "slot " << c.slot;
    }
}

} // namespace
} // namespace zl
