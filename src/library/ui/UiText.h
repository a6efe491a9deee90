// Program texts (Windows-1252, CR or CR LF line breaks; core/Cp1252.h) to
// and from the texts the windows show, and typed file and folder names.
#pragma once

#include <string>

#include <QString>

#include "core/Cp1252.h"
#include "core/VbText.h"

namespace zl {

inline QString uiText(const std::string& cp1252)
{
    std::string t = Replace(cp1252, "\r\n", "\n");
    t = Replace(t, "\r", "\n");
    return QString::fromStdString(cp1252ToUtf8(t));
}

// A name or path of the file system (UTF-8 as this system spells it, or
// Windows-1252 as an older installation wrote it) as the windows show it.
inline QString uiName(const std::string& name) { return QString::fromStdString(asUtf8(name)); }

// Line breaks become CR LF, as the program's files hold them.
inline std::string programTextOf(const QString& text)
{
    return Replace(utf8ToCp1252(text.toStdString()), "\n", "\r\n");
}

// A typed name of a file or folder as the file system spells it (UTF-8):
// every character kept. Shown again with uiText.
inline std::string fileNameOf(const QString& text) { return text.toStdString(); }

} // namespace zl
