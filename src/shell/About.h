// The texts of the About window: the maker's details, the product panel,
// the version label and the special-build message.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;

// The picture shown as the maker's logo (in the program folder).
constexpr const char* kAboutLogoFile = "\\TEXT\\VantLogo.bmp";

// "Dyno Zephlog v3.7" + "     A.103", with " QORA" (DynoModelKind 1) or
// " HXN" appended in a special build (DynoRpmLimit below 50000).
std::string AboutVersionLabel(const ProgramState& s);

// The message of a right click on the version label: only in a special
// build (DynoRpmLimit at most 49999, or SpecialFilterMode 1).
std::optional<std::string> AboutSpecialBuildText(const ProgramState& s);

// The centred lines of the contact panel and the paragraphs of the
// product panel.
const std::vector<std::string>& AboutContactLines();
const std::vector<std::string>& AboutProductParagraphs();

} // namespace zl
