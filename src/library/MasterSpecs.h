// The master specs: the user's own logger with its channel setup
// ("stdZLG.kvo") and dyno ("stdIDyno.kvo") in the program folder. New tests
// take their logger and dyno specs from them; the spec screens save them
// and compare a test with them.
//
// "stdZLG.kvo": the version line "`v3.70", logger spec slots 0 to 29, then
// seven lines per channel 1 to 49 (kind, in use, name, sensor text,
// filtering, largest expected reading, the seventh value). Files without the
// version line have four lines per channel.
// "stdIDyno.kvo": 76 lines, spec slots 200 to 275.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

constexpr const char* kMasterLoggerSpecFile = "\\stdZLG.kvo";
constexpr const char* kMasterDynoSpecFile = "\\stdIDyno.kvo";

// What the logger spec screen shows, for the comparison.
struct LoggerSpecsScreen {
    int loggerType = 0;          // list index of input 0
    int weatherSource = 0;       // list index of input 1
    struct Row {
        std::string used;        // in-use column: "Y..." or not
        std::string name;
        std::string sensor;      // sensor/calibration column
    };
    std::vector<Row> rows;       // grid rows from 1 (rows[0] is row 1)
    std::vector<std::string> loggerTypeNames;   // the logger-type choice list
};

// What the dyno spec screen shows: input k (0 to 75, slot 200 + k) as its
// list index for a choice input, else its text; nullopt for an input the
// screen does not have.
struct DynoSpecsScreen {
    std::array<std::optional<std::string>, 76> inputs{};
    bool newCoastdown = false;   // the run finder has just found coastdown readings
};

// Action 1 saves the masters (from the other store and the master channel
// arrays while a new test is being made, else from the current test), 2
// loads them into the other store and the master channel arrays, 3 into the
// current test; any other action compares the screen with the file and
// says so (no message while a new test is being made).
void MasterLoggerSpecs(ProgramState& s, Dialogs& dialogs, int action, const LoggerSpecsScreen& screen = {});
void MasterDynoSpecs(ProgramState& s, Dialogs& dialogs, int action, const DynoSpecsScreen& screen = {});

} // namespace zl
