// Restore from a backup set (Backup.h) into the program folder: one file at
// a time, or everything on the media with the choice to make the program's
// settings match the backup. A set spread over several media is restored
// one media at a time. What the set's folders hold beside their files (a
// folder, a link) is passed over and named at the end, and the settings
// are made to match only those the restore brought.
//
// Nothing is lost on the way: every file of the program folder that a
// restore replaces is first kept under "\Replaced Files\" (MediaCopy.h),
// and the end message names that folder.
#pragma once

#include <memory>

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
struct Services;
struct BackupFrame;
class FileCopier;

// OneFlag 1: one file (and a test's three files) picked on the media;
// 0: every file of the set. `windows` serves the loading of the restored
// working copy. Every file of the set is copied from the clock's timers
// between files (the call returns after the first one); `copier` must live
// until the restore has ended, which `keep` (held by it until then) can see
// to.
void Restore(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier, int OneFlag,
             const LibraryWindows& windows = {}, std::shared_ptr<void> keep = {});

} // namespace zl
