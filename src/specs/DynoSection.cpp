/*
 * Copies the dyno specs as one block of 76 strings between the spec store and OtherSpecStrings,
 * relying on the section's items lying in consecutive slots from item 0.
 */
#include "specs/DynoSection.h"

#include "core/PrefIndex.h"
#include "core/ProgramState.h"

namespace zl {

namespace {

std::string* storeSection(ProgramState& s) { return &s.specs.SpecStrings[s.layout.slot(kSpecDyno, 0)]; }

} // namespace

void DynoSectionToOther(ProgramState& s)
{
    const std::string* from = storeSection(s);
    for (size_t k = 0; k < kDynoSectionSlots; ++k) s.specs.OtherSpecStrings[k] = from[k];
}

void DynoSectionFromOther(ProgramState& s)
{
    std::string* to = storeSection(s);
    for (size_t k = 0; k < kDynoSectionSlots; ++k) to[k] = s.specs.OtherSpecStrings[k];
}

} // namespace zl
