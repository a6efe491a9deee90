// The graph window's pictures: "HGraph.bmp" (the window's own image, in its
// colours) and "LGraph.bmp" (the same in the 16 standard colours, a small
// file) for e-mail, and "abc.bmp" (the window with its caption) from the
// View menu; all in the program folder.
#pragma once

class QWidget;

namespace zl {

struct ProgramState;
struct Services;

// Removes both e-mail pictures, then writes "HGraph.bmp" and, for
// `lowRes` 1, "LGraph.bmp". False, with the message shown, when a picture
// could not be written (the e-mail window is then not opened).
bool WriteGraphicsFile(ProgramState& s, Services& services, QWidget& window, int lowRes);

// The e-mail commands: the pictures, then EmailGraphBitmap (lowRes + 1)
// for the e-mail window; false when the pictures were not written.
bool EmailGraphicsFile(ProgramState& s, Services& services, QWidget& window, int lowRes);

// View, "save to file": "abc.bmp" with CaptureForm, then "Done".
bool SaveGraphPicture(ProgramState& s, Services& services, QWidget& window);

} // namespace zl
