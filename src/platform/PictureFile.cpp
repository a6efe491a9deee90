/*
 * Reads a picture's bytes whole through readWholeFile and decodes them from memory, so Qt does not
 * open the path itself; ReadPixmap goes the same way without handing on a reason.
 */
#include "platform/PictureFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "core/InputFile.h"

namespace zl {

QImage ReadPicture(const std::string& path, std::string* error)
{
    std::string bytes, why;
    if (!readWholeFile(path, bytes, &why)) {
        if (error)
            *error = why;
        return {};
    }
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The reader keeps a pointer to the buffer.
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString().toStdString();
    return image;
}

QPixmap ReadPixmap(const std::string& path)
{
    return QPixmap::fromImage(ReadPicture(path));
}

} // namespace zl
