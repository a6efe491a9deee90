// Saved vehicle descriptions of the test-conditions screen, "\VehcDesc.TXT":
// records of four lines, the description's name and the three values of the
// chassis-dyno inputs, in the order they were first saved. Names compare
// without regard to case and surrounding blanks. One reader, used by the
// screen and by the picker of the calculation menu.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/InputFile.h"

namespace zl {

struct ProgramState;
class Dialogs;

struct VehicleDescription {
    std::string name;
    std::array<std::string, 3> values;   // test-conditions items 15, 16, 17
    bool complete = true;                // false for a last record cut short by the end of the file
};

// The records of the file's bytes; a last record cut short keeps the values
// it has and blanks for the rest.
std::vector<VehicleDescription> ParseVehicleDescriptions(std::string_view bytes);

// The file of descriptions: four short lines a vehicle, so that a megabyte
// holds thousands of them.
inline constexpr int64_t kVehicleFileLimit = int64_t{1} << 20;

// The records of "\VehcDesc.TXT"; nullopt when the file cannot be read
// (`look` tells a file that is not there from one that cannot be read).
std::optional<std::vector<VehicleDescription>> ReadVehicleDescriptions(const ProgramState& s,
                                                                       FileLook* look = nullptr);
// The message for a file of descriptions that is there but does not read.
std::string VehicleFileProblemText(const ProgramState& s, const FileLook& look, const std::string& consequence);

const VehicleDescription* FindVehicleDescription(const std::vector<VehicleDescription>& list, std::string_view name);

// "   <caption> = <value>" + CR for each of the three values.
std::string VehicleSettingsText(const VehicleDescription& d, const std::array<std::string, 3>& captions);

// The complete records only (the picker lists and keeps no record cut
// short).
std::vector<VehicleDescription> CompleteVehicleDescriptions(const std::vector<VehicleDescription>& list);

enum class DeleteVehicleResult { Deleted, NoFile, Failed };

// Deletes the complete record at `position` (counting complete records from
// 0) by rewriting the file through a temporary file; a record cut short is
// dropped with it. A file that is not there, cannot be read or cannot be
// written is reported and left as it was.
DeleteVehicleResult DeleteVehicleDescription(const ProgramState& s, Dialogs& dialogs, int position);

enum class SaveVehicleResult { Saved, Blank, Declined, Failed };

// Saves `d` (mode 0 of the screen): refuses blank fields with a message
// naming the caption (`captions` are those of items 14 to 17), asks before
// overwriting a record of the same name, and rewrites the file through a
// temporary file. A file that exists but cannot be read stops with a
// message and changes nothing.
SaveVehicleResult SaveVehicleDescription(const ProgramState& s, Dialogs& dialogs, const VehicleDescription& d,
                                         const std::array<std::string, 4>& captions);

// Recalls the saved values of `name` (mode 1): when a record has that name,
// asks "Use These Saved Settings?"; the values on Yes, else nullopt.
std::optional<std::array<std::string, 3>> RecallVehicleDescription(const ProgramState& s, Dialogs& dialogs,
                                                                   const std::string& name,
                                                                   const std::array<std::string, 3>& captions);

} // namespace zl
