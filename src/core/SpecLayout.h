// The layout of the spec value store: where each spec section starts and
// what kind of input each slot is.
#pragma once

#include <array>

namespace zl {

constexpr int kSpecSlots = 1501;        // SpecStrings(0 .. 1500)
constexpr int kSpecSections = 16;       // SpecSectionBase(1 .. 15)

enum SpecInput : int { SpecNumber = 0, SpecChoice = 1, SpecText = 2 };

// The log book (spec section 5) has no section base in this edition: a base
// of 0 would put its items on the logger and engine specs. Its items 24 to
// 49 (the reaction-time request, the time-slip times and factor, the segment
// list) are kept at slot LogBookBase + item instead, slots 161 to 186: past
// the vehicle section's last item (30, slot 160), below the dyno section
// (slot 200), and among the slots the test spec file saves (0 to 285).
// Log-book items below 24 have no slot.
constexpr int kLogBookFirstItem = 24;
constexpr int kLogBookLastItem = 49;

struct SpecLayout {
    std::array<int, kSpecSections> SpecSectionBase{};   // index 0 unused
    std::array<int, kSpecSlots> SpecInputKind{};
    // Slot of item `item` of spec section `section`.
    int slot(int section, int item) const { return SpecSectionBase[section] + item; }
    // Slot of log-book item `item` (kLogBookFirstItem .. kLogBookLastItem).
    int LogBookBase = 0;
    constexpr int logBookSlot(int item) const { return LogBookBase + item; }
};

// The layout of this edition.
SpecLayout dynoEditionSpecLayout();

} // namespace zl
