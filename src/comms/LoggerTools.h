// The logger tools of the logger specs screen: the COM-port finder, the
// digital output box (its port and its switching test), the boot-message
// check of a serial logger, the USB box's setup commands, the firmware
// updater, the memory card's sampling rate, the recording-time table, the
// copy of a channel calibration and the re-zeroing of the suspension
// sensors. Plain C++ over the services; the screen calls one entry per
// command.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
struct Services;
class SerialPort;
class SerialPorts;
class Dialogs;

// ---- COM-port finder ----------------------------------------------------------

// The finder's text for ports 1 to 20 (the port checker's own routine).
std::string FindComPortsText(SerialPort& port, SerialPorts& ports, Services& services);
// The port list of a finder text: what stands between its first and its
// second pair of line breaks.
std::string FinderPortList(const std::string& finderText);

// ---- digital output box -------------------------------------------------------

constexpr int kDigitalOutPortSetting = 19;   // DigitalOutSettings element of the box's port
constexpr int kDigitalOutReplyLength = 8;

// Asks for the box's port (showing `finderText`'s port list) until a port
// from 1 to 20 other than the logger's is given; stores it in
// DigitalOutSettings(19). False when the user cancelled.
bool ChooseDigitalOutPort(ProgramState& s, Dialogs& dialogs, const std::string& finderText, int loggerPort);

// True for the box's answer: exactly 8 printable characters (32 to 126).
bool IsDigitalOutReply(const std::string& reply);

// The switching test of the box on DigitalOutSettings(19): finds the box,
// names its port, and on request switches the outputs low, 1, 2 and 3
// high. The logger's own port is refused; the port is closed afterwards.
void TestDigitalOutputs(ProgramState& s, Services& services, SerialPort& port, int loggerPort);

// ---- boot-message check ---------------------------------------------------------

// The text a logger sent at power-up as shown: from its second to its
// last-but-one character every NUL becomes CR LF.
std::string BootMessageText(const std::string& received);

// The check on `comPort`; `extended` waits 30 s after the last byte instead
// of 3. Baud rate from Pref(34): 1 is 38400, else 9600.
void CheckBootMessage(ProgramState& s, Services& services, SerialPort& port, int comPort, bool extended);

// ---- USB box setup -----------------------------------------------------------------

// The setup buttons of "Zephlog III Setup Options".
enum class UsbSetupButton { TcZero = 0, Tc40mV = 1, Close = 2, SaveToBox = 3, SetFan = 4, SetAccelerometers = 5,
                            RpmDivider = 6 };

// Opens `port` on the logger's port for the setup commands ("256000,N,8,1").
bool OpenUsbSetupPort(SerialPort& port, int comPort);

// One button: command 19 first, then the button's question and frame.
// False for Close (the frame is hidden) and when nothing was sent.
bool UsbSetupCommand(Services& services, SerialPort& port, UsbSetupButton button);

// ---- firmware updater -----------------------------------------------------------------

inline constexpr const char* kFirmwareFolderFile = "\\FirmwareFolder.kvo";
inline constexpr const char* kFirmwareUpdater = "UpdateFirmware.exe";

// The updater's folder: the first line of "\FirmwareFolder.kvo", else the
// program folder's "Bin".
std::string FirmwareFolder(const ProgramState& s);
// The arguments for the logger's port: "/com<n>" for ports 1 to 8.
std::vector<std::string> FirmwareArguments(int comPort);
// The updater after its question; a folder the user picks is remembered.
void UpdateFirmware(ProgramState& s, Services& services, int comPort);

// ---- memory card -----------------------------------------------------------------------

// The folder a drive letter stands for (a removable volume), nullopt for a
// letter that must not be used.
using CardFolderLookup = std::function<std::optional<std::string>(char letter)>;

// Writes the sampling rate of `rateText` (the screen's item 5) as byte 7 of
// the card's "DIR.TXT"; true when written. `driveList` (the removable
// volumes, one a line) follows the prompt for the letter.
bool SetCardSampleRate(Dialogs& dialogs, const std::string& rateText, const CardFolderLookup& drives,
                       const std::string& driveList = {});

// The two messages of the recording-time table.
std::vector<std::string> RecordingTimeMessages();
// Minutes of recording for `segments` segments at `rate` samples a second.
double RecordingMinutes(int segments, int rate);

// ---- channel calibration -----------------------------------------------------------------

// A row of the logger screen's channel grid.
struct ChannelGridRow {
    std::string channel;   // column 1, "Analog 4 ..."
    std::string used;      // column 2
    std::string name;      // column 3
    std::string sensor;    // column 4
    int logger = 0;        // the logger channel the row edits
};

// The first row whose channel cell starts with the letter of `choice`
// ("A4") and whose text after the first blank starts with its number.
int FindGridRow(const std::vector<ChannelGridRow>& rows, const std::string& choice);

// Copy Calibration: asks FROM and TO, copies the calibration (and on
// request the name) into the grid and the channel setup (its master copy
// while a new test is being made). True when something was copied.
bool CopyCalibration(ProgramState& s, Dialogs& dialogs, std::vector<ChannelGridRow>& rows);

// Re-zeroing of the shock, steering, throttle and brake sensors (rows[0]
// is grid row 1): for each used row from grid row 4 whose calibration names
// one, `rezero(grid row)` runs
// the calculator's re-zero (false: the logger does not answer).
// `progress` shows the row's calibration text.
void Rezeroing(ProgramState& s, Services& services, const std::vector<ChannelGridRow>& rows,
               const std::function<bool(int row)>& rezero, const std::function<void(const std::string&)>& progress = {});

} // namespace zl
