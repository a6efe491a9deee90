// Program texts (Windows-1252, CR or CR LF line breaks) to and from the
// texts the windows show.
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

inline std::string programTextOf(const QString& text)
{
    return utf8ToCp1252(text.toStdString());
}

} // namespace zl
