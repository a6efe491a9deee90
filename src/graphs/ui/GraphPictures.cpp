/*
 * Turns the graph window into bitmap files in the program folder. Each picture is first encoded in
 * memory and then goes through writePicture, which writes it or shows the reason why not, so
 * callers only pass its false on. The e-mail path records which picture to use only after the
 * files were written.
 */
#include "graphs/ui/GraphPictures.h"

#include <QBuffer>
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <vector>

#include "core/AtomicFile.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/Bitmap16.h"
#include "platform/WindowPicture.h"

namespace zl {

namespace {

// Empty bytes mean the picture could not be encoded: the write is then skipped and the message
// keeps the default reason.
bool writePicture(Services& services, const std::string& path, const std::string& bytes)
{
    std::string error = "the picture could not be made";
    if (!bytes.empty() && writeFileAtomic(path, bytes, &error))
        return true;
    services.dialogs.message("The picture \"" + ShownPath(path) + "\" could not be written: " + error + ".", MsgButtons::OK,
                             MsgIcon::Exclamation, "Email Graph");
    return false;
}

std::string bmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// RGB32 gives one 32-bit value per pixel, which the cast of each scan line below relies on. The
// colour numbers are stored row by row from the top: at width 100, pixel x 5 of row 2 is entry
// 205.
std::string sixteenColours(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint8_t> colors(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            colors[static_cast<size_t>(y) * static_cast<size_t>(image.width()) + static_cast<size_t>(x)] =
                static_cast<std::uint8_t>(NearestStandardColor(line[x] & 0xFFFFFF));
    }
    return Bitmap16File(image.width(), image.height(), colors);
}

} // namespace

bool WriteGraphicsFile(ProgramState& s, Services& services, QWidget& window, int lowRes)
{
    const std::string high = s.path("\\HGraph.bmp"), low = s.path("\\LGraph.bmp");
    std::error_code ec;
    // Removed first, so that a failure further down leaves no picture of an earlier graph behind.
    // With the error code a file that does not exist raises no exception.
    std::filesystem::remove(high, ec);
    std::filesystem::remove(low, ec);
    const QImage picture = window.grab().toImage();
    if (picture.isNull()) {
        services.dialogs.message("The graph could not be pictured.", MsgButtons::OK, MsgIcon::Exclamation,
                                 "Email Graph");
        return false;
    }
    if (!writePicture(services, high, bmpBytes(picture)))
        return false;
    return lowRes != 1 || writePicture(services, low, sixteenColours(picture));
}

bool EmailGraphicsFile(ProgramState& s, Services& services, QWidget& window, int lowRes)
{
    if (!WriteGraphicsFile(s, services, window, lowRes))
        return false;
    // A lowRes of 0 is stored as 1, and 1 as 2. After a failure the old value stays.
    s.mail.EmailGraphBitmap = lowRes + 1;
    return true;
}

bool SaveGraphPicture(ProgramState& s, Services& services, QWidget& window)
{
    if (!writePicture(services, s.path("\\abc.bmp"), bmpBytes(CaptureForm(window))))
        return false;
    services.dialogs.message("Done");
    return true;
}

} // namespace zl
