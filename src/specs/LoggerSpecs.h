// The logger specs and their channel grid without the window: the logger
// identity a logger type gives, the grid's rows (labels with their wiring
// hints, the channels whose meaning the hardware fixes), the record-time
// estimate, the box orientations and accelerometer names, the grid's click
// edits, storing the screen into the spec store, the data-file header as
// text and the text printout.
//
// While a new test is being made the screen works on the master copies
// (OtherSpecStrings and the Master* channel arrays) only; what is not saved
// as master never reaches the new test.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/state/ChannelSetup.h"

namespace zl {

struct ProgramState;
class Dialogs;
class PrintJob;

// Logger families (LoggerFamily).
constexpr int kFamilyClassic = 0;          // the older boxes and the Zephlog II
constexpr int kFamilyInternalWeather = 1;  // the box with internal weather sensors
constexpr int kFamilyEz = 2;
constexpr int kFamilyUsb = 3;              // Zephlog III USB and its small variant
constexpr int kFamilyUsbVariant = 4;

// Channel kinds (ChannelKind).
constexpr int kKindEngineRpm = 0, kKindFrequency = 1, kKindAnalog = 2, kKindSwitch = 3, kKindTimer = 4,
              kKindNoInput = -1;

// The weather-station choice (logger item 1) that means the logger's own
// sensors.
constexpr int kWeatherInternal = 3;

// ---- the logger identity -------------------------------------------------------

struct LoggerIdentity {
    int family = kFamilyClassic;
    int subModel = 0;
    int family4Flag = 0;
    int datIsV2 = 0;      // the logger writes version-2 data files
};
// The identity of logger type `type` (logger item 0's list index). The EZ
// (type 7) writes version-2 files and is family 2.
LoggerIdentity LoggerIdentityOf(int type);
// Sets LoggerFamily, LoggerSubModel, LoggerFamily4Flag and, with
// `withDataVersion`, DatIsV2.
void ApplyLoggerIdentity(ProgramState& s, int type, bool withDataVersion);

// ---- the copy of the channel setup the screen works on ---------------------------

struct ChannelCopy {
    ChannelSetup::PerChannel<int16_t>& kind;
    ChannelSetup::PerChannel<int16_t>& inUse;
    ChannelSetup::PerChannel<std::string>& name;
    ChannelSetup::PerChannel<std::string>& type;
};
// The master copy while a new test is being made, else the test's own.
ChannelCopy ScreenChannels(ProgramState& s);
// The spec store the screen's items go to (OtherSpecStrings during a new
// test), slot of logger item `item`.
std::string& LoggerItem(ProgramState& s, int item);

// ---- the grid --------------------------------------------------------------------

constexpr int kGridColumns = 7;
constexpr int kColNumber = 0, kColChannel = 1, kColUsed = 2, kColName = 3, kColSensor = 4, kColFilter = 5,
              kColMaxExpected = 6;

// What the grid refresh reads of the screen.
struct LoggerScreenInputs {
    int type = 0;              // item 0's list index (-1 none)
    int weather = 0;           // item 1's list index
    int weatherEntries = 3;    // entries of item 1's list
    std::string rateText;      // item 5's entry text ("100 samples/sec")
    std::string segmentsText;  // item 6's entry text ("4 Segments")
};

struct GridRow {
    std::array<std::string, kGridColumns> cells;
    bool collapsed = false;
};

// What the screen shows after a refresh.
struct ChannelGridView {
    std::vector<GridRow> rows;    // row 0 the headings, row n channel n
    int channelColumnTwips = 1800;
    bool showItem3 = false;       // weather-station port and its Find button
    bool showItem4 = false, showItem5 = false, showItem6 = false;
    bool showWeatherCal = false;  // "Weather Station Cal."
    bool showTestWeatherCal = false;
    bool showZephlog2Menus = false;   // Zephlog II Options, memory check, RPM signals, update
    bool showUsbMenus = false;        // Zephlog USB Options and the record-time label
    bool showStreaming = false;       // "Watch Streaming Data"
    bool usbInternalSensors = false;
    int windowTwips = 7460;           // window height without WinHeightAdjust
    std::string label5;               // the record-time estimate
    // The weather-station list: entries to add ("Internal Sensors",
    // "Nimbulus Internal"), or the fourth entry to drop.
    std::string addWeatherEntry;
    bool dropWeatherEntry = false;
    int weatherSelect = -2;           // the entry to select afterwards, -2 unchanged
    int usedChannels = 0, thermocoupleChannels = 0;
};

// Lays the screen out for the logger type and rebuilds every grid row from
// the channel setup; sets the channel kinds, the logger identity, channel
// 1's used flag (unless the dyno is a direct-drive engine dyno) and the
// channels the hardware fixes.
ChannelGridView RefreshChannelGrid(ProgramState& s, const LoggerScreenInputs& in);

// "Approx. Record time/segment: 4 min,  21 sec" for rate R, S segments,
// k used channels of which t are thermocouples.
std::string RecordTimeText(double rate, double segments, int used, int thermocouples, bool bigMemory,
                           bool rateRule);

// The label of a grid row with its wiring hint ("Frequency 2 ... red",
// "Analog 1 (Analogs A green)"); `position` counts the inputs of the kind
// from 1.
std::string ChannelRowLabel(int loggerType, int kind, int position, bool internalWeather);

// ---- box orientation (logger type 4, item 6) -------------------------------------

// The sixteen orientations, by list index.
const std::array<const char*, 16>& UsbBoxOrientations();
// The accelerometer channels' names for an orientation; nothing changes for
// one outside 0 to 15. Short names: the first three characters + " Accel".
void AccelAxisNames(int orientation, std::array<std::string, 3>& names, std::array<std::string, 3>& shortNames);
// "\TEXT\USB Mount A S.jpg" (small) or "... L.jpg" for orientation 0..15.
std::string OrientationPicture(int orientation, bool large);

// ---- grid edits ------------------------------------------------------------------

// What a grid click asks of the window afterwards.
enum class GridEdit { None, Refresh, Cell, Calibration };

// Edits the clicked cell with every lock and question; `changed` is set for
// an accepted edit. For GridEdit::Calibration the caller opens the
// calculation menu (CalcMode and CalChannel set).
struct GridClickResult {
    GridEdit edit = GridEdit::None;
    int calcMode = 0;
    std::string cellText;     // GridEdit::Cell: the new text of the cell
};
GridClickResult ClickChannelGrid(ProgramState& s, Dialogs& dialogs, const ChannelGridView& view, int loggerType,
                                 int weather, int row, int col, int& changed);

// ---- storing -----------------------------------------------------------------------

// What the store needs of the screen.
struct LoggerStoreInputs {
    std::array<std::string, 8> items;   // each item's value as stored (" 2" for a choice)
    int type = 0;                       // item 0's list index
    int weather = 0;                    // item 1's list index
    // The data file's header is version 2 (the EZ's counts as 2); asked of
    // only when the recording reads whole: a damaged data file says nothing
    // of the logger that recorded it.
    bool recordedV2 = false;
    bool recordingKnown = true;
    // The weather-channel texts put aside by the test-only weather
    // calibration, empty when none; and the channels it edits.
    std::array<std::string, 3> weatherKept{};
    std::array<int, 3> weatherChannels{12, 13, 14};
    // Changes the logger type on the screen after a refused conflict.
    std::function<void(int type)> selectType;
};

// SaveZephlog: the conflict check, the eight items, the weather channels,
// the test-only weather shift and the filtering buffers. Outside a new test
// the caller saves the test afterwards (the function says whether to).
bool StoreLoggerSpecs(ProgramState& s, Dialogs& dialogs, LoggerStoreInputs in);

// The channels the test-only weather calibration shifts: 15, 16, 13 for the
// USB box (type 4), else 12, 13, 14 (barometer, humidity, temperature).
std::array<int, 3> TestWeatherChannels(int loggerType);

// The exit check's channel repair: a channel marked used whose text says
// "NOT BEING USED" is switched off; true when any was.
bool SwitchOffUncalibratedChannels(ProgramState& s, int rows);

// ---- header display and printout ---------------------------------------------------

// The message boxes of "Read Current File Header": title and text each.
std::vector<std::pair<std::string, std::string>> DataHeaderMessages(const ProgramState& s);

// The printout's page: the screen's captions and texts.
struct LoggerPrintout {
    int type = 0;
    std::array<std::string, 7> captions;   // SpecName(0..6)
    std::array<std::string, 7> texts;      // cmbSpecData(0..6) texts
    std::string label5;
    std::string comment;
    std::string printed;                   // "mm-dd-yyyy   h:mm am/pm"
    std::vector<GridRow> rows;
};
// Writes the page; the font by the printer-font preference `fontChoice`.
void PrintLoggerSpecs(PrintJob& job, const LoggerPrintout& p, int fontChoice);

} // namespace zl
