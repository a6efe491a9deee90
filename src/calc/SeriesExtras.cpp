// Stand-in for the stage of SeriesExtras.h that is not built yet: a missing
// lap file cannot be created.
#include "calc/SeriesExtras.h"

namespace zl {

bool CreateLapFile(ProgramState&, Dialogs&) { return false; }

} // namespace zl
