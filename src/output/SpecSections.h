// The spec part of the printed test report: up to four sections listing the
// current test's specs in two columns (test conditions, engine, the logger
// with its channel table, the dyno with its component table), each item
// with its caption from the shipped help files and its value from the spec
// store. The sections are laid out from copies: printing never changes the
// current test.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;
class ReportPage;

// One cell of a row: a group heading (at the column's edge) or an item (its
// caption, then its value ending at the column's right).
struct SpecCell {
    enum class Kind { None, Blank, Heading, Item };
    Kind kind = Kind::None;
    std::string caption;
    std::string value;
};

struct SpecRow {
    SpecCell left, right;
};

struct SpecSection {
    std::string title;
    std::string leftHeading, rightHeading;
    double startThreshold = 0.75;   // the section starts a page below this fraction of the height
    std::string notes;              // printed under the title (the engine's notes)
    std::vector<SpecRow> rows;
    // The table after the rows (channels or dyno components): column starts
    // as fractions of the width past the left margin; row 0 the headings.
    std::vector<double> tableColumns;
    std::vector<std::vector<std::string>> table;
    // A last line under a rule ("Check Zephlog Specs for Torque Arm
    // Calibration").
    std::string closingLine;
};

// The report options that open a section: "Include Test Conditions",
// "Include Engine Specs ", "Include Zephlog Specs", "Include Dyno Specs".
inline constexpr int kOptionEngineSpecs = 0;
inline constexpr int kOptionTestConditions = 2;
inline constexpr int kOptionLoggerSpecs = 5;
inline constexpr int kOptionDynoSpecs = 7;
bool AnySpecSection(const std::array<int, 20>& options);

// The captions of spec section `section` from its help file ("" for an
// item the file holds no caption for), one per slot of the section; the
// metric file when the units ask for it and it exists.
std::vector<std::string> SpecSectionCaptions(const ProgramState& s, int section);

// The sections the options ask for, in print order. The choice lists are
// read as the spec screens read them (a missing list is reported there).
std::vector<SpecSection> BuildSpecSections(ProgramState& s, Dialogs& dialogs, const std::array<int, 20>& options);

// Prints the sections on the report's pages, breaking pages as they fill.
void PrintSpecSections(ReportPage& page, const std::vector<SpecSection>& sections, int commentSize);

} // namespace zl
