// Remembered entries: a free-text box that offers the entries typed before,
// newest first. Each list is a file "\" + ListName + ".kvo" of the program
// folder, one entry per line, no entry twice (compared without regard to
// case).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct ProgramState;

// The lists in use.
constexpr const char* kVehicleDescriptionList = "VehDesc";
constexpr const char* kEmailAddressList = "emails";
// The files of the program folder that hold the vehicle descriptions and
// the customer list (specs/CustomerList.h), as the program spells them.
constexpr const char* kVehicleDescriptionFile = "\\VehDesc.kvo";
constexpr const char* kCustomerFile = "\\customer.kvo";
static_assert(std::string_view(kVehicleDescriptionFile).starts_with('\\') &&
              std::string_view(kVehicleDescriptionFile).substr(1).starts_with(kVehicleDescriptionList) &&
              std::string_view(kVehicleDescriptionFile).substr(1 + std::string_view(kVehicleDescriptionList).size()) ==
                  ".kvo");

// The combo box a list fills: its items and the text typed in it.
struct RememberedCombo {
    std::vector<std::string> items;
    std::string text;
};

// The lines of a list file.
std::vector<std::string> ReadEntryList(std::string_view bytes);

// The items a list shows for the current entry: the current entry first
// (also when empty), then the list's lines in order except blank lines and
// the current entry itself.
std::vector<std::string> EntryListItems(const std::string& current, const std::vector<std::string>& list);

// The list after storing `entry`: the entry first, then every other line
// of the list (blank lines as they stand), none equal to the entry.
std::vector<std::string> ListWithEntry(const std::string& entry, const std::vector<std::string>& list);

// SaveFlag 0 fills the combo from the list and writes nothing (a missing
// list is an empty one). Any other SaveFlag takes the
// combo's text as the current entry and stores it at the top of the list
// (the file is replaced atomically). `current` is the caller's value of the
// entry. A list that is there but cannot be read is an empty list and is
// left as it is (never written over); `problem` (when given) gets the
// message naming it (empty for a list that reads or is missing).
void RememberEntries(const ProgramState& s, std::string& current, const std::string& ListName,
                     RememberedCombo& combo, int SaveFlag, std::string* problem = nullptr);

} // namespace zl
