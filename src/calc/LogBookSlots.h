// Where the items of the log book (spec section 5) live in the spec store.
//
// The log book has no section base of its own in this edition, and its item
// numbers would otherwise fall on the logger and engine specs. The spec
// layout keeps its items in slots that no other section uses
// (SpecLayout::logBookSlot); every reader and writer of a log-book item goes
// through LogBookSlot.
#pragma once

#include "core/SpecLayout.h"

namespace zl {

// Log-book items used by the calculation engine.
constexpr int kLogBookReactionTime = 24;      // 1 = a vehicle reaction time is wanted
constexpr int kLogBookTotalTimeBase = 30;     // 30 + i: total time at report point i
constexpr int kLogBookStepTimeBase = 38;      // 38 + i: step time of report point i
constexpr int kLogBookSlipFactor = 44;        // the time-slip correction factor

// The spec-store slot of log-book item `item`.
constexpr int LogBookSlot(const SpecLayout& layout, int item)
{
    return layout.logBookSlot(item);
}

} // namespace zl
