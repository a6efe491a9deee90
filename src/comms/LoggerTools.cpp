/*
 * Runs the smaller jobs around the logger as conversations with the user: trying out boxes on a
 * serial port, starting the firmware updater, setting the rate on a memory card, and copying or
 * zeroing channel calibrations. Dialogs asks and reports, Clock paces the exchange, and the
 * caller's SerialPort does the talking. The output box test and the boot check open the port
 * themselves and close it before they return. USB setup is different: OpenUsbSetupPort leaves the
 * port open, and UsbSetupCommand then relies on that. Cancelling a question ends a job, but steps
 * already carried out are not undone.
 */
#include "comms/LoggerTools.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "comms/PortTools.h"
#include "core/NumberRange.h"
#include "core/ShownPath.h"
#include "core/SystemError.h"
#include "comms/UsbFrame.h"
#include "core/AtomicFile.h"
#include "core/FileReplace.h"
#include "core/InputFile.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "specs/LoggerRates.h"

namespace zl {

namespace {

// Separates the parts of the port finder's text; FinderPortList cuts at it and skips its two
// characters.
constexpr const char* kCrCr = "\r\r";
constexpr double kOutputBoxWait = 1.0;
constexpr double kOutputBoxQuiet = 0.2;   // nothing more may follow the box's 8 characters
constexpr double kOutputSwitchWait = 0.5;
constexpr double kUsbPrepareWait = 0.5;
constexpr double kUsbCommandWait = 2.0;
constexpr double kBriefPause = 0.1;
constexpr double kPollStep = 0.01;
// Upper limits for waitWhileArriving: the wait ends as soon as more bytes than this are waiting,
// even if they still arrive.
constexpr int kBootMaxBytes = 31999;
constexpr int kPromptMaxBytes = 14;
// The part of DIR.TXT that SetCardSampleRate needs; the last of these bytes holds the sample rate.
constexpr int kCardDirBytes = 7;

std::string toolNum(long long n) { return Str(n); }

MsgAnswer askYesNo(Dialogs& d, const std::string& text, const std::string& title)
{
    return d.message(text, MsgButtons::YesNo, MsgIcon::Exclamation, title, 1);
}

// Closes the port before changing it and clears the old fault, so that faultText afterwards speaks
// of this attempt. Nothing is returned; callers ask portOpen to learn whether it worked.
void openPort(SerialPort& port, int comPort, const std::string& settings)
{
    port.setPortOpen(false);
    port.clearFault();
    port.setCommPort(comPort);
    port.setSettings(settings);
    port.setInputLen(0);
    port.setPortOpen(true);
}

// Waits while bytes arrive: ends `limit` seconds after the start or after
// the last growth to `restartAt` bytes or more (which sets the limit to
// `restartLimit`), or when more than `stopAbove` bytes wait.
void waitWhileArriving(SerialPort& port, Clock& clock, double& limit, int restartAt, double restartLimit, int stopAbove)
{
    double start = clock.secondsSinceMidnight();
    int previous = 0;
    for (;;) {
        clock.Delay(kPollStep);
        // A closed port counts as empty, and the test at the end of the loop then stops the wait.
        const int n = port.portOpen() ? port.inBufferCount() : 0;
        if (n > stopAbove) return;
        const double now = clock.secondsSinceMidnight();
        // The count must have grown: bytes that merely lie waiting do not extend the wait. With
        // restartAt 10, four stray bytes leave the first limit running, while twelve start the new
        // one.
        if (n >= restartAt && n > previous) {
            start = now;
            // `limit` is the caller's variable and keeps the new value, so a second wait with the
            // same variable starts from it.
            limit = restartLimit;
        }
        previous = n;
        double elapsed = now - start;
        // The clock starts again at 0 at midnight: from 86399 to 1 is -86398, and adding a day
        // gives the true 2 seconds.
        if (elapsed < 0) elapsed += 86400;   // past midnight
        if (elapsed > limit || !port.portOpen()) return;
    }
}

std::string charCodes(const std::string& reply)
{
    std::string codes;
    // The first ten bytes are enough for the message. The cast keeps bytes above 127 positive, so
    // 200 is shown as 200 and not as -56.
    for (size_t i = 0; i < reply.size() && i < 10; ++i) codes += "  " + toolNum(static_cast<unsigned char>(reply[i]));
    return codes;
}

} // namespace

// ---- COM-port finder ----------------------------------------------------------

std::string FindComPortsText(SerialPort& port, SerialPorts& ports, Services& services)
{
    std::string text = FindPorts(port, ports, services.clock);
    // Closed whatever state the search left it in, as the tools that follow open the port with
    // settings of their own.
    port.setPortOpen(false);
    return text;
}

// Returns the middle part of the finder's text: "Found\r\rCom 3\r\rDone" gives "Com 3". Without a
// second separator it is everything after the first, and without any it is empty.
std::string FinderPortList(const std::string& finderText)
{
    const size_t first = finderText.find(kCrCr);
    if (first == std::string::npos) return {};
    const size_t from = first + 2;
    const size_t second = finderText.find(kCrCr, from);
    return finderText.substr(from, second == std::string::npos ? std::string::npos : second - from);
}

// ---- digital output box -------------------------------------------------------

bool ChooseDigitalOutPort(ProgramState& s, Dialogs& dialogs, const std::string& finderText, int loggerPort)
{
    // A reference into the configuration, so the assignment at the end takes effect at once. Until
    // then nothing is changed, and a cancelled question leaves the old port in place.
    std::string& setting = s.config.DigitalOutSettings[kDigitalOutPortSetting];
    const std::string list = FinderPortList(finderText);
    for (;;) {
        const auto answer = dialogs.input("Choose your Com Port, currently set to: " + setting
                                              + "\r\rPossible choices include: " + list,
                                          "Choose a Com Port", setting);
        if (!answer || Trim(*answer).empty()) return false;
        const double v = Val(*answer);
        if (v < 1 || v > kMaxComPort) {
            dialogs.message("Enter a number from 1 to 20.  Try again, or click on 'Cancel'.");
            continue;
        }
        // The range was tested before rounding down, so n lies within it: 3.7 becomes 3, while 0.5
        // was refused and did not become 0.
        const int n = static_cast<int>(std::floor(v));
        // The logger and the output box can not share a port; TestDigitalOutputs tests this again,
        // as either setting may have changed since.
        if (n == loggerPort) {
            dialogs.message("This Com Port is already being used by the data logger and can not be used. Try again.");
            continue;
        }
        setting = std::to_string(n);
        return true;
    }
}

// Judges the form of a reply, not its content: the exact length, and printable ASCII throughout. A
// device that answers with other bytes or another length is reported as unknown.
bool IsDigitalOutReply(const std::string& reply)
{
    if (reply.size() != kDigitalOutReplyLength) return false;
    for (char c : reply)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
    return true;
}

// Asks the box for a reply and, if it looks right, steps through its outputs when the user agrees.
// The port and its number are checked before anything is sent, and the way out after opening goes
// through the close at the end.
void TestDigitalOutputs(ProgramState& s, Services& services, SerialPort& port, int loggerPort)
{
    Dialogs& d = services.dialogs;
    Clock& clock = services.clock;
    const std::string setting = Trim(s.config.DigitalOutSettings[kDigitalOutPortSetting]);
    // Text that is no whole number ends up as 0 and is refused below as no port chosen.
    const int n = WholeNumber(setting, 0);
    if (n < 1 || n > kMaxComPort) {
        d.message("Choose the Com Port of the digital output box first ('Digital Output Com Port').");
        return;
    }
    if (n == loggerPort) {
        d.message("Com " + setting + " is used by the data logger and can not be used for the digital output box.  "
                  "Choose another port with 'Digital Output Com Port'.");
        return;
    }
    d.message("Be sure to have the power supply plugged into the Mini Nimbulus, then click on OK.");
    openPort(port, n, kSettings9600);
    if (!port.portOpen()) {
        d.message("Com " + setting + " could not be opened: " + port.faultText());
        return;
    }
    clock.Delay(kOutputBoxWait);
    port.input();   // whatever waited before the question
    port.output("!0RA3");
    clock.Delay(kOutputBoxWait);
    std::string reply = port.input();
    // A longer answer may happen to be cut at the right length by the first read. Waiting once
    // more and adding what comes makes it too long, so IsDigitalOutReply refuses it.
    if (reply.size() == kDigitalOutReplyLength) {
        clock.Delay(kOutputBoxQuiet);
        reply += port.input();
    }
    if (IsDigitalOutReply(reply)) {
        d.message("Digital output box found on Com " + setting + " and appears to be talking correctly.");
        const MsgAnswer a = askYesNo(d,
                                     "Do you want to test each output to see if it switches from low to high?\r\r"
                                     "IMPORTANT:  If you do not have your leads wired up correctly now, DO NOT answer "
                                     "Yes.  If leads are shorted together, you may damage the electronics.",
                                     "Test Switching Signals?");
        if (a == MsgAnswer::Yes) {
            // The digit is a bit pattern, one bit for each output: 1, 2 and 4 raise outputs 1, 2
            // and 3 one at a time. Each command belongs to the text at the same place in `states`.
            const char* commands[4] = {"!0SO0", "!0SO1", "!0SO2", "!0SO4"};
            const char* states[4] = {"All low.", "1 high.", "2 high.", "3 high."};
            for (int i = 0; i < 4; ++i) {
                port.output(commands[i]);
                clock.Delay(kOutputSwitchWait);
                // The answer is read and dropped, so that it does not pile up in the buffer during
                // the test.
                port.input();
                d.message(states[i]);
            }
        }
    } else if (!reply.empty()) {
        d.message("Some unknown device found on Com " + setting + "\r\rLength of response: "
                  + toolNum(static_cast<long long>(reply.size())) + "\r\rResponse ascii: " + charCodes(reply)
                  + "\r\rResponse: " + reply);
    } else {
        d.message("Nothing found on Com " + setting);
    }
    // Closed again, so that the live readings can reach the box.
    port.setPortOpen(false);
}

// ---- boot-message check ---------------------------------------------------------

std::string BootMessageText(const std::string& received)
{
    std::string out;
    for (size_t i = 0; i < received.size(); ++i) {
        // A zero byte inside the text becomes a line break, so "AB", a zero and "CD" show as two
        // lines. One at the very start or end is copied as it is.
        if (received[i] == '\0' && i >= 1 && i + 1 < received.size()) out += "\r\n";
        else out += received[i];
    }
    return out;
}

// Listens while the user switches the logger on, shows what came, then sends a return to see
// whether the prompt answers. The second half is left out when nothing arrived. `extended` allows
// longer pauses within the boot message.
void CheckBootMessage(ProgramState& s, Services& services, SerialPort& port, int comPort, bool extended)
{
    Dialogs& d = services.dialogs;
    Clock& clock = services.clock;
    s.comms.BootCheckPort = comPort;
    // Opened before the question is asked, so that the port is already listening when the user
    // turns the power on.
    openPort(port, comPort, s.prefs.Pref[kPrefNmb2BaudRate] == 1 ? kSettings38400 : kSettings9600);
    const std::string wait = extended ? "30" : "10";
    const MsgAnswer a = askYesNo(
        d,
        "This test lets you see what the Zephlog says when it 'boots up', which is handy for troubleshooting problems.  "
        "It consists of these steps:\r\r1)  Turn power off to the Zephlog.\r\r2)  Attach Zephlog cable to Zephlog and "
        "to Com Port" + toolNum(comPort) + ".\r\r3)  Click on Yes to clear this message.\r\r4)  Within 10 seconds of clicking "
        "on Yes, turn power On to Zephlog and wait about " + wait + " seconds for the program to display the Zephlog's "
        "boot message.\r\rDo you want to continue?",
        "Continue Checking Boot Message?");
    if (a != MsgAnswer::Yes) {
        port.setPortOpen(false);
        return;
    }
    double limit = 10;
    // Up to 10 seconds for the first 10 bytes; from then on the wait ends after 3 seconds without
    // growth, or 30 when extended.
    waitWhileArriving(port, clock, limit, 10, extended ? 30 : 3, kBootMaxBytes);
    clock.Delay(kBriefPause);
    // A port that has closed in the meantime gives an empty text, which is reported below as
    // nothing received.
    const std::string text = BootMessageText(port.portOpen() ? port.input() : std::string());
    if (text.find_first_not_of(' ') == std::string::npos) {
        d.message("Nothing was received.  Check cable and power connections, and that you are connected to Com Port"
                  + toolNum(comPort) + ".  If you are, there may be a problem with the Zephlog box itself.");
    } else {
        d.message("Boot Up Message:\r\r" + text + "\r\rClick on 'OK' and the program will then check to see if the "
                  "Zephlog responds to simple commands.  (After clicking on 'OK', please wait about 3 seconds.)");
        if (port.portOpen()) port.output("\r");
        // Here a single byte is enough to start the 3 second limit again, since the answer to a
        // return is short.
        waitWhileArriving(port, clock, limit, 1, 3, kPromptMaxBytes);
        clock.Delay(kBriefPause);
        const std::string answer = port.portOpen() ? port.input() : std::string();
        // Three outcomes: silence, an answer without the '>' of the prompt, and an answer that
        // holds it.
        const char* phrase = answer.empty()                          ? " does NOT seem to be responding"
                             : answer.find('>') == std::string::npos ? " gave an unexpected response"
                                                                     : " seems to be responding";
        d.message(std::string("The Zephlog") + phrase + " to simple commands.");
    }
    port.setPortOpen(false);
}

// ---- USB box setup -----------------------------------------------------------------

bool OpenUsbSetupPort(SerialPort& port, int comPort)
{
    // On success the port stays open for the UsbSetupCommand calls that follow. Rate and buffer
    // sizes are set while it is closed, before the opening.
    port.setPortOpen(false);
    port.clearFault();
    port.setCommPort(comPort);
    port.setSettings(kSettings256000);
    port.setBufferSizes(1024, 512);
    port.setInputLen(0);
    port.setPortOpen(true);
    return port.portOpen();
}

// Sends one setup command, asking for its value first where it needs one. True means that the
// command went out; false covers the Close button, a cancelled or refused entry and a closed port
// alike. The prepare packet goes out before the questions, so it has been sent even when the user
// then cancels.
bool UsbSetupCommand(Services& services, SerialPort& port, UsbSetupButton button)
{
    Dialogs& d = services.dialogs;
    Clock& clock = services.clock;
    if (button == UsbSetupButton::Close) return false;
    // Tests the port before each frame, because it can close while a question is on the screen;
    // the user is told and the command ends.
    auto send = [&](const std::string& frame) {
        if (!port.portOpen()) {
            d.message(commFaultText(kCommFaultPortClosed));
            return false;
        }
        port.output(frame);
        return true;
    };
    // Shared ending of the commands: clears old input, sends the frame and gives the box two
    // seconds. "Done" reports that this time has passed; no answer is read.
    auto finish = [&](const std::string& frame) {
        port.input();
        if (!send(frame)) return false;
        clock.yield();
        clock.Delay(kUsbCommandWait);
        d.message("Done");
        return true;
    };
    if (!send(BuildUSBPacket(kUsbPrepareWrite))) return false;
    clock.Delay(kUsbPrepareWait);
    // Drops whatever the box said to the prepare packet.
    port.input();

    switch (button) {
    case UsbSetupButton::TcZero:
    case UsbSetupButton::Tc40mV: {
        const bool zero = button == UsbSetupButton::TcZero;
        for (;;) {
            const auto answer = d.input(zero ? "Enter TC Channel to Zero (from 1 to 4, or 0 to abort)"
                                             : "Enter TC Channel to Calibrate (from 1 to 4, or 0 to abort)",
                                        zero ? "Zero Cal TC" : "40 mV Cal TC", "0");
            if (!answer || Trim(*answer).empty()) return false;
            const double channel = Val(*answer);
            // Entering 0, which is also the default offered, aborts just like Cancel; a number
            // outside 0 to 4 asks again.
            if (channel == 0) return false;
            if (channel < 0 || channel > 4) {
                d.message("Try again");
                continue;
            }
            const std::string entry = Trim(*answer);
            d.message(zero ? "Apply 0 volts to TC channel " + entry + " (short out contacts).  Click OK when ready."
                           : "Apply 40 mV to TC channel " + entry + " with TC calibrator.  Click OK when ready.");
            // The box gets the channel as a bit: channels 1, 2, 3 and 4 become 1, 2, 4 and 8.
            const int bit = static_cast<int>(std::lround(std::pow(2.0, channel - 1)));
            return finish(BuildUSBPacket(zero ? kUsbTcZero : kUsbTc40mV, {bit}));
        }
    }
    case UsbSetupButton::SaveToBox:
        return finish(BuildUSBPacket(kUsbSaveSettings));
    case UsbSetupButton::SetFan:
        return finish(BuildUSBPacket(kUsbSetFan, {1, 2, 3, 4}));
    case UsbSetupButton::SetAccelerometers:
        return finish(BuildUSBPacket(kUsbSetAccelerometers, {199, 0, 0}));
    case UsbSetupButton::RpmDivider: {
        const auto answer = d.input("Which pulse do you want to 'trigger' on for RPM measurements?  If every pulse, "
                                    "enter 1.  If every 2nd pulse, enter 2.",
                                    "Trigger on which pulse ?", "1");
        if (!answer || Trim(*answer).empty()) return false;
        // Rounded before the range test, so 4.4 is taken as 4 and 4.5 becomes 5 and is refused.
        // Unlike the channel question, a wrong entry ends the command instead of asking again.
        const long divider = std::lround(Val(*answer));
        if (divider < 1 || divider > 4) {
            d.message("You must enter a number from 1 to 4.");
            return false;
        }
        return finish(BuildUSBPacket(kUsbRpmDivider, {static_cast<int>(divider), 1, 1}));
    }
    case UsbSetupButton::Close:
        // Not reached, as Close has already returned at the top.
        break;
    }
    return false;
}

// ---- firmware updater -----------------------------------------------------------------

std::string FirmwareFolder(const ProgramState& s)
{
    // Prefers the folder that UpdateFirmware remembered, kept as the first line of its file. A
    // missing or unreadable file or a blank line falls back to the program's own Bin folder.
    FileLook look;
    if (auto in = TextReader::open(s.path(kFirmwareFolderFile), look, kSettingsFileLimit)) {
        std::string line;
        if (in->readLine(line) && !Trim(line).empty()) return Trim(line);
    }
    return s.path("\\Bin");
}

std::vector<std::string> FirmwareArguments(int comPort)
{
    // Port 3 gives "/com3". For a port outside 1 to 8 the updater is started without an argument.
    if (comPort >= 1 && comPort <= 8) return {"/com" + std::to_string(comPort)};
    return {};
}

namespace {

// The updater in `folder`, its name matched without regard to case, when
// it is a file the system can run.
std::optional<std::string> findUpdater(const std::string& folder, std::string& why)
{
    // The error_code forms keep a missing or unreadable folder from throwing; the loop then ends
    // and the system's reason goes into `why`.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (UCase(it->path().filename().string()) != UCase(kFirmwareUpdater)) continue;
        std::error_code e2;
        // A folder or pipe with the updater's name ends the search and is reported as file not
        // found.
        if (!it->is_regular_file(e2)) break;
        if (::access(it->path().c_str(), X_OK) != 0) {
            why = "the file can not be run";
            return std::nullopt;
        }
        return it->path().string();
    }
    why = ec ? SystemErrorText(ec.value()) : "file not found";
    return std::nullopt;
}

// Writes one byte at `offset` of the regular file at `path` in place; 0, or
// the error (SystemErrorText). Opened without waiting: a pipe put in the
// file's place fails at once instead of waiting for a reader.
int writeByteInPlace(const std::string& path, int64_t offset, char byte)
{
    // Without O_CREAT and O_TRUNC the file has to exist already and keeps its other bytes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    int err = 0;
    // Asks the opened descriptor, not the path, so the file tested is the very one written to,
    // even if the name is given to another file in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) err = kNotRegularFile;
    else if (::pwrite(fd, &byte, 1, static_cast<off_t>(offset)) != 1 || ::fsync(fd) != 0) err = errno;
    // Reached on success and failure alike, so the descriptor is not leaked. An error from closing
    // counts only when no earlier one is there to report.
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

} // namespace

// Repeats until the updater starts or the user gives up. A missing file and a failed start lead to
// the same question, with the reason in `why`, and a newly chosen folder is tried in the next
// round.
void UpdateFirmware(ProgramState& s, Services& services, int comPort)
{
    Dialogs& d = services.dialogs;
    const MsgAnswer sure = askYesNo(
        d,
        "It is STRONGLY recommended that you do NOT update firmware unless you have been directed to by Vantorell.  You "
        "may end up with firmware in the Zephlog II box which is NOT compatible with your settings in the Zephlog "
        "Software or the electronics in the Zephlog II box itself\r\rDo you still want to Update Firmware?",
        "Update Firmware?");
    if (sure != MsgAnswer::Yes) return;
    std::string folder = FirmwareFolder(s);
    for (;;) {
        std::string why;
        if (const auto program = findUpdater(folder, why)) {
            if (services.processes.startProgram(*program, FirmwareArguments(comPort))) return;
            why = "the program did not start";
        }
        const MsgAnswer look = askYesNo(d,
                                        "Update File not found where it was expected.  (Err = " + why
                                            + ")\r\rDo you want to look for it?",
                                        "Look for Update File?");
        if (look != MsgAnswer::Yes) return;
        FileDialogRequest request;
        request.title = "Open a File";
        request.startFolder = folder;
        request.filters = {{"UpdateFirmware Files (*.exe)", "*.exe"}};
        const auto chosen = d.openFile(request);
        if (!chosen || chosen->empty()) return;
        // The folder of the chosen file is what counts: the next round looks for kFirmwareUpdater
        // in it, whichever file was picked.
        folder = std::filesystem::path(*chosen).parent_path().string();
        TextWriter w;
        w.line(folder);
        std::string error;
        // Refusing to replace the remembered folder ends the command. A failed save is just
        // reported, and the loop goes on with the new folder for this time.
        if (!MayReplaceFile(d, s.path(kFirmwareFolderFile), "the updater's folder", kSettingsFileLimit)) return;
        if (!w.commit(s.path(kFirmwareFolderFile), &error))
            d.message("The updater's folder could not be remembered: " + error);
    }
}

// ---- memory card -----------------------------------------------------------------------

bool SetCardSampleRate(Dialogs& d, const std::string& rateText, const CardFolderLookup& drives,
                       const std::string& driveList)
{
    // A divisor of 0 is the refusal of CardRateDivisor. Everything up to the write at the end only
    // asks and reads, so leaving early at any question keeps the card as it was.
    const int divisor = CardRateDivisor(Val(rateText));
    if (divisor == 0) {
        d.message("200 Hz is too fast for the Zephlog III USB.");
        return false;
    }
    const std::string rate = Str(100.0 / static_cast<double>(divisor));
    if (askYesNo(d, "Sample rate to be set to " + rate + ".  Continue?", "Sample rate set to " + rate + " ?")
        != MsgAnswer::Yes)
        return false;
    std::string folder;
    for (;;) {
        const auto answer = d.input("Put SD Memory Card into drive.  Now Enter Drive Letter and click OK."
                                        + (driveList.empty() ? std::string() : "\r\rRemovable drives:" + driveList),
                                    "Drive Letter", "G");
        if (!answer || Trim(*answer).empty()) return false;
        // The first character is enough, so "g:" works as G; the test above makes sure that there
        // is one.
        const char letter = UCase(Trim(*answer))[0];
        // Drive C is refused without a lookup. Without a lookup function every letter is refused,
        // and the question returns until it is cancelled.
        std::optional<std::string> found = letter == 'C' || !drives ? std::nullopt : drives(letter);
        if (!found) {
            d.message("'" + std::string(1, letter) + "' is not acceptable.");
            continue;
        }
        folder = *found;
        break;
    }
    // The card's directory file, found without regard to case; a pipe or a
    // folder of that name is no file of the card.
    std::string path;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (UCase(it->path().filename().string()) == "DIR.TXT" && it->is_regular_file(fileEc))
            path = it->path().string();
    }
    std::string bytes;
    if (!path.empty()) {
        InputFile in = InputFile::open(path);
        // After a failed read nothing of the bytes is kept, and the length test below reports the
        // file as damaged with 0 bytes.
        if (!in.ok() || !in.readStart(bytes, kCardDirBytes)) bytes.clear();
    }
    if (path.empty()) {
        d.message("The memory card in " + ShownPath(folder) + " has no DIR.TXT.  It has not been prepared for the Zephlog III USB.");
        return false;
    }
    // Also guards the access to the seventh byte that follows.
    if (bytes.size() < kCardDirBytes) {
        d.message("DIR.TXT on the memory card holds " + std::to_string(bytes.size())
                  + " bytes instead of 7; it is damaged.  Prepare the card again.");
        return false;
    }
    // The card stores the divisor less one: 25 samples per second is divisor 4, stored as 3 and
    // read back as 100 / (3 + 1). Taken as unsigned, the byte can't make the divisor 0.
    const int old = static_cast<unsigned char>(bytes[6]);
    if (askYesNo(d, "Old Sample rate on SD Card is " + Str(100.0 / (old + 1)) + ".  Continue?", "Old Sample Rate.")
        != MsgAnswer::Yes)
        return false;
    // Byte 7 is written in place; the rest of the file stays as it is.
    if (const int err = writeByteInPlace(path, kCardDirBytes - 1, static_cast<char>(divisor - 1))) {
        d.message("DIR.TXT could not be written: " + SystemErrorText(err));
        return false;
    }
    d.message("Done.");
    return true;
}

// The segments share 2,000,000 samples. For 8 segments at rate 100 that is 250,000 samples each;
// 90 percent of the 2,500 seconds is 2,250, or 37.5 minutes. `segments` and `rate` must not be 0.
double RecordingMinutes(int segments, int rate)
{
    double samples = 2000000.0 / segments;
    // Takes effect below 5 segments: 4 would get 500,000 each and are held to 400,000, which is 60
    // minutes at rate 100.
    if (samples > 400000) samples = 400000;
    // Rounded to whole seconds before the change to minutes.
    return std::nearbyint(samples / rate * 0.9) / 60.0;
}

std::vector<std::string> RecordingTimeMessages()
{
    std::string table = "The Memory Card has approximately 1 Meg of memory.  This would result in \r"
                        "the following recording times for the following sampling rates:\r\r"
                        "Sample Rate        4 Segments           8 Segments           16 Segments           \r\r";
    const struct { const char* text; int rate; } rates[] = {{"100", 100}, {" 50", 50}, {" 25", 25}, {" 10", 10}, {"  5", 5}};
    for (const auto& r : rates) {
        table += std::string(r.text) + " Samp/Sec         ";
        for (int segments : {4, 8, 16}) {
            std::string cell = Format(RecordingMinutes(segments, r.rate), "###0.0") + " min.";
            // Fills the cell to 22 characters to keep the columns in step; a longer one is not
            // cut.
            if (cell.size() < 22) cell += std::string(22 - cell.size(), ' ');
            table += cell;
        }
        table += "\r";
    }
    const std::string note = "Note:  Memory cards provide before August 2010 from Vantorell or \r"
                             "formatted with a program prior to v3.7 A.098 can have significantly less\r"
                             "recording time, up to 10 times less.  Contact Vantorell for info\r"
                             "on how to reformat your Memory Card for higher capacity.  \r"
                             "\r"
                             "To change Sampling Rate, change 'Sample Rate, samples/sec' in this screen,\r"
                             "then click on the 'Save Changes to Zephlog III USB' button, then select \r"
                             "'Change/Save Sampling Rate on Memory Card'.\r";
    return {table, note};
}

// ---- channel calibration -----------------------------------------------------------------

int FindGridRow(const std::vector<ChannelGridRow>& rows, const std::string& choice)
{
    // Looks up a choice such as "a4": the letter must begin the channel cell and the number must
    // follow its first blank, so "Analog 4" matches. Returns the row counted from 0, or -1 when
    // the choice is incomplete or no row fits; with several matches the first one counts.
    const std::string up = UCase(Trim(choice));
    if (up.empty()) return -1;
    const char letter = up[0];
    const std::string number = Trim(up.substr(1));
    if (number.empty()) return -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string cell = UCase(rows[r].channel);
        if (cell.empty() || cell[0] != letter) continue;
        const size_t blank = cell.find(' ');
        if (blank == std::string::npos) continue;
        // The number that starts the text after the first blank.
        const std::string rest = Trim(cell.substr(blank + 1));
        // The whole run of digits is compared, so "A1" does not find "Analog 12". It is compared
        // as text, so "A04" does not find "Analog 4" either.
        size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        if (digits > 0 && rest.substr(0, digits) == number) return static_cast<int>(r);
    }
    return -1;
}

// Copies the sensor text, and the data name if wanted, from one grid row to another, and keeps the
// program's channel lists in step with the grid. Nothing changes before the user confirms; the
// result is true once the sensor text is copied, whatever the answer about the name.
bool CopyCalibration(ProgramState& s, Dialogs& d, std::vector<ChannelGridRow>& rows)
{
    auto ask = [&](const char* direction) {
        return d.input(std::string("Enter the channel type (F for Frequency, A for Analog) and number for the channel "
                                   "you want to copy the calibration ") + direction
                           + ", like A4 for Analog Channel 4.",
                       std::string("Channel to Copy ") + direction, " ");
    };
    const auto from = ask("FROM");
    if (!from || Trim(*from).empty()) return false;
    const auto to = ask("TO");
    if (!to || Trim(*to).empty()) return false;
    const std::string fromText = UCase(*from), toText = UCase(*to);
    const int f = FindGridRow(rows, fromText), t = FindGridRow(rows, toText);
    if (f < 0 || t < 0) {
        d.message("Rows could not be found for your choices of " + fromText + " and " + toText + " .");
        return false;
    }
    ChannelGridRow& source = rows[static_cast<size_t>(f)];
    ChannelGridRow& target = rows[static_cast<size_t>(t)];
    if (askYesNo(d,
                 "You have chosen to copy calibration " + fromText + "\r\r" + source.sensor + "\r\rto replace "
                     "calibration " + toText + "\r\r" + target.sensor + "\r\rAre you sure you want to do this?",
                 "Copy this Calibration?")
        != MsgAnswer::Yes)
        return false;
    // While a new test is in progress the master lists are changed, otherwise the channel lists in
    // use.
    const bool master = s.ui.NewTestInProgress == 1;
    auto& ch = s.channels;
    // A negative number turns into a huge one here and fails the range tests below, as 0 does. The
    // grid row is then changed alone.
    const size_t logger = static_cast<size_t>(target.logger);
    target.sensor = source.sensor;
    if (logger >= 1 && logger <= kMaxChannels) (master ? ch.MasterChannelType : ch.ChannelType)[logger] = source.sensor;
    if (askYesNo(d, "Do you want the Data Name copied also?", "Copy Data Name Also?") == MsgAnswer::Yes) {
        target.name = source.name;
        if (logger >= 1 && logger <= kMaxChannels) (master ? ch.MasterChannelName : ch.ChannelName)[logger] = source.name;
    }
    return true;
}

// Zeroes the chosen sensors one after another through the `rezero` callback, which does the actual
// work; the rows themselves are only read. The first failure ends the run, and rows already done
// are not put back.
void Rezeroing(ProgramState& s, Services& services, const std::vector<ChannelGridRow>& rows,
               const std::function<bool(int row)>& rezero, const std::function<void(const std::string&)>& progress)
{
    Dialogs& d = services.dialogs;
    if (s.prefs.Pref[kPrefAllowCalCorrection] != 1) {
        d.message("You must turn on the Preference to 'Allow Correction in Calibration of Selected Recorded Channels' "
                  "under the 'Calculations' tab in Preferences before you can do this rezeroing process.");
        return;
    }
    if (askYesNo(d,
                 "Do you want the program to Zero out the Shock Sensors, Steering Sensor, Brake Sensor, and Throttle "
                 "Sensor?\r\rIf you answer Yes, it is critical that the vehicle RIGHT NOW is at static ride height, "
                 "steering turned to straight ahead, throttle closed, and no brake pressure.\r\rClick on Yes to "
                 "continue.",
                 "Continuing with Rezeroing ?")
        != MsgAnswer::Yes)
        return;
    s.ui.ChildFormOpen = 1;
    services.clock.Delay(0.1);
    for (size_t r = 3; r < rows.size(); ++r) {
        const ChannelGridRow& row = rows[r];
        if (row.used.find('Y') == std::string::npos) continue;
        const size_t paren = row.sensor.find('(');
        if (paren == std::string::npos) continue;
        // Just the text before the bracket is searched, so a sensor named "Temp (Brake)" is passed
        // over. A sensor text without a bracket was skipped above.
        const std::string head = row.sensor.substr(0, paren);
        if (InStr(head, "Shock") == 0 && InStr(head, "Steer") == 0 && InStr(head, "Throttle") == 0
            && InStr(head, "Brake") == 0)
            continue;
        if (progress) progress(row.sensor);
        services.clock.Delay(0.3);
        // The callback counts rows from 1, the vector from 0. A missing callback is treated like a
        // failed reading.
        if (!rezero || !rezero(static_cast<int>(r) + 1)) {
            d.message("You must fix the communications problem before this feature can be used.");
            return;
        }
        services.clock.Delay(0.3);
    }
    d.message("Rezeroing complete.\r\rIf you think you or the program has made a mistake in this process, click on "
              "'Back' at the top, left of the Zephlog Specs screen.  When asked, choose 'NO' to NOT save your changes.");
}

} // namespace zl
