// Writing over a file the program also reads. A file that is missing, or
// that reads whole, is simply replaced. One that is there but does not
// read whole (a folder, a pipe, a device, no permission, larger than its
// kind, or found damaged by its reader) holds what the user has: it is
// written over only when the user has been told exactly that and agrees,
// and then the old one is first kept beside it as "<name>.damaged", as the
// configuration file keeps a damaged one. A kept copy is never replaced:
// when one is there already, the next is "<name>.damaged2", and so on.
// Every writer of such a file asks MayReplaceFile first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/InputFile.h"

namespace zl {

class Dialogs;

// The `n`th name beside `path` that an old file is kept under:
// "<path>.damaged", then "<path>.damaged2", ...
std::string KeptFilePath(const std::string& path, int n = 1);

// The first of those names that nothing holds yet (empty when all of a
// thousand are taken).
std::string FreeKeptFilePath(const std::string& path);

// Moves the file at `path` to a free kept name, never over one that is
// there (should one appear meanwhile, the next name is taken). The name
// used is left in `kept`. 0, or the errno of the failure.
int KeepFileAside(const std::string& path, std::string& kept);

// What stands where `path` is to be written: the file as its reader reads
// it now (within `limit`), or, when that reads whole, what its reader found
// when it last read it (`seen`: Damaged, or a state that has since cleared).
FileLook FileToReplace(const std::string& path, int64_t limit, const std::optional<FileLook>& seen = std::nullopt);

// True when the file at `path` may be written now (see above). `what` names
// what is being saved ("the Master Dyno Specs"). Asks the user only about a
// file that is there and not whole; on Yes, moves it to KeptFilePath and
// says so should that fail (then false). An earlier kept copy stays. On No nothing changes and false.
bool MayReplaceFile(Dialogs& dialogs, const std::string& path, const std::string& what, int64_t limit,
                    const std::optional<FileLook>& seen = std::nullopt);

} // namespace zl
