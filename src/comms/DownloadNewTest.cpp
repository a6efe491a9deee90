/*
 * Turns what a logger recorded into a saved test. The data file comes either from the recording
 * held in memory (ConvertRecording) or from the box over the serial port (serialRoad, which also
 * asks about retries and a changed port). Both roads return false when there is no test to hand
 * over, and DownloadNewTest then stops before touching the current test. Otherwise they meet in
 * one hand-over: weather, header, noise edit, save, then the search for runs, with the flags in
 * the program state passing results from step to step.
 */
#include "comms/DownloadNewTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "calc/LapFile.h"
#include "calc/NoiseSpikes.h"
#include "calc/SeriesPrep.h"
#include "comms/DownloadWeather.h"
#include "comms/EzCapture.h"
#include "comms/LoggerIIConfig.h"
#include "comms/RecordedData.h"
#include "core/AtomicFile.h"
#include "core/LiveTake.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/ShownPath.h"
#include "core/SystemError.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"
#include "library/DataFile.h"
#include "library/MasterSpecs.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr int kLoggerSlotPort = 2;   // logger section: the com port minus 1
constexpr int kMasterSave = 1;
constexpr int kEzFamily = 2;
constexpr int kUsbBoxFamily = 3;

std::string numText(long long n) { return Str(n); }

// The preference is turned round: 0 gives mode 1 and 1 gives mode 0.
int noiseMode(const ProgramState& s) { return std::abs(s.prefs.Pref[kPrefAutoEditNoise] - 1); }

void unload(DownloadWindowPort& w)
{
    if (w.unload) w.unload();
}

NoiseSpikeWindows noiseWindows(DownloadWindowPort& w, Clock& clock)
{
    // The yield callback holds the clock by reference, so the clock must outlive the returned
    // windows. Both callers use them within a single call.
    NoiseSpikeWindows n;
    n.progress = w.noiseProgress;
    n.doEvents = [&clock] { clock.yield(); };
    return n;
}

// Families 1 to 4: what the live readings recorded, converted into the
// data file. False (after its message) when there is nothing to hand over:
// no record, or too few to compute anything from (a take stopped as soon
// as it started).
bool ConvertRecording(ProgramState& s, Services& services, const std::string& datPath, float ppr1,
                      const std::array<int16_t, 5>& divisors)
{
    Dialogs& dialogs = services.dialogs;
    const int family = s.dat.LoggerFamily;
    // Filled before the family is looked at; a branch that changes the mask or the rate in the
    // program state must change it here too, because these are copies.
    RecordedDataInput in;
    in.family = family;
    in.subModel = s.dat.LoggerSubModel;
    in.sampleRate = s.live.SampleRate;
    in.channelMask = s.live.ChannelMask;
    in.ppr1 = ppr1;
    in.divisors = divisors;
    in.rpmClockRate = s.usb.RpmClockRate;
    RecordedDataResult r;
    // Both refusals come before any file is written or any state changed, so the recording stays
    // as it was.
    if (!LiveTakeHasRecords(s)) {
        NoTakeRecordedMessage(dialogs);
        return false;
    }
    // A take is made into one test: the same recording downloaded again
    // would be a second copy of the test already saved.
    if (LiveTakeAlreadySaved(s)) {
        TakeAlreadySavedMessage(s, dialogs);
        return false;
    }
    if (family == kEzFamily) {
        // The kept sound blocks become a stream of RPM records, 50 a second.
        const EzRecording rec{&s.comms.WaveBlocks, &s.sound.BlockTimes, s.sound.WaveBlockNo, s.sound.WaveSampleRate,
                              s.sound.FramesPerBlock};
        // The dump takes the channel mask as recorded, so it has to be written before the mask is
        // replaced below. A failed dump is reported, but the conversion goes on.
        std::string dumpError;
        if (!writeFileAtomic(s.path(kEzDumpFile), EzBlockDump(rec, s.comms.StreamLineCount, s.live.ChannelMask),
                             &dumpError))
            dialogs.message(dumpError);
        // The stream made from the sound blocks has its own packet length, mask and rate.
        // ConvertStream gets the length from the program state and the other two through the
        // input, so all of them must be set before the call.
        s.comms.LivePacketLength = kEzPacketLength;
        s.live.ChannelMask = kEzChannelMask;
        s.live.SampleRate = kEzRecordsPerSecond;
        in.channelMask = s.live.ChannelMask;
        in.sampleRate = s.live.SampleRate;
        // Received only because the call fills it; unlike the serial stream below, these lines do
        // not replace the stored ones.
        std::vector<std::string> kept;
        r = ConvertStream(ConvertEzStream(rec), s.comms.LivePacketLength, in, &kept);
    } else if (family == kUsbBoxFamily) {
        r = ConvertSampleTable(s.usb.UsbSamples, s.usb.UsbSampleCount, in);
    } else {
        std::string stream;
        // Joining starts at element 1, and the count is an exclusive end: a count of 4 joins
        // elements 1, 2 and 3. The size test guards against a count larger than the vector.
        for (int i = 1; i < s.comms.StreamLineCount && i < static_cast<int>(s.comms.StreamLines.size()); ++i)
            stream += s.comms.StreamLines[static_cast<size_t>(i)];
        std::vector<std::string> kept;
        r = ConvertStream(std::move(stream), s.comms.LivePacketLength, in, &kept);
        // The stored lines are replaced only after a successful conversion; a failed one leaves
        // them and their count unchanged.
        if (r.ok) {
            s.comms.StreamLines = std::move(kept);
            s.comms.StreamLineCount = static_cast<int>(s.comms.StreamLines.size());
        }
    }
    // The dump of what was converted, beside the program (and the test in debug mode).
    const std::string dumpPath = s.path("\\TempNMB.txt");
    // Written before the result is tested, so a refused conversion leaves its dump as well. The
    // write's own result is ignored because the test does not depend on this file.
    writeFileAtomic(dumpPath, r.dump);
    for (const std::string& m : r.messages) dialogs.message(m, MsgButtons::OK, MsgIcon::Exclamation);
    if (!r.ok) return false;
    // A conversion can succeed and still yield too few points to compute from; it is then treated
    // like an empty take, and no data file is written.
    if (r.mostPoints < kFewestPoints) {
        NoTakeRecordedMessage(dialogs);
        return false;
    }
    std::string error;
    if (!writeFileWithin(datPath, r.fileBytes, kDataFileLimit, &error)) {
        dialogs.message(FileFailureText("The data file could not be written:", datPath, error,
                                        "The recording is kept: free the folder or choose another and download "
                                        "again."),
                        MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    if (s.edition.DebugMode == 1) writeFileAtomic(NativeTestFile(s, s.comms.NewTestDataPath, ".RAW"), r.dump);
    // The channel texts change only once the data file is written, so a failed write leaves them
    // alone.
    if (family == kUsbBoxFamily)
        for (int ch = 1; ch <= kUsbChannels; ++ch) {
            std::string& text = s.channels.ChannelType[static_cast<size_t>(ch)];
            if (IsBoardTempText(text)) text = BoardTempText(text);
        }
    return true;
}

// The classic boxes: the driver downloads and writes the data file. False
// when the download ended without a test to hand over (the window is closed).
bool serialRoad(ProgramState& s, Dialogs& dialogs, ClassicDownload& run, DownloadWindowPort& w,
                const std::string& datPath, const RpmChannelSettings& rpm)
{
    // The run holds its own copy of the window's callbacks, so this does not alter the caller's
    // table. The callback refers to the run and must not be kept longer than it.
    run.window.configureLoggerII = [&run](int segments) { ConfigureLoggerII(run, segments); };
    for (;;) {
        // The specs hold the port minus 1: "2" means Com3. A number outside 1 to kMaxComPort falls
        // back to Com1.
        int comPort = WholeNumber(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerSlotPort)], 0) + 1;
        if (comPort < 1 || comPort > kMaxComPort) comPort = 1;
        // The driver overwrites comPort with the port where the box answered; this copy is what
        // the failure text and the reassignment question compare with.
        const int configured = comPort;
        if (w.setCommand1Caption)
            w.setCommand1Caption(s.ui.BoxCommand == kBoxCompareConfig     ? "Abort Checking Zephlog"
                                 : s.ui.BoxCommand == kBoxSendConfig      ? "Abort Configuring Zephlog"
                                 : s.ui.BoxCommand == kBoxCheckMemory     ? "Abort Checking Zephlog Memory"
                                                                          : "Abort Starting New Test");
        int status = 0;
        const int result = DownloadLoggerData(run, datPath, comPort, status, rpm.PulsesPerRev, rpm.Divisors);
        // A result of 0 covers every failure. After an abort, or when the driver has already
        // explained itself, the window closes without a further question; the other cases get a
        // reason and the offer to retry.
        if (result == 0) {
            if (s.flags.AbortRequest != 0 || status == kStatusToldUser) {
                s.flags.DownloadFlagA = s.flags.DownloadFlagB = 0;
                unload(w);
                return false;
            }
            const std::string why =
                status == kStatusNoValidData
                    ? "There appears to be no valid data recorded for this Segment.  You might want to try again, "
                      "selecting a different segment."
                : status == kStatusSegmentCancelled
                    ? "The segment choice was cancelled, so nothing was downloaded.  The Zephlog keeps its data."
                    : NotRespondingText(run.portsTried, run.portFaults, configured);
            // Yes goes back to the top of the loop, which reads the port from the specs again and
            // starts a new exchange. Any other answer clears both download flags and closes the
            // window.
            if (dialogs.message(why + "\r\rAre you Ready to Try Again ?", MsgButtons::YesNo, MsgIcon::Question,
                                "Are you Ready to Try Again ?") == MsgAnswer::Yes)
                continue;
            s.flags.DownloadFlagA = s.flags.DownloadFlagB = 0;
            unload(w);
            return false;
        }
        // The box answered on another port than the specs name. Only a Yes stores it, again minus
        // 1: an answer on Com3 is stored as "2". The download itself continues with either answer.
        if (comPort != configured) {
            if (dialogs.message("You are currently specifying that Com Port" + numText(configured) +
                                    " is connected to the Zephlog.  However, it appears that it should actually be "
                                    "set to Com Port" + numText(comPort) +
                                    ".\r\rDo you want this change saved to your Zephlog setup specs?",
                                MsgButtons::YesNo, MsgIcon::Question, "Reassign Com Port # ?") == MsgAnswer::Yes) {
                s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerSlotPort)] = Trim(numText(comPort - 1));
                MasterLoggerSpecs(s, dialogs, kMasterSave);
            }
        }
        // The configuration commands end here although they succeeded: false means only that there
        // is no test to hand over.
        if (s.ui.BoxCommand != kBoxDownload) {
            unload(w);
            return false;
        }
        break;
    }

    return true;
}

} // namespace

std::string NotRespondingText(const std::vector<int>& portsTried,
                              const std::vector<std::pair<int, std::string>>& portFaults, int configuredPort)
{
    std::string t = "Zephlog Not Responding. Possible reasons include:\r\r"
                    " -  Zephlog power or communications serial cable not connected.\r"
                    " -  Zephlog recorded less than 10 seconds of data.\r"
                    " -  Zephlog not ready.  LEDs must stop flashing before downloading.  After powering up the "
                    "Zephlog, wait at least 10 seconds (30 seconds for 512K systems) before trying to download data.\r"
                    "\r"
                    "Investigate the cause of this error and try again (answer Yes below).  If the problem persists, "
                    "disconnect power or turn power off to the Zephlog.  This will reset it without loosing any data, "
                    "so you can try again.\r\r"
                    "If this doesn't work, you will have to press the Clear Memory button on the Zephlog.  This "
                    "resets the Zephlog, but you WILL loose your data.";
    // Without any port tried, the general explanation stands alone.
    if (portsTried.empty()) return t;
    t += "\r\rCom Ports tried:";
    for (size_t i = 0; i < portsTried.size(); ++i) t += (i ? "," : "") + numText(portsTried[i]);
    t += ".";
    // The port of the specs first, then the others in the order tried.
    auto faultOf = [&](int port) -> std::string {
        // The first entry for a port wins. A port that was tried but has no entry had no fault, so
        // silence is what is reported.
        for (const auto& [p, fault] : portFaults)
            if (p == port) return fault;
        return "the port opened, but no Zephlog answered";
    };
    std::vector<int> order;
    // The configured port leads only when it was really tried. Ports 1, 2, 3 with 2 configured are
    // explained as 2, 1, 3, while the line above keeps the order 1, 2, 3.
    if (std::find(portsTried.begin(), portsTried.end(), configuredPort) != portsTried.end())
        order.push_back(configuredPort);
    for (int p : portsTried)
        if (p != configuredPort) order.push_back(p);
    for (int p : order)
        t += "\r   Com" + numText(p) + (p == configuredPort ? " (the port of your Zephlog specs)" : "") + ": " +
             faultOf(p) + ".";
    return t;
}

void RunNoiseEdit(ProgramState& s, Services& services, DownloadWindowPort& w)
{
    int mode = noiseMode(s);
    // Works on the current test, unlike the edit after a download, which names the new data file.
    EditNoiseSpikes(s, services.dialogs, s.test.CurrentTestPath, mode, noiseWindows(w, services.clock));
    unload(w);
}

void DownloadNewTest(ProgramState& s, Services& services, SerialPort& port, DownloadWindowPort& w)
{
    Dialogs& dialogs = services.dialogs;
    const bool weatherStation = Val(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerWeatherSourceItem)]) > 0;
    // Cleared before the exchange because serialRoad reads it afterwards to tell a user's abort
    // from a box that did not answer.
    s.flags.AbortRequest = 0;
    const RpmChannelSettings rpm = GetRpmChannelSettings(s);
    const std::string datPath = NativeTestFile(s, s.comms.NewTestDataPath, ".DAT");

    // The empty braces follow the member order: both file writers, then the lists and the fault
    // text the run fills. When a PC recording is converted, skippedChannels stays empty, so the
    // completion below lists no channels.
    ClassicDownload run{s, dialogs, services.clock, port, w.driver, {}, {}, {}, {}, {}, {}};
    // A download of the loggers the PC records takes what Current Readings
    // recorded; the box commands (compare, send, memory check) always talk
    // to the box over the serial link.
    if (s.dat.LoggerFamily > 0 && s.ui.BoxCommand == kBoxDownload) {
        // What the live readings recorded, converted on the PC.
        if (w.setBusy) w.setBusy(true);
        // Lets the window show the busy pointer before the conversion starts.
        services.clock.yield();
        const bool converted = ConvertRecording(s, services, datPath, rpm.PulsesPerRev, rpm.Divisors);
        // Reset before the result is looked at, so the pointer returns to normal on failure too.
        if (w.setBusy) w.setBusy(false);
        if (!converted) {
            s.flags.DownloadFlagA = s.flags.DownloadFlagB = 0;
            unload(w);
            return;
        }
    } else if (!serialRoad(s, dialogs, run, w, datPath, rpm)) {
        return;
    }

    // Completion.
    if (s.prefs.Pref[kPrefRunSummary] == 0) {
        std::string done = "Data Download Complete.";
        if (!run.skippedChannels.empty()) {
            done += "\r\rThese channels were skipped and hold no data:";
            for (const std::string& c : run.skippedChannels) done += "\r   " + Trim(c);
        }
        dialogs.message(done);
    } else if (!run.skippedChannels.empty()) {
        // With the run summary preference set, the plain completion message is left out, but
        // skipped channels are still reported.
        std::string t = "These channels were skipped and hold no data:";
        for (const std::string& c : run.skippedChannels) t += "\r   " + Trim(c);
        dialogs.message(t);
    }
    // Only the classic boxes read the station here, and the logger's port is handed along. It
    // comes before SaveFile so that the conditions it fills are in place when the test is saved.
    if (weatherStation && s.dat.LoggerFamily == 0) ReadWeatherAtDownload(s, services, &port, w);

    // Hand-over.
    ReadDatHeader(s, dialogs, datPath);
    // Stays 1 through the whole hand-over and drops to 0 only after the window has closed.
    s.comms.DownloadStarted = 1;
    {
        int mode = noiseMode(s);
        // CurrentTestPath is set only further down, so the edit is given the new path directly. It
        // runs before the save and the run search, which therefore come after the spikes are dealt
        // with.
        EditNoiseSpikes(s, dialogs, s.comms.NewTestDataPath, mode, noiseWindows(w, services.clock));
    }
    // WorkFilePath carries the path into SaveFile and back out: CurrentTestPath is taken from it
    // again after the save, so a path changed there is followed.
    s.files.WorkFilePath = s.comms.NewTestDataPath;
    s.test.CurrentTestPath = s.files.WorkFilePath;
    s.files.UseAdvancedDialog = 0;
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 3;
    // Cleared here so that its value after the save decides NewTestSaved.
    s.files.FileOpFailed = 0;
    SaveFile(s, dialogs, w.library);
    s.test.TestLoaded = 1;
    s.flags.DownloadFlagA = 0;
    s.test.CurrentTestPath = s.files.WorkFilePath;
    // An empty choice leaves the current folder as it is.
    if (!s.comms.SelectedTestFolder.empty()) s.test.CurrentTestFolder = s.comms.SelectedTestFolder;
    SplitCurrentTestPath(s);
    if (w.library.setMainCaption) w.library.setMainCaption();
    // The new test starts with no runs: its lap file holds "0".
    writeFileAtomic(NativeTestFile(s, s.test.CurrentTestPath, ".LAP"), "0\r\n");
    // Set only around FindRunsAndLaps. The lap file above must already exist by then, so that the
    // search starts from no runs.
    s.ui.NewTestInProgress = 1;
    s.comms.BeaconCount = 0;
    FindRunsAndLaps(s, dialogs, w.runs);
    s.ui.NewTestInProgress = 0;
    s.flags.RedrawPending = 1;
    // A failed save does not stop the hand-over; it only leaves this at 0. TakeSavedAs then keeps
    // its old value, so the take is not marked as belonging to this test.
    s.comms.NewTestSaved = s.files.FileOpFailed == 0 ? 1 : 0;
    // The take the live readings recorded is this test's now.
    if (s.dat.LoggerFamily > 0 && s.comms.NewTestSaved == 1)
        s.comms.TakeSavedAs = ShownPath(s.test.CurrentTestFolder + "\\" + SplitPath(s.test.CurrentTestPath).BaseName);
    unload(w);
    s.comms.DownloadStarted = 0;
}

} // namespace zl
