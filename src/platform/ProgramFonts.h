// The fonts the program's windows are drawn in.
//
// The windows keep the sizes and places of their controls in twips as they
// were laid out for "MS Sans Serif" 8: letters about 6 pixels wide on
// average (90 twips), lines 13 pixels high. This system has no such font,
// and its default sans-serif face is a good sixth wider, so captions that
// fitted there would be cut here. The substitute is the face and size
// whose letters come closest to that average without passing it.
#pragma once

class QLabel;
class QWidget;

namespace zl {

// The face of the windows' text, and the narrower face for a caption that
// still does not fit its control.
inline constexpr const char* kWindowFontFamily = "Liberation Sans";
inline constexpr const char* kNarrowFontFamily = "Liberation Sans Narrow";

// The smallest text a window draws, in pixels of a 96 dpi screen: 8
// pixels is 6 points, the smallest a printout uses. A pane that fits its
// texts by shrinking them stops there and shortens or wraps the text.
inline constexpr double kSmallestWindowPixels = 8;

// The size of the substitute for a size the layouts give in points of
// the Windows faces ("MS Sans Serif" 8.25 is the application's font).
double WindowPoints(double windowsPoints);

// The width `label` needs to show its one-line text whole in its font,
// with its frame and the indent a framed label keeps.
int LabelWidthFor(const QLabel& label);

// Gives each label and button of `window` whose one-line caption is wider
// than its control the narrow face, in the same size; a caption panel
// (a framed label) narrowed so takes the caption panels of its column
// with it, so that a column of captions is set in one face.
void NarrowWhereCut(QWidget& window);

// Makes the substitute the application's font and the stand-in for the
// Windows faces that the program names ("MS Sans Serif", "Arial", "Times
// New Roman", "Courier New"). Call once, after the QApplication is made.
void UseProgramFonts();

} // namespace zl
