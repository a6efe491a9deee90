// Saved report settings: the report selection's choices kept under a name
// in the folder "ReportFormats" of the program folder.
//
// A report format file is 111 text lines: ReportSpecs(0) to (10) as they
// stand, then ReportChannelFlags(1) to (100), each a whole number with a
// blank before and after it. Each of the first 11 lines is read back whole,
// so a setting holding a comma survives. A shorter file leaves the later
// settings and flags as they were.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct ProgramState;
struct ConfigState;
class Dialogs;

constexpr int kReportFormatNameMax = 40;   // characters of the name box
constexpr int kReportFormatSpecLines = 11;
constexpr int kReportFormatFlagLines = 100;

// The folder of the saved settings (native path); made when missing.
std::string ReportFormatsFolder(const ProgramState& s);

// The names of the saved settings, sorted without regard to case.
std::vector<std::string> ReportFormatNames(const ProgramState& s);

// The native path of the settings named `name`, or nullopt after the
// message "The program can not use this name. ..." for a name that could
// not be a plain file name (a separator, "..", a forbidden character, more
// than 40 characters) or whose path would leave the folder.
std::optional<std::string> ReportFormatPath(ProgramState& s, Dialogs& dialogs, const std::string& name);

// The file's bytes for the settings, and the settings from a file's bytes.
std::string ReportFormatBytes(const ConfigState& cfg);
void ReadReportFormat(std::string_view bytes, ConfigState& cfg);

// Saves ReportSpecs and ReportChannelFlags under `name`, asking before an
// existing file is replaced. True when the file was written.
bool SaveReportFormat(ProgramState& s, Dialogs& dialogs, const std::string& name);

// Loads the settings named `name` into ReportSpecs and ReportChannelFlags
// (a blank name does nothing). True when a file was read.
bool LoadReportFormat(ProgramState& s, Dialogs& dialogs, const std::string& name);

// Deletes the settings named `name` after asking. True when deleted.
bool DeleteReportFormat(ProgramState& s, Dialogs& dialogs, const std::string& name);

} // namespace zl
