// Every window of the program joins the window check (LayoutCheck.h): a
// window class declared under src/*/ui or src/platform (a dialog, a main
// window, a spec screen, or a class named frm...) is named in at least one
// ZL_EXPECT_WINDOW_FITS line of the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> windowClasses()
{
    static const std::regex decl(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(test::sourcePath("src"))) {
        const fs::path& p = e.path();
        const std::string parent = p.parent_path().filename().string();
        if (p.extension() != ".h" || (parent != "ui" && parent != "platform"))
            continue;
        const std::string text = readAll(p);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), decl); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1], base = (*it)[2];
            if (name == "SpecScreen")
                continue;   // the base of the spec screens, never shown itself
            if (base == "QDialog" || base == "QMainWindow" || base == "SpecScreen" || name.rfind("frm", 0) == 0)
                out.insert(name);
        }
    }
    return out;
}

std::set<std::string> checkedWindows()
{
    static const std::regex line(R"(ZL_EXPECT_WINDOW_FITS\([^;]*?,\s*"(\w+))");
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(test::sourcePath("tests"))) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h")
            continue;
        const std::string text = readAll(e.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
            out.insert((*it)[1]);
    }
    return out;
}

TEST(WindowCheckCoverage, EveryWindowJoinsTheWindowCheck)
{
    const std::set<std::string> windows = windowClasses();
    ASSERT_GT(windows.size(), 10u);
    const std::set<std::string> checked = checkedWindows();
    std::string missing;
    for (const std::string& w : windows)
        if (!checked.count(w))
            missing += " " + w;
    EXPECT_TRUE(missing.empty()) << "windows that no ZL_EXPECT_WINDOW_FITS line names:" << missing;
}

} // namespace
} // namespace zl
