// Texts read from files that a window shows in one piece: a caption, a
// label, a frame's title, an item of a list or drop-down. Qt measures every
// character of such a text (to lay it out, to size a list), so a line of
// megabytes from a damaged or hostile file would hold a window for
// minutes. No control is wider than a few screens: it is given the text
// only as far as it can be shown.
//
// Editors (notes, values the user edits and the program saves back) are
// given their text whole: what they hold is written back.
#pragma once

#include <string_view>

#include <QString>

class QPlainTextEdit;

namespace zl {

// More characters than any control shows in one line (a few screens wide
// in the narrowest font) or in a word-wrapped label of a window.
constexpr qsizetype kMaxShownCharacters = 4000;
// More than a message box the size of a screen shows.
constexpr qsizetype kMaxMessageCharacters = 20000;

// `cp1252` (the program's text, CR LF or CR line breaks) as a control shows
// it: at most `maxCharacters` characters, line breaks as "\n".
QString ShownText(std::string_view cp1252, qsizetype maxCharacters = kMaxShownCharacters);

// What an editor holds, every character as typed or given: a no-break
// space stays one (QPlainTextEdit::toPlainText turns it into a space, so
// a text read back that way would change at the next save). Line breaks
// are "\n".
QString EditorText(const QPlainTextEdit& box);

} // namespace zl
