#include "specs/CustomerList.h"

#include <filesystem>

#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {
constexpr const char* kCustomerFile = "\\customer.kvo";
}

std::vector<std::string> CustomerChoices(const ProgramState& s, const std::string& stored)
{
    std::vector<std::string> out{stored};
    std::string bytes;
    if (!readWholeFile(s.path(kCustomerFile), bytes))
        return out;
    for (auto& line : splitLines(bytes))
        if (!Trim(line).empty() && !EqualsNoCase(line, stored))
            out.push_back(line);
    return out;
}

bool StoreCustomer(const ProgramState& s, const std::string& customer, std::string* error)
{
    const std::string path = s.path(kCustomerFile);
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    TextWriter w;
    if (!exists) {
        if (Trim(customer).empty())
            return true;
        w.line(customer);
        return w.commit(path, error);
    }
    std::string bytes;
    if (!readWholeFile(path, bytes, error))
        return false;
    w.line(customer);
    for (auto& line : splitLines(bytes))
        if (!EqualsNoCase(line, customer))
            w.line(line);
    return w.commit(path, error);
}

} // namespace zl
