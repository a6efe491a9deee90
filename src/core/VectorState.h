#pragma once

// Scalar floating-point code on x86-64 is compiled to SSE instructions.
// Library code built for wider vector registers (the C library's memory
// copies and fills, the drawing library's AVX paths) can leave the upper
// halves of those registers in use, and on some processors every SSE
// instruction then waits on them: a tight loop of scalar arithmetic runs
// several times slower. ClearUpperVectorState() before such a loop marks
// the upper halves clean (one instruction, where the processor has them).
// It pays here: bench_graphwindow's repaints, zoom and scroll steps of 60
// and 240 minute tests take about a fifth less time with it than without.

namespace zl {

#if defined(__x86_64__) && !defined(__AVX__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) inline void ZeroUpperVectorHalves()
{
    __builtin_ia32_vzeroupper();
}
#endif

inline void ClearUpperVectorState()
{
#if defined(__x86_64__) && !defined(__AVX__) && (defined(__GNUC__) || defined(__clang__))
    if (__builtin_cpu_supports("avx"))
        ZeroUpperVectorHalves();
#endif
}

} // namespace zl
