// Dialogs for benchmarks: nothing may ask the user anything there, so every
// dialog is counted (and answered No or cancelled); a run that shows one is
// not measuring what it meant to.
#pragma once

#include <optional>
#include <string>

#include "core/Services.h"

namespace zl::bench {

class NoDialogs : public Dialogs {
public:
    int shown = 0;
    std::string last;
    MsgAnswer message(const std::string& text, MsgButtons, MsgIcon, const std::string&, int) override
    {
        ++shown;
        last = text;
        return MsgAnswer::No;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
    void inform(const InfoScreen& s) override
    {
        ++shown;
        last = s.caption;
    }
};

} // namespace zl::bench
