// The specs of the current test and of another file, and the notes blocks.
#pragma once

#include <array>
#include <string>

#include "core/SpecLayout.h"

namespace zl {

struct NotesBlocks {
    std::string TestNotes, EngineNotes, VehicleNotes, RecordsNotes, TestNotes5;
};

struct SpecStore {
    std::array<std::string, kSpecSlots> SpecStrings{};
    std::array<std::string, kSpecSlots> OtherSpecStrings{};
    std::array<float, kSpecSlots> SpecMax{};
    std::array<float, kSpecSlots> SpecMin{};
    NotesBlocks notes;        // TestNotes ... TestNotes5
    NotesBlocks otherNotes;   // OtherTestNotes ... OtherNotes5
};

} // namespace zl
