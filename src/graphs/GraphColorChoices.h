// The choices of the graph colours window: its background list (Black,
// White, Light Gray) against the graph's background colour and the column
// of LineColor, and the default colours it loads.
#pragma once

#include "core/GraphColors.h"

namespace zl {

constexpr int kBackChoiceBlack = 0, kBackChoiceWhite = 1, kBackChoiceGray = 2;
constexpr int kGraphColorLines = kPrefColorSets;   // the lines the window sets

// Black for background 0, Light Gray for 7, White for anything else.
constexpr int BackChoiceOf(int graphBackColor)
{
    return graphBackColor == 0 ? kBackChoiceBlack : graphBackColor == 7 ? kBackChoiceGray : kBackChoiceWhite;
}
// The graph background colour of a choice: 0, 15 or 7.
constexpr int BackColorOfChoice(int choice)
{
    return choice == kBackChoiceBlack ? 0 : choice == kBackChoiceGray ? 7 : 15;
}
// The LineColor column of a choice: 1 black, 2 white, 3 grey.
constexpr int ColorColumnOfChoice(int choice) { return choice + 1; }

// "Load Default Colors": the default colour of line `line` (from 1) on the
// background of `choice`, within the palette.
constexpr int DefaultColorOfChoice(int choice, int line)
{
    return DefaultLineColorIndex(BackColorOfChoice(choice), line);
}

} // namespace zl
