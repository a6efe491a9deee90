// How well a colour stands out from its background, by the relative
// luminance and contrast ratio of the Web Content Accessibility Guidelines
// (WCAG 2): the ratio runs from 1 (the same luminance) to 21 (black on
// white). Colours are 0xRRGGBB in sRGB.
#pragma once

#include <cstdint>
#include <vector>

namespace zl {

// The least contrast a text of a window keeps with what it is drawn on,
// enabled or disabled: 3:1, the minimum ISO 9241-3 sets for characters on a
// display (and WCAG 2's for large text and for the parts of a control; it
// exempts disabled controls, which here still read).
inline constexpr double kTextContrast = 3.0;
// The least contrast a graph line keeps with the graph's background: 4.5:1,
// WCAG 2's level AA for text, since each line's legend text is drawn in the
// line's colour and one tone serves both. It tells navy (1.3:1) and pure
// blue (2.4:1) on black, or yellow (1.1:1) on white, for what they are.
inline constexpr double kLineContrast = 4.5;
// The least difference between two line colours of one graph, as the
// CIEDE2000 colour difference: about 1 is the smallest a trained eye sees
// side by side, and two greens 7 apart read as one on paper. 14 tells two
// thin lines apart where they cross, and still leaves room for fifteen
// tones dark enough for white paper, or for the light grey background.
inline constexpr double kToneDistance = 14.0;

// 0 for black to 1 for white.
double RelativeLuminance(std::uint32_t rgb);
// (lighter + 0.05) / (darker + 0.05).
double ContrastRatio(std::uint32_t a, std::uint32_t b);
// `colour` as it must be drawn on `background` to reach `minRatio`: as it is
// when it does; otherwise mixed with white on a dark background, or with
// black on a light one, just far enough (the same hue, lighter or darker).
std::uint32_t ReadableTone(std::uint32_t colour, std::uint32_t background, double minRatio = kLineContrast);
// CIEDE2000 colour difference of two sRGB colours (0 the same, about 100
// black to white).
double ColourDistance(std::uint32_t a, std::uint32_t b);
// The tones the `colours` of a set of lines are drawn in on `background`:
// each reaches `minRatio`, and no two differ by less than `minDistance`
// where the colours themselves differ (a light colour darkened for white
// paper must not land on its darker namesake: bright green on dark green).
// A colour that reaches the ratio keeps itself; the others, those needing
// the least change first, take their ReadableTone when it stays apart from
// every tone taken, else the readable colour nearest to them that does.
std::vector<std::uint32_t> DistinctReadableTones(const std::vector<std::uint32_t>& colours, std::uint32_t background,
                                                 double minRatio = kLineContrast,
                                                 double minDistance = kToneDistance);

} // namespace zl
