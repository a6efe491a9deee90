// Where window tests leave the pictures a person may want to look at: the
// build folder (the test programs lie in its "tests" folder).
#pragma once

#include <string>

namespace zl::test {

std::string buildFolderFile(const std::string& name);

} // namespace zl::test
