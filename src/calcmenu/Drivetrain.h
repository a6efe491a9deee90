// The drivetrain calculators of the calculation menu: the engine-to-dyno
// gear ratio, the final drive ratio, the drive tire radius and the gear
// ratio of an example transmission. Each is a plain function from the
// method and the inputs (read as numbers) to what the window shows: the
// captions the method sets, the inputs it enables and the result texts
// ("" when the inputs do not make a result).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

// Inputs 1..7 of a calculator read as numbers (index 0 unused).
using CalcNumbers = std::array<double, 8>;

// What a method of the gear calculators sets.
struct GearMethodView {
    // Captions the method gives inputs 2..5 (nullopt: the layout's stays).
    std::array<std::optional<std::string>, 6> caption{};
    std::array<bool, 8> enabled{};   // by input index
    double input2Upper = 300, input2Lower = 5;
    std::string result;              // "##.00"; "" when invalid
};

// Mode 3 (engine to dyno) and mode 14 (final drive); `method` is the
// position chosen in input 1 (-1 none).
GearMethodView DynoGearRatio(int method, const CalcNumbers& a);
GearMethodView FinalDriveRatio(int method, const CalcNumbers& a);

// The two methods mode 14 appends to the four of its layout.
inline constexpr const char* kMotorcycleKnownReduction = "Motorcycle, know Trans Reduction";
inline constexpr const char* kMotorcycleCalcReduction = "Motorcycle, calc Trans Reduction";

// The gear check of "Use Calc Value" in modes 3 and 14: the questions to
// ask in order (title kUnusualGearTitle, Yes/No, No the default); a No ends
// the apply. `caption` gives the captions of inputs 2..5 as shown.
inline constexpr const char* kUnusualGearTitle = "Unusual Gear Combination";
std::vector<std::string> GearCheckQuestions(int method, const CalcNumbers& a,
                                            const std::array<std::string, 6>& caption);

// Mode 23: the drive tire radius. Inputs: 2 width (mm), 3 the size letter's
// position (-1 none), 4 aspect ratio (%), 5 rim diameter, 6 measured
// diameter, 7 measured circumference.
struct TireRadiusView {
    std::array<bool, 8> enabled{};
    std::string radius;        // output 0, "###.0"; "" when invalid
    std::string second;        // output 1 (the tread width), "" when none
    bool changed = true;       // false: an unknown method leaves the outputs as they were
};
TireRadiusView TireRadius(int method, const CalcNumbers& a, int sizeLetter, bool metric);

// ---- the example transmissions ("\exmp\trans") -----------------------------------

inline constexpr int kTransmissionHeaderLines = 34;
inline constexpr int kTransmissionGears = 6;

struct ExampleTransmissionRecord {
    std::string name;
    std::string efficiency;                                  // the record's second line
    std::array<std::string, kTransmissionGears> gears{};     // ratio texts as stored
};

// The records of the transmissions file's bytes: 34 header lines, then 8
// lines a record; a record cut short keeps the lines it has. A file shorter
// than its header has no records.
std::vector<ExampleTransmissionRecord> ParseExampleTransmissions(std::string_view bytes);
// The same read from a file; none when it is missing or unreadable, and
// `problem` (when given) the message naming one that is there but does not
// read.
std::vector<ExampleTransmissionRecord> ReadExampleTransmissions(const std::string& path,
                                                                std::string* problem = nullptr);

// The gear list of one record: "Gear #" + Str(gear) + two spaces + the
// stored text, for each gear whose value is above 0.
std::vector<std::string> TransmissionGearEntries(const ExampleTransmissionRecord& record);
// The ratio of a gear-list entry: what follows its first two spaces, trimmed;
// "" when it has none.
std::string GearRatioOfEntry(std::string_view entry);

} // namespace zl
