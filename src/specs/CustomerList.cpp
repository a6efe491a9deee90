/*
 * Keeps a text file of customer names, newest first, and builds the customer choices from it. Both
 * functions read the file whole under one size limit and treat a missing file differently from one
 * that is there but unreadable. StoreCustomer writes the complete list again at each store instead
 * of editing it in place.
 */
#include "specs/CustomerList.h"

#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

std::vector<std::string> CustomerChoices(const ProgramState& s, const std::string& stored, std::string* problem)
{
    // The stored customer takes index 0 even when it is blank; the blank test below applies to the
    // file's lines only.
    std::vector<std::string> out{stored};
    std::string bytes;
    const std::string path = s.path(kCustomerFile);
    if (const FileLook look = readFile(path, bytes, kListFileLimit); !look.whole()) {
        if (problem && look.unusable())
            *problem = FileProblemText(path, look, "The customer choices do not show the customers listed in it.");
        return out;
    }
    for (auto& line : splitLines(bytes))
        if (!Trim(line).empty() && !EqualsNoCase(line, stored))
            out.push_back(line);
    return out;
}

bool StoreCustomer(const ProgramState& s, const std::string& customer, std::string* error)
{
    const std::string path = s.path(kCustomerFile);
    std::string bytes;
    const FileLook look = readFile(path, bytes, kListFileLimit);
    TextWriter w;
    // Only a list that is not there is made anew; one that is there but
    // does not read is left as it is.
    if (look.missing()) {
        if (Trim(customer).empty())
            return true;
        w.line(customer);
        return w.commit(path, error, kListFileLimit);
    }
    if (!look.whole()) {
        if (error) *error = FileProblemText(path, look);
        return false;
    }
    // Writing the new name first and skipping its matches moves a known name to the top in its new
    // spelling: storing "ABC" over "Xyz", "Abc" leaves "ABC", "Xyz".
    w.line(customer);
    for (auto& line : splitLines(bytes))
        if (!EqualsNoCase(line, customer))
            w.line(line);
    return w.commit(path, error, kListFileLimit);
}

} // namespace zl
