#include "platform/ShownText.h"

#include <algorithm>
#include <string>

#include <QPlainTextEdit>
#include <QTextDocument>

#include "core/Cp1252.h"
#include "platform/DialogScript.h"

namespace zl {

QString ShownText(std::string_view cp1252, qsizetype maxCharacters)
{
    // One byte is one character: the text is cut before it is converted.
    const std::string_view shown = cp1252.substr(0, static_cast<size_t>(std::max<qsizetype>(maxCharacters, 0)));
    return QString::fromStdString(normalizeLineBreaks(cp1252ToUtf8(shown)));
}

QString EditorText(const QPlainTextEdit& box)
{
    QString text = box.document()->toRawText();
    for (QChar& c : text) {
        // The document's own marks for paragraph, line and frame breaks.
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c.unicode() == 0xfdd0 ||
            c.unicode() == 0xfdd1)
            c = u'\n';
    }
    return text;
}

} // namespace zl
