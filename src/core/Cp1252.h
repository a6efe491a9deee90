// The program's text: Windows-1252 bytes, the code page of every text the
// program stores, with one addition. A character Windows-1252 has no byte
// for (typed by the user) is kept as its UTF-8 bytes. Reading the text, a
// byte sequence stands for a character kept so only where it is the
// well-formed UTF-8 form of a character Windows-1252 has no byte for; every
// other byte is its Windows-1252 character ("\xC3\xB1" is "\u00C3\u00B1",
// never "\u00F1"; surrogates and overlong forms are never UTF-8). So every
// Windows-1252 text is shown and comes back byte for byte, and a typed
// "\u2713" stays "\u2713".
//
// Names and paths of the file system are another kind of text: UTF-8 bytes
// as this system spells them (Windows-1252 bytes where an older
// installation wrote them). Where a name becomes part of the program's text
// (a test's title, a customer line) it goes through TextOfName.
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
// an older installation wrote them) as UTF-8. Each name of the path (the
// parts between '/' and '\\') is read as a whole: as UTF-8 when every byte
// of it belongs to a well-formed UTF-8 sequence, else every byte as its
// Windows-1252 character ("\xC3\xB1y Caf\xE9" is "\u00C3\u00B1y Caf\u00E9",
// never "\u00F1y Caf\u00E9").
std::string asUtf8(std::string_view bytes);
// A name of the file system as the program's text: the characters
// Windows-1252 has become its bytes, every other is kept as UTF-8.
std::string TextOfName(std::string_view name);
// The program's text (a name typed into an input box or a form, a test's
// name as the windows show it) as the file system spells the name: the one
// way such a text becomes a name on the disk, and TextOfName the one way
// back ("\xC3\xB1", typed as "\u00C3\u00B1", is the name "\u00C3\u00B1",
// never "\u00F1"). Paths inside the program are always spelled so.
std::string NameOnDisk(std::string_view programText);
// The characters of the program's text that Windows-1252 has no byte for
// (kept as UTF-8), each once, in order: "" when there are none. A file
// kept in Windows-1252 cannot hold them as an older installation reads it.
std::string CharactersBeyondCp1252(std::string_view programText);
// The length of the character kept as UTF-8 (two to four bytes) that
// starts at `at` in the program's text, or 0 (the byte is a Windows-1252
// character of its own).
size_t KeptCharacterLength(std::string_view text, size_t at);
// A character kept as UTF-8 (one, as KeptCharacterLength finds it) in upper
// or lower case, as the program's text: a letter whose other case
// Windows-1252 has becomes that byte; a character without another case is
// handed back as it is.
std::string KeptCharacterCase(std::string_view kept, bool upper);

} // namespace zl
