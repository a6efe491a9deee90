// The program's text: Windows-1252 bytes, the code page of every text the
// program stores, with one addition. A character Windows-1252 has no byte
// for (typed by the user, or in a file name of this system) is kept as its
// UTF-8 bytes; and the names and paths of this system are UTF-8 bytes as
// they stand. Where a text is shown, printed or used as a file name, a
// well-formed UTF-8 sequence stands for its character and every other byte
// for its Windows-1252 character. Written Windows-1252 text practically
// never holds such a sequence (an accented capital followed by a sign or a
// quote, "\xC3\xA9" as "\u00C3\u00A9"); where it does, it shows as the
// character the sequence stands for.
//
// These are the only conversions between the program's text and the text
// of the windows, the printer and the file system.
#pragma once

#include <string>
#include <string_view>

namespace zl {

// The program's text as UTF-8: to show or print it, or to name a file.
std::string cp1252ToUtf8(std::string_view programText);
// UTF-8 (typed, or a name of this system) as the program's text: each
// character with a Windows-1252 byte becomes that byte, any other keeps its
// UTF-8 bytes. Malformed UTF-8 bytes are taken as Windows-1252 bytes as
// they stand.
std::string utf8ToCp1252(std::string_view utf8);
// A name or path of the file system (UTF-8 here; Windows-1252 bytes where
// an older installation wrote them) as UTF-8: the same rule.
std::string asUtf8(std::string_view bytes);
// The characters of the program's text that Windows-1252 has no byte for
// (kept as UTF-8), each once, in order: "" when there are none. A file
// kept in Windows-1252 cannot hold them as an older installation reads it.
std::string CharactersBeyondCp1252(std::string_view programText);
// The length of the well-formed UTF-8 sequence of two to four bytes that
// starts at `at`, or 0 (the byte is a Windows-1252 character of its own).
size_t Utf8SequenceLength(std::string_view text, size_t at);

} // namespace zl
