// Windows-1252, the code page of every text the program stores.
#pragma once

#include <string>
#include <string_view>

namespace zl {

std::string cp1252ToUtf8(std::string_view cp1252);
// Characters with no Windows-1252 form become '?'. Malformed UTF-8 bytes
// are taken as Windows-1252 bytes as they stand.
std::string utf8ToCp1252(std::string_view utf8);
// Bytes that are valid UTF-8 as they stand; anything else is read as
// Windows-1252 (names on the disk may be either).
std::string asUtf8(std::string_view bytes);

} // namespace zl
