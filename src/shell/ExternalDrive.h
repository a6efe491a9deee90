// The File menu's commands of the external drive (memory stick, card, CD):
// open a test from it into the library, and save the current test to it.
// The drive is ExternalDriveRoot ("E:\"); its letter leads to a folder
// through the Drives service (core/Drives.h).
#pragma once

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
struct Services;

// Looks at the drives again (KnownDrives); keeps what was known when no
// Drives service is offered.
void RefreshKnownDrives(ProgramState& s, Services& services);

// Open From External Drive. A changed test is offered for saving first
// (Yes saves it through the Save dialog and goes on when it was saved; No
// goes on; Cancel ends). The test chosen on the drive is taken into the
// library through the Save dialog and opened. True when a test was
// opened (the caller redraws the main screen).
bool OpenFromExternalDrive(ProgramState& s, Services& services, const LibraryWindows& windows);

// Save To External Drive: the current test, with its data and lap files,
// under its own name in the external drive's root. When the drive is not
// ready the user may name another letter, and the save is made again on
// that drive.
void SaveToExternalDrive(ProgramState& s, Services& services, const LibraryWindows& windows);

} // namespace zl
