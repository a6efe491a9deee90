// A type, an alias or a constant declared at namespace scope in a header of
// src/ is declared in that one header only. The unity build compiles the
// sources of a target in batches, so two headers that give one name two
// meanings stop compiling as soon as a batch takes in both; and two types of
// one name in the program break the one-definition rule without a word.
// (Overloaded functions are fine and not looked at.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// The header's code with comments removed and the insides of string and
// character literals blanked, line breaks kept.
std::string codeOnly(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            if (i < text.size()) out += '\n';
        } else if (c == '/' && next == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                if (text[i] == '\n') out += '\n';
            ++i;
        } else if (c == 'R' && next == '"') {
            // A raw string: R"delim( ... )delim"
            const size_t open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            for (size_t k = i; k < end + close.size(); ++k)
                if (text[k] == '\n') out += '\n';
            out += "\"\"";
            i = end + close.size() - 1;
        } else if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// The names a header declares at namespace scope (outside every class,
// function and initializer), each with the namespaces it is declared in.
std::set<std::string> namespaceScopeNames(const std::string& header)
{
    static const std::regex type(R"(^\s*(?:template\s*<[^;{]*>\s*)?(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(\w+)\s*(?:final\s*)?(?::[^;{]*)?$)");
    static const std::regex alias(R"(^\s*(?:template\s*<[^;{]*>\s*)?using\s+(\w+)\s*=)");
    static const std::regex constant(R"(^\s*(?:inline\s+)?(?:static\s+)?(?:constexpr|const)\b)");
    static const std::regex declarator(R"((\w+)\s*(?:\[[^\]]*\])?\s*(?:=|\{)\s*$)");
    static const std::regex nameSpace(R"(^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*$)");

    const std::string code = codeOnly(header);
    std::set<std::string> names;
    std::vector<std::string> scopes;   // "ns:<name>" for a namespace, "" for any other brace
    std::string statement;             // the text since the last ';', '{' or '}' at this level
    std::vector<std::string> pieces;   // its parts between commas at depth 0 (for `a = 1, b = 2`)
    int depth = 0;                     // of ( and [ inside the statement
    auto atNamespaceScope = [&] {
        for (const std::string& sc : scopes)
            if (sc.rfind("ns:", 0) != 0) return false;
        return true;
    };
    auto qualified = [&](const std::string& name) {
        std::string q;
        for (const std::string& sc : scopes) q += sc.substr(3) + "::";
        return q + name;
    };
    // A constant, not a function: no parenthesis before its initializer.
    auto isConstant = [&] {
        return std::regex_search(statement, constant) &&
               statement.find('(') >= statement.find_first_of("={");
    };
    auto addConstantDeclarators = [&](const std::string& lastPiece) {
        std::vector<std::string> all = pieces;
        all.push_back(lastPiece);
        for (const std::string& piece : all) {
            const size_t eq = piece.find('=');
            const std::string head = piece.substr(0, eq == std::string::npos ? piece.size() : eq + 1);
            std::smatch m;
            if (std::regex_search(head, m, declarator)) names.insert(qualified(m[1]));
        }
    };
    std::string piece;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '#' && (i == 0 || code[i - 1] == '\n')) {
            while (i < code.size() && code[i] != '\n') ++i;   // a preprocessor line
            continue;
        }
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (c == '{' && depth == 0) {
            std::smatch m;
            const std::string s = statement;
            if (std::regex_search(s, m, nameSpace)) {
                scopes.push_back("ns:" + m[1].str());
            } else {
                if (atNamespaceScope()) {
                    if (std::regex_search(s, m, type)) names.insert(qualified(m[1]));
                    else if (isConstant()) addConstantDeclarators(piece + "{");
                }
                // A class, function or braced initializer: skip to its end.
                int braces = 1;
                for (++i; i < code.size() && braces > 0; ++i) {
                    if (code[i] == '{') ++braces;
                    if (code[i] == '}') --braces;
                }
                --i;
                if (isConstant() || std::regex_search(s, type)) {
                    // `struct X { ... } x;` and `constexpr T a{...}, b{...};` go on to their ';'
                    statement += "{}";
                    piece += "{}";
                    continue;
                }
            }
            statement.clear();
            pieces.clear();
            piece.clear();
            continue;
        }
        if (c == '}' && depth == 0) {
            if (!scopes.empty()) scopes.pop_back();
            statement.clear();
            pieces.clear();
            piece.clear();
            continue;
        }
        if (c == ';' && depth == 0) {
            std::smatch m;
            if (atNamespaceScope()) {
                if (std::regex_search(statement, m, alias)) names.insert(qualified(m[1]));
                else if (isConstant()) addConstantDeclarators(piece);
            }
            statement.clear();
            pieces.clear();
            piece.clear();
            continue;
        }
        if (c == ',' && depth == 0) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
        statement += c;
    }
    return names;
}

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HeaderNames, TheScanFindsEveryKindOfDeclaration)
{
    const std::string header = R"(#pragma once
#define WIDE { 1, 2 }
namespace zl {
struct Place {
    int left = 0;   // a member, not a namespace-scope name
};
class Window final : public Base { void f() { int inner = 0; } };
enum class Kind { A, B };
struct ProgramState;   // a declaration only
using Points = std::vector<int>;
constexpr int kFirst = 1, kSecond = 2;
inline constexpr const char* kText = "a; b { c";
constexpr std::array<int, 2> kPair{1, 2};
const std::string kLabel = Join("x", "y");
const std::string& Label(int which);   // a function
constexpr int Half(int v) { return v / 2; }
inline int Twice(int v) { constexpr int kLocal = 2; return kLocal * v; }
namespace detail {
constexpr double kScale = 0.5;
}
} // namespace zl
)";
    EXPECT_EQ(namespaceScopeNames(header),
              (std::set<std::string>{"zl::Place", "zl::Window", "zl::Kind", "zl::Points", "zl::kFirst", "zl::kSecond",
                                     "zl::kText", "zl::kPair", "zl::kLabel", "zl::detail::kScale"}));
}

TEST(HeaderNames, EachNameAtNamespaceScopeIsDeclaredInOneHeader)
{
    std::map<std::string, std::vector<std::string>> headersOf;
    for (const auto& e : fs::recursive_directory_iterator(test::sourcePath("src"))) {
        if (e.path().extension() != ".h")
            continue;
        const std::string rel = fs::relative(e.path(), test::sourcePath("src")).generic_string();
        for (const std::string& name : namespaceScopeNames(readAll(e.path())))
            headersOf[name].push_back(rel);
    }
    ASSERT_GT(headersOf.size(), 500u) << "the scan found too few names to be reading the headers";
    std::string twice;
    for (const auto& [name, headers] : headersOf) {
        if (headers.size() < 2)
            continue;
        twice += "\n  " + name + ":";
        for (const std::string& h : headers) twice += " " + h;
    }
    EXPECT_TRUE(twice.empty()) << "names declared in more than one header:" << twice;
}

} // namespace
} // namespace zl
