// The signal filter of the run search (FILTERFORLAP): clears readings that
// stay stuck at one value after a dropout, measures how jumpy the signal is,
// and smooths it with a recursive five-sample running average, in place.
// The drag-race search uses the jumpiness figures to choose between
// channels.
#pragma once

#include <cstdint>
#include <vector>

namespace zl {

// Works on samples[0 .. N] (N the last row; rows beyond the vector are not
// touched). -99 marks a gap, 0 no signal.
//   gapFlag       1 when a gap was met in the first five rows or while
//                 smoothing, else 0.
//   jumpFraction  jumps / pairs of positive neighbours; left as it was when
//                 there is no such pair.
//   meanJump      mean relative size of the jumps; left as it was when there
//                 is no jump.
// A pair (previous, current) of positive samples is a jump when the current
// one is above 300 and differs from the previous by more than 5 % of itself.
// The running sum is kept in a wide integer, so no sum can overflow.
void FILTERFORLAP(std::vector<int16_t>& samples, int64_t N, int& gapFlag, float& jumpFraction, double& meanJump);

} // namespace zl
