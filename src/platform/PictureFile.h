// Pictures the windows and printouts show from files (the logo, the sensor
// and orientation pictures of the program folder): read as any outside file
// is (InputFile.h), so that a pipe or a device in a picture's place shows
// no picture instead of holding the program.
#pragma once

#include <string>

#include <QImage>
#include <QPixmap>

namespace zl {

// The picture in the file at `path` (a native path); a null image when the
// file cannot be read or holds no picture Qt can read, with the reason in
// `error`.
QImage ReadPicture(const std::string& path, std::string* error = nullptr);
QPixmap ReadPixmap(const std::string& path);

} // namespace zl
