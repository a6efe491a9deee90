/*
 * Paints a window into an image and prints that image as one job. The capture comes first, because
 * the picture's width and height choose the page's orientation before the job starts; the fit is
 * then worked out from the page size the job reports.
 */
#include "platform/WindowPicture.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include "core/PrintJobs.h"
#include "core/Services.h"
#include "platform/QtPrinter.h"

namespace zl {

QImage CaptureForm(QWidget& form)
{
    const QPixmap body = form.grab();
    if (body.isNull())
        return {};
    const int frame = 2;
    QFont captionFont = form.font();
    captionFont.setBold(true);
    // A window without a title bar has no caption strip.
    const bool titled = !form.windowFlags().testFlag(Qt::FramelessWindowHint);
    // With a bold font 16 high the strip is 24, so a body of 400 x 300 gives an image of 404 x
    // 328, the body starting at y = 26.
    const int caption = titled ? QFontMetrics(captionFont).height() + 8 : 0;
    QImage image(body.width() + 2 * frame, body.height() + caption + 2 * frame, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    const QRect strip(frame, frame, body.width(), caption);
    QLinearGradient fill(strip.topLeft(), strip.topRight());
    fill.setColorAt(0, QColor(0, 0, 128));
    fill.setColorAt(1, QColor(16, 132, 208));
    if (titled) {
        p.fillRect(strip, fill);
        p.setPen(Qt::white);
        p.setFont(captionFont);
        p.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, form.windowTitle());
    }
    p.drawPixmap(frame, frame + caption, body);
    p.setPen(QColor(64, 64, 64));
    // A one-pixel outline reaches one pixel past its rectangle's width and height; without the -1
    // its right and bottom edges would fall outside the image.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

void PrintPictureToFit(PrintJob& printer, const QImage& picture)
{
    if (picture.isNull())
        return;
    const FittedSize fit = FitPictureToPage(picture.width(), picture.height(), printer.pageWidth(),
                                            printer.pageHeight());
    printer.paint(0, 0, fit.width, fit.height, [&picture](PagePaint& page) {
        // The cast is unchecked: the job must hand its painter a QtPagePaint.
        auto& qt = static_cast<QtPagePaint&>(page);
        qt.painter.setRenderHint(QPainter::SmoothPixmapTransform);
        qt.painter.drawImage(qt.rect, picture);
    });
}

bool PrintWindowPicture(Services& services, QWidget& form, const std::string& printerName, const std::string& what)
{
    const QImage picture = CaptureForm(form);
    auto job = StartPrintJob(services, printerName, PictureOrientation(picture.width(), picture.height()), what);
    if (!job)
        return false;
    PrintPictureToFit(*job, picture);
    return FinishPrintJob(services, *job, what);
}

} // namespace zl
