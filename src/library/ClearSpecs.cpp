/*
 * Resets the engine specs (file kind 1) or the vehicle specs (kind 3) in the program state,
 * together with their notes and file path and name; any other kind changes nothing. The part's own
 * changed flag is cleared, while TestChanged is set because the test now differs.
 */
#include "library/ClearSpecs.h"

#include "core/ProgramState.h"

namespace zl {

void ClearSpecs(ProgramState& s, const LibraryWindows& windows)
{
    auto& spec = s.specs.SpecStrings;
    const auto& layout = s.layout;
    const int kind = s.files.SpecFileKind;

    if (kind == 1) {
        for (int item = 0; item <= 41; ++item) {
            const int slot = layout.slot(2, item);
            // Choice fields get "-1" rather than an empty text, except item 40. The items listed
            // below keep their text unless they are choice fields.
            if (layout.SpecInputKind[slot] == SpecChoice && item != 40)
                spec[slot] = "-1";
            else if (item == 40)
                spec[slot].clear();
            else if (item != 12 && item != 13 && item != 18 && item != 20 && item != 31 && item != 32)
                spec[slot].clear();
        }
        s.specs.notes.EngineNotes.clear();
        s.test.EngineFilePath.clear();
        s.test.EngineFileName.clear();
        s.test.EngineChanged = 0;
        s.test.TestChanged = 1;
    } else if (kind == 3) {
        for (int item = 0; item <= 30; ++item) {
            const int slot = layout.slot(4, item);
            spec[slot] = layout.SpecInputKind[slot] == SpecChoice && item != 14 ? "-1" : "";
        }
        // Must follow the loop, which would otherwise overwrite these two zeros.
        spec[layout.slot(4, 8)] = "0";
        spec[layout.slot(4, 30)] = "0";
        s.specs.notes.VehicleNotes.clear();
        s.test.VehicleFilePath.clear();
        s.test.VehicleFileName.clear();
        s.test.VehicleChanged = 0;
        s.test.TestChanged = 1;
    }
}

} // namespace zl
