// Names as a user types them into an input box or a form: as the program's
// text holds them (what Dialogs::input hands back) and as the file system
// spells them (UTF-8). The first three are Windows-1252 letters whose bytes
// also form UTF-8 for another character ("\u00C3\u00B1" is C3 B1, the
// UTF-8 of "\u00F1"): a name converted twice ends on the disk as that other
// character. The last mixes Windows-1252 letters with characters beyond it.
#pragma once

namespace zl::test {

struct TypedName {
    const char* text;   // the program's text
    const char* disk;   // the name on the disk, and as the windows show it
};

inline constexpr TypedName kTypedNames[] = {
    {"\xC3\xB1", "\u00C3\u00B1"},
    {"Caf\xC3\xA9", "Caf\u00C3\u00A9"},
    {"25\xC2\xB0 Run", "25\u00C2\u00B0 Run"},
    {"Gr\xFC\xDF" "e \x80 \u2713 \u65E5\u672C", "Gr\u00FC\u00DF" "e \u20AC \u2713 \u65E5\u672C"},
};

} // namespace zl::test
