// What the frequency and analog channel panels do with their inputs, away
// from the window: how a description opens (which entries, which texts),
// how the inputs compose the description, what "Keep" checks and changes
// in the other channels of a set of four, and the two questions of the
// "Details" menu.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calcmenu/CalTable.h"

namespace zl {

// ---- frequency channel --------------------------------------------------------

// The categories as the panel tells them apart: by position (entry 0 the
// dyno wheel, entry 2 the analog sensor) and by text.
enum class FreqCategory { Rotating, Flow, Analog, NoSensor };
FreqCategory FreqCategoryOf(const std::vector<std::string>& categories, int entry);
// "On/Off Switch", the entry channel 3 of a version-1 test adds.
inline constexpr const char* kOnOffCategory = "On/Off Switch";
inline constexpr const char* kNotUsedCategory = "Not Being Used";

struct FreqPanelLoad {
    int category = -1;           // entry of the category list
    std::string sensorKey;       // select the first sensor entry holding it ("" none)
    std::string storedSensor;    // the sensor as stored, shown when the list lacks it
    int magnetEntry = -1;
    std::string ratio;
    std::string value1, freq1, value2, freq2;   // inputs 5 to 8
    std::string correction;
    CalCells cells{};
    bool unknown = false;        // no rule reads the description
};
FreqPanelLoad LoadFreqPanel(const std::string& desc, const std::vector<std::string>& categories, int channel,
                            bool allowCorrection);
// What the panel says of a description no rule reads (one set for another
// logger type): which it is, and that Cancel keeps it.
std::string UnreadFreqDescriptionMessage(const std::string& desc);
inline constexpr const char* kFreqPanelTitle = "Frequency Channel";

struct FreqPanelInputs {
    std::vector<std::string> categories;
    int category = -1;
    int magnetEntry = -1;
    std::string ratio;
    std::string sensor;          // the chosen sensor's text
    std::string name;
    std::string value1, freq1, value2, freq2;
    std::string correction;
    CalCells cells{};
    bool allowCorrection = false;   // preference 20
};
struct FreqPanelResult {
    std::string description;
    FreqCategory category = FreqCategory::NoSensor;
    bool ratioShown = false;
    bool twoPointEnabled = false;   // inputs 5 to 8, their frame and Read buttons
    bool correctionAllowed = false;
    bool tableShown = false;
};
FreqPanelResult ComposeFreqPanel(const FreqPanelInputs& in);
// "Keep": a magnet count of 0 is written as "1 Magnet".
std::string FreqKeepText(const std::string& description);

// ---- analog channel --------------------------------------------------------------

struct AnalogPanelLoad {
    int range = -1;              // the range entry (-1: the panel takes entry 1)
    std::string typeKey;         // select the first type entry holding it
    bool keyIsCorrected = false; // ... or else the first entry the key holds
    bool keyIsStoredText = false;// the key is the stored sensor text itself
    std::string powerTag;        // "{HP} ", "{KW} " or ""
    std::string value1, reading1, value2, reading2;   // inputs 3 to 6
    std::string correction;
    int letter = 0;              // thermocouple letter, A = 1
    CalCells cells{};
};
AnalogPanelLoad LoadAnalogPanel(const std::string& desc, bool allowCorrection);
// The type entry the load's key selects, -1 none.
int AnalogTypeEntry(const AnalogPanelLoad& load, const std::vector<std::string>& types);
// The entry the panel adds when its type list does not hold the stored
// type, so that it opens and keeps as it was: a shock, steering, throttle or
// brake calibration's type name, or a sensor text as stored ("" for a
// custom calibration, which the list always holds).
std::string AddedTypeEntry(const AnalogPanelLoad& load);

// The row of a choice that shows a stored value: `found` when the list holds
// it; otherwise `stored` (when not blank) is added at the end of `entries`
// and its row returned, so that a value the list does not offer shows as
// the test holds it. -1 when nothing is stored.
int RowShowingStored(std::vector<std::string>& entries, int found, const std::string& stored);

struct AnalogPanelInputs {
    int channel = 6;
    std::vector<std::string> types;
    int type = -1;
    std::string name;
    std::string value1, reading1, value2, reading2;
    int range = 1;
    std::string correction;
    int thermocouple = -1;       // entry of the amplifier list
    bool signalShown = false;    // the dyno signal list is offered (preference 59)
    int signal = 0;              // 1 horsepower, 2 kilowatts
    CalCells cells{};
    bool allowCorrection = false;
};
struct AnalogPanelResult {
    std::string description;
    bool table = false, twoPoint = false, thermocouple = false, axisOrSwitch = false;
    bool twoPointEnabled = false;
    bool correctionAllowed = false;
    bool nameEnabled = true;
    std::optional<std::string> name;   // the name the panel puts in the name input
};
AnalogPanelResult ComposeAnalogPanel(const AnalogPanelInputs& in);

// The dyno-torque placement warning for a type beginning "Dyno Tor" on
// `channel`, "" when the channel is the right one.
std::string DynoTorqueChannelMessage(int channel, int loggerFamily);

// ---- "Keep" of the analog panel ---------------------------------------------------

// The refusal of a "Keep" before the sets of four ("" none).
std::string AnalogKeepRefusal(const std::string& description, const std::string& name, int loggerFamily,
                              bool thermocoupleShown, int thermocouple);

// A change of the other channels of the set of four that "Keep" asks about.
struct SetOfFourChange {
    std::string title, question;
    std::vector<int> channels;          // the channels rewritten on Yes
    std::string newType;
    bool clearThermocoupleNames = false;
};
// Whether keeping `description` on `channel` of a classic box needs the
// question; `types` holds the present descriptions by channel number.
std::optional<SetOfFourChange> PlanSetOfFour(int channel, const std::string& description, int loggerFamily,
                                             int thermocouple, std::span<const std::string> types);
// Names that belong to thermocouple channels ("Exh #", "Head Temp",
// "Eng Intake Air").
bool IsThermocoupleName(const std::string& name);
bool IsThermocoupleType(const std::string& description);
// Puts the power tag the description had at opening back after "DynoTq "
// when the signal list was not offered.
std::string RestorePowerTag(const std::string& description, const std::string& tagAtOpening, bool signalShown);

// ---- the "Details" menu ------------------------------------------------------------

std::string FilterPrompt(int level);
inline constexpr const char* kFilterTitle = "Filtering Level";
inline constexpr const char* kFilterRangeMessage = "The value must be between 0 and 3.  Try again (or click on Cancel).";
// The level an answer sets; nullopt when it is out of range.
std::optional<int> FilterLevelOf(const std::string& answer);

std::string MaxExpectedPrompt(const std::string& present);
inline constexpr const char* kMaxExpectedTitle = "Expected Maximum Value";
inline constexpr const char* kMaxExpectedRangeMessage =
    "The value must be between 1 and 100000.  Try again (or click on Cancel).";
// The text an answer stores (trimmed, as typed); nullopt when refused.
std::optional<std::string> MaxExpectedOf(const std::string& answer);

} // namespace zl
