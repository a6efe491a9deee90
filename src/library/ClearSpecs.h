// Blanking one spec group (the engine or the vehicle specs) so that the
// user can describe a new engine or vehicle, cutting the link to the file
// the group came from.
#pragma once

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;

// Clears the group of SpecFileKind: 1 the engine specs, 3 the vehicle
// specs; other kinds do nothing. Choice-list items become "-1" (nothing
// picked), typed items empty; the engine items 12, 13, 18, 20, 31 and 32
// keep their values, the vehicle items 8 and 30 become "0". The group's
// notes and linked file are emptied; its change flag is cleared and the
// test is marked as changed.
void ClearSpecs(ProgramState& s, const LibraryWindows& windows = {});

} // namespace zl
