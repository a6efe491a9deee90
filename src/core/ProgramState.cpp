/*
 * Turns program paths into native ones through the state's shared folder listings.
 */
#include "core/ProgramState.h"

#include "core/ProgramFolder.h"

namespace zl {

std::string ProgramState::path(std::string_view programPath) const
{
    return resolveProgramPath(programFolder, programPath, &listings);
}

} // namespace zl
