/*
 * Replaces the whole line colour table in the preferences with the computed defaults.
 */
#include "core/GraphColors.h"

#include "core/state/Preferences.h"

namespace zl {

void LoadDefaultGraphColors(Preferences& prefs)
{
    prefs.LineColor = DefaultLineColorTable();
}

} // namespace zl
