// What an editor gives back is what it was given or what was typed: every
// character, line breaks as "\n".
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "platform/ShownText.h"

namespace zl {
namespace {

TEST(EditorText, KeepsEveryCharacterOfWhatTheBoxHolds)
{
    const QString kept[] = {
        QString::fromUtf8("100\u00A0km"),                       // a no-break space (Windows-1252 A0)
        QString::fromUtf8("Line one\nLine two\n\nend\n"),       // line breaks, an empty line, a last break
        QString::fromUtf8("\u00A0\u00A0 lead\ttab \u00A0"),     // no-break spaces around spaces and a tab
        QString::fromUtf8("Gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C"),
        QString(),
    };
    for (const QString& text : kept) {
        QPlainTextEdit box;
        box.setPlainText(text);
        EXPECT_EQ(EditorText(box), text) << text.toStdString();
    }
}

TEST(EditorText, KeepsATypedNoBreakSpaceAndLineBreak)
{
    QPlainTextEdit box;
    QTest::keyClicks(&box, QString::fromUtf8("a\u00A0b"));
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "c");
    EXPECT_EQ(EditorText(box), QString::fromUtf8("a\u00A0b\nc"));
}

} // namespace
} // namespace zl
