// The customer list "\customer.kvo": one customer name per line, the most
// recently stored first, no name twice (compared without regard to case).
#pragma once

#include <string>
#include <vector>

#include "core/RememberEntries.h"

namespace zl {

struct ProgramState;

// The entries of the engine screen's customer choice: the stored customer
// first, then every line of the list that is not blank and not the stored
// customer. A missing file leaves the stored customer alone; so does one
// that is there but does not read, and `problem` (when given) gets the
// message naming it.
std::vector<std::string> CustomerChoices(const ProgramState& s, const std::string& stored,
                                         std::string* problem = nullptr);

// Puts `customer` at the top of the list and drops its other copies. When
// there is no list yet, it is created only for a customer that is not
// blank. The file is replaced through a temporary file; false (with the
// reason in `error`) when the old list is there but cannot be read or the new one cannot
// be written: the old list is then unchanged.
bool StoreCustomer(const ProgramState& s, const std::string& customer, std::string* error = nullptr);

} // namespace zl
