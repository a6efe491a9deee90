// A name nothing holds yet, found by numbering a name: "<name>", then
// "<name>2", "<name>-2", "<name> (2)", ... whatever form the caller's names
// take. Every search for a free name by adding a number goes through here.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace zl {

// `name` itself for `n` up to 1, else `name`, `before`, the number and
// `after`: NumberedName("Set", 3, "-") is "Set-3".
std::string NumberedName(const std::string& name, int n, std::string_view before = {}, std::string_view after = {});

// The first of the names `nameFor(n)`, for n = `first`, `first` + 1, ... up
// to `last`, that `taken` does not hold; empty when every one of them is.
std::string FirstFreeName(const std::function<std::string(int n)>& nameFor,
                          const std::function<bool(const std::string& name)>& taken, int first = 1,
                          int last = std::numeric_limits<int>::max());

} // namespace zl
