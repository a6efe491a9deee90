// The line loop of the simulator's scripts: ";" starts a comment, lines
// without a word are passed over, and a line's first word says what it
// holds.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zl::devsim {

// Calls `line(kind, words)` for each line of `text` that holds a word:
// `kind` is its first word, `words` the rest. Stops at the first line for
// which it returns false and returns false, with *error (when given)
// "line N: " and that line without its comment.
bool forEachScriptLine(std::string_view text, std::string* error,
                       const std::function<bool(const std::string& kind, std::istream& words)>& line);

} // namespace zl::devsim
