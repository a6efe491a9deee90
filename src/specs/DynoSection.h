// The dyno section of the spec store (dyno specs items 0 to 75), as the
// master dyno file holds it: copied whole between the store and the second
// store the master file is read into and written from.
#pragma once

namespace zl {

struct ProgramState;

constexpr int kDynoSectionSlots = 76;

// The spec store's section into OtherSpecStrings (from slot 0), for the
// master file to be written from.
void DynoSectionToOther(ProgramState& s);
// OtherSpecStrings (from slot 0), as the master file was read into it, into
// the spec store's section.
void DynoSectionFromOther(ProgramState& s);

} // namespace zl
