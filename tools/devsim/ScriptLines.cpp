/*
 * Walks script text line by line, handing the first word and the still unread remainder to a
 * callback until one line is refused.
 */
#include "devsim/ScriptLines.h"

#include <sstream>

namespace zl::devsim {

bool forEachScriptLine(std::string_view text, std::string* error,
                       const std::function<bool(const std::string& kind, std::istream& words)>& line)
{
    std::istringstream in{std::string(text)};
    std::string body;
    int number = 0;
    while (std::getline(in, body)) {
        ++number;
        if (const size_t c = body.find(';'); c != std::string::npos) body.erase(c);
        std::istringstream words(body);
        std::string kind;
        // Blank and comment-only lines are skipped after being counted, so error numbers match the
        // text.
        if (!(words >> kind)) continue;
        if (!line(kind, words)) {
            if (error) *error = "line " + std::to_string(number) + ": " + body;
            return false;
        }
    }
    return true;
}

} // namespace zl::devsim
