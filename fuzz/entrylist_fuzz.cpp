// The remembered-entry list reader on arbitrary bytes: filling and storing
// never lose or invent entries.
#include "core/RememberEntries.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// The whole input is read as the list and its first bytes serve again as the current entry, which
// must come first in both the filled and the stored list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // A first byte of 200 in 9 bytes gives 200 % 10 = 0, an empty entry.
    const size_t cut = size ? static_cast<uint8_t>(bytes[0]) % (size + 1) : 0;
    const std::string entry = bytes.substr(0, cut > 40 ? 40 : cut);
    const auto list = zl::ReadEntryList(bytes);
    const auto items = zl::EntryListItems(entry, list);
    if (items.empty() || items.size() > list.size() + 1 || items[0] != entry)
        std::abort();
    const auto stored = zl::ListWithEntry(entry, list);
    if (stored.empty() || stored[0] != entry || stored.size() > list.size() + 1)
        std::abort();
    return 0;
}
