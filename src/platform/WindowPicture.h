// Windows that print themselves: a picture of the whole window, caption
// included, printed as large as the page allows, the page turned to
// landscape for a wide window.
#pragma once

#include <string>

#include <QImage>

class QWidget;

namespace zl {

struct Services;
class PrintJob;

// The window as it looks on the screen: its contents under a drawn caption
// strip with its title, in a thin frame.
QImage CaptureForm(QWidget& form);

// Draws the picture on the job's current page at the top left, scaled to
// fit the page keeping its proportions. The caller ends the job.
void PrintPictureToFit(PrintJob& printer, const QImage& picture);

// Captures the window and prints it on `printerName` ("" = the default
// printer) as one page, landscape when it is wider than high. `what`
// names it in a failure message ("The message"); false on failure.
bool PrintWindowPicture(Services& services, QWidget& form, const std::string& printerName, const std::string& what);

} // namespace zl
