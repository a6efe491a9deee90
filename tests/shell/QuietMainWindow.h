// The main window as far as the activation sequence asks of it, with
// nothing to show: tests that only look at what the sequence does to the
// program state and the files derive from it.
#pragma once

#include <string>

#include "shell/Startup.h"

namespace zl::test {

struct QuietMainWindow : MainWindowPort {
    void setMenuVisible(const std::string&, bool) override {}
    void setMenuEnabled(const std::string&, bool) override {}
    void setMenuCaption(const std::string&, const std::string&) override {}
    void showRunTabsAndSummary() override {}
    void setSummaryLabelVisible(int, bool) override {}
    void restoreNormalPointer() override {}
    void setMainCaption() override {}
    void checkDecimalSymbol() override {}
};

} // namespace zl::test
