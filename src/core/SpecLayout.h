// The layout of the spec value store: where each spec section starts and
// what kind of input each slot is.
#pragma once

#include <array>

namespace zl {

constexpr int kSpecSlots = 1501;        // SpecStrings(0 .. 1500)
constexpr int kSpecSections = 16;       // SpecSectionBase(1 .. 15)

enum SpecInput : int { SpecNumber = 0, SpecChoice = 1, SpecText = 2 };

struct SpecLayout {
    std::array<int, kSpecSections> SpecSectionBase{};   // index 0 unused
    std::array<int, kSpecSlots> SpecInputKind{};
    // Slot of item `item` of spec section `section`.
    int slot(int section, int item) const { return SpecSectionBase[section] + item; }
};

// The layout of this edition.
SpecLayout dynoEditionSpecLayout();

} // namespace zl
