// Other programs and documents: the desktop's own program for a document or
// a web address, and programs started with an argument list.
#pragma once

#include "core/Services.h"

namespace zl {

class QtProcesses : public Processes {
public:
    // The desktop's answer is passed on, but it is no proof that anything
    // opened (it says yes when nothing did, and no without a desktop):
    // callers also show the path or address.
    bool openDocument(const std::string& path) override;
    // Only web and mail addresses (http, https, mailto) are opened; an
    // address without a scheme is taken as a web address ("www.x.com").
    // Anything else (a file, a program, another scheme) returns false.
    bool openUrl(const std::string& url) override;
    // Started directly, never through a shell: the arguments reach the
    // program as they are, whatever characters they hold.
    bool startProgram(const std::string& program, const std::vector<std::string>& args) override;
    ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                          Cancellation* cancel) override;
};

} // namespace zl
