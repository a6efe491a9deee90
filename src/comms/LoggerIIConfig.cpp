/*
 * Talks to a logger II through its serial text menus: it checks the memory, compares the box's
 * configuration image with the program's settings, or sends a new image. run() picks the path from
 * BoxCommand. Both configuration paths begin with upload(), because the image and its size are
 * what compare() works on and what sendCommand() builds from before it calls sendImage() or
 * changes the number of segments. Outcomes are left in ProgramState flags such as DownloadFailed,
 * ConfigSendContinue and AbortRequest, and a confirmed abort travels as an exception from
 * abortCheck() up to run().
 */
#include "comms/LoggerIIConfig.h"

#include <cmath>

#include "comms/ClassicDownload.h"
#include "comms/LoggerIIImage.h"
#include "core/NumberRange.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kTextMode = 152;
constexpr int kMemoryCheckMode = 155;
// This and the two counts below are given to waitFor, which returns early only when more bytes
// than that are waiting: for 44, when the 45th has come.
constexpr int kMenuBytes = 44;
constexpr int kMemoryMenuBytes = 22;
constexpr int kDownloadReplyBytes = 31;
constexpr int kBytesTail = 11;
constexpr double kSizeWait = 5;           // the longest wait for the size line and for the image
constexpr double kMemorySilence = 20;
constexpr int kSegmentAttempts = 6;
constexpr double kSegmentQuiet = 2;
constexpr double kSegmentLongest = 80;
constexpr int kSendAttempts = 5;
constexpr int kEdgeTries = 4;
constexpr int kAckTries = 10;
constexpr int kQuitYields = 100;
constexpr char kACKc = 6;
constexpr char kConfigCR = 13;

std::string configNum(long long n) { return Str(n); }

// Gives nothing when the file cannot be opened; the callers report that in the same way as a
// damaged template.
std::optional<std::string> readTextFileBytes(const std::string& path)
{
    auto r = TextReader::open(path);
    if (!r) return std::nullopt;
    return r->bytes();
}

// Thrown by abortCheck once the user has confirmed and the link is resynchronised. It carries no
// data, and AbortRequest stays set for the caller of the command.
struct ConfigAborted {};

class ConfigCommand {
public:
    ConfigCommand(ClassicDownload& run, int segments)
        : run_(run), s_(run.s), d_(run.dialogs), clock_(run.clock), port_(run.port), segments_(segments),
          link_{run.s, run.dialogs, run.clock, run.port}
    {
    }

    void run();

private:
    double now() { return clock_.secondsSinceMidnight(); }
    void label(int i, const std::string& t)
    {
        if (run_.window.setLabel) run_.window.setLabel(i, t);
    }
    // Polled inside the waiting loops. The yield comes first, so that a press of the abort button
    // can reach the flag before it is tested. Outside this check the waits do not look at
    // AbortRequest.
    void abortCheck()
    {
        clock_.yield();
        if (s_.flags.AbortRequest <= 0) return;
        const std::string q = (run_.window.abortCaption ? run_.window.abortCaption() : std::string("Abort")) + " ?";
        if (d_.message(q, MsgButtons::YesNo, MsgIcon::Question, q) == MsgAnswer::Yes) {
            ResyncLink(link_);
            throw ConfigAborted{};
        }
        // Cleared on "No", or the next poll would put the same question again.
        s_.flags.AbortRequest = 0;
    }
    // Waits into the next whole second (at most one second).
    void pause() { waitPastSecond(0); }
    // Waits until the second whole second after the start, which takes between one and two
    // seconds: from 100.4, pause() ends at 101 and this one at 102.
    void oneSecond() { waitPastSecond(1); }
    void waitPastSecond(int extra)
    {
        const double start = now();
        const double target = std::floor(start) + extra;
        for (;;) {
            abortCheck();
            const double t = now();
            // A time before the start means that midnight has passed; the wait then ends early, as
            // the target could not be reached until the next day.
            if (std::floor(t) > target || t < start) return;
            clock_.Delay(0.02);
        }
    }
    // Waits until more than `bytes` are waiting or `seconds` passed.
    void waitFor(int bytes, double seconds)
    {
        const double start = now();
        for (;;) {
            abortCheck();
            if (port_.inBufferCount() > bytes) return;
            const double t = now();
            if (t - start > seconds || t < start) return;
            clock_.Delay(0.01);
        }
    }
    void discard()
    {
        port_.setInputLen(0);
        port_.input();
    }
    void send(const std::string& bytes) { port_.output(bytes); }
    std::string read() { return port_.input(); }
    // Sets AbortRequest last, and callers must return straight after it: a later abortCheck would
    // take the flag for the user's wish and ask about it.
    void quitAndRestart()
    {
        SendQuitCommand(link_);
        for (int i = 0; i < kQuitYields; ++i) clock_.yield();
        ResyncLink(link_);
        s_.flags.AbortRequest = 1;
    }

    // Collects what the box sends, label 3 counting the seconds (from
    // `firstSecond`), until `complete` holds, nothing came for `quiet`
    // seconds, or `longest` seconds passed (0: no limit).
    template <class Complete>
    std::string collect(double quiet, double longest, int firstSecond, Complete complete)
    {
        std::string text;
        const double start = now();
        // Silence is counted from the start as well, so a box that never answers ends the wait
        // after `quiet` seconds. The text is returned whichever condition ended the loop, and
        // callers test it themselves.
        double lastData = start;
        for (;;) {
            abortCheck();
            const std::string got = read();
            const double t = now();
            if (!got.empty()) {
                text += got;
                lastData = t;
            }
            // With firstSecond 1 the label shows the second in progress: 3.7 seconds after the
            // start it reads 4.
            label(3, configNum(static_cast<long long>(std::floor(t - start)) + firstSecond) + " sec");
            if (complete(text)) return text;
            if (t - lastData > quiet || (longest > 0 && t - start > longest) || t < start) return text;
            clock_.Delay(0.02);
        }
    }
    void memoryCheck();
    // The box's image; false when the routine ended.
    bool upload(ConfigImage& image, bool& corrupted);
    void compare(const ConfigImage& image);
    // True when the send ended (the command is done); false to run again.
    bool sendCommand(const ConfigImage& image, bool corrupted, int& corruptTimes);
    bool changeSegments(int wanted);
    void sendImage(const ConfigImage& image);

    ClassicDownload& run_;
    ProgramState& s_;
    Dialogs& d_;
    Clock& clock_;
    SerialPort& port_;
    // The number of recording segments the box has now; sendCommand compares it with the number
    // the settings ask for.
    int segments_;
    SerialLink link_;
};

void ConfigCommand::memoryCheck()
{
    discard();
    send(std::string(1, static_cast<char>(kMemoryCheckMode)));
    waitFor(kMemoryMenuBytes, 1);
    read();
    discard();
    send(std::string("M 1\rS\r"));
    label(2, "May take up to 60 sec");
    // The predicate never holds and there is no total limit, so the report counts as finished
    // after 20 seconds without a byte.
    const std::string text = collect(kMemorySilence, 0, 1, [](const std::string&) { return false; });
    d_.message("Results of Memory Check:\r\r" + text);
    SendQuitCommand(link_);
    for (int i = 0; i < 10; ++i) clock_.yield();
    ResyncLink(link_);
    s_.flags.AbortRequest = 1;
    d_.message("You MUST turn Off power to the Zephlog II for about 5 seconds, then turn power back On before recording "
               "new data.");
}

// Switches the box to text mode, asks for an upload and reads the announced size, then fills
// `image` from the box or from a template of that size. False means that the command is over and
// the user has been told; a doubtful image still returns true, with `corrupted` set.
bool ConfigCommand::upload(ConfigImage& image, bool& corrupted)
{
    discard();
    send(std::string(1, static_cast<char>(kTextMode)));
    waitFor(kMenuBytes, 1);
    read();
    discard();
    send(std::string("U\r"));
    oneSecond();
    // The size line: " BYTES" followed by more than 11 characters.
    std::string text;
    long n = 0;
    const double start = now();
    for (;;) {
        abortCheck();
        text += read();
        const long at = InStr(UCase(text), " BYTES");
        // InStr counts from 1, so " BYTES" found at 10 ends at 15, and the text must hold at least
        // 27 characters. The number stands after the word, and taking it sooner could cut off
        // digits still on their way.
        if (at > 0 && static_cast<long>(text.size()) - (at + 5) > kBytesTail) {
            n = WholeNumber(Mid(text, at + 6), 0);
            break;
        }
        const double t = now();
        if (t - start > kSizeWait || t < start) break;
        clock_.Delay(0.02);
    }
    discard();
    send(std::string(1, kACKc));
    const bool sizeOk = n >= kImageMinimum && n <= kImageMaximum;
    // Stays empty when the size is outside the accepted range.
    image.clear();
    // When a configuration is to be sent and the size is a standard one, the template takes the
    // place of the box's own image, which then need not be sound.
    if (sizeOk && s_.logger.SendConfigToBox == 1 && IsStandardImageSize(static_cast<int>(n))) {
        std::string error;
        const auto bytes = readTextFileBytes(s_.path(ImageTemplatePath(static_cast<int>(n))));
        const auto tmpl = bytes ? ParseImageTemplate(*bytes, &error) : std::nullopt;
        // The template has to match the announced size exactly, since the new image is built on
        // it.
        if (!tmpl || static_cast<long>(tmpl->size()) != n) {
            d_.message("The configuration template \"" + ImageTemplatePath(static_cast<int>(n)) +
                           "\" is missing or damaged" + (error.empty() ? std::string() : " (" + error + ")") +
                           ".  The configuration was not sent.",
                       MsgButtons::OK, MsgIcon::Exclamation);
            SendQuitCommand(link_);
            s_.comms.DownloadFailed = 1;
            return false;
        }
        image = *tmpl;
        // The acknowledge above was sent in this case too; what the box sends during this wait is
        // dropped.
        oneSecond();
        discard();
    } else if (sizeOk) {
        if (s_.logger.SendConfigToBox == 1)
            d_.message("No standard config file available for Number of Bytes = " + configNum(n));
        const double t0 = now();
        std::string bytes;
        for (;;) {
            abortCheck();
            bytes += read();
            if (static_cast<long>(bytes.size()) >= n) break;
            const double t = now();
            if (t - t0 > kSizeWait || t < t0) break;
            clock_.Delay(0.01);
        }
        // Bytes beyond the announced size are cut off. Too few are kept as they are and marked
        // below: 300 bytes of an announced 324 give a corrupted image.
        if (static_cast<long>(bytes.size()) > n) bytes.resize(static_cast<size_t>(n));
        image.assign(bytes.begin(), bytes.end());
    }
    corrupted = !ImageUsable(image) || static_cast<long>(image.size()) != n;
    return true;
}

void ConfigCommand::compare(const ConfigImage& image)
{
    const ProgramConfig p = ProgramConfigFrom(s_);
    const CompareResult r = CompareImage(image, p, segments_);
    // With BoxConfigMatch at 1 and no lines to report, the match is passed on by setting the flag
    // to 2, and the message is asked for in its silent form.
    const bool silent = s_.ui.BoxConfigMatch == 1 && r.lines.empty();
    if (silent) s_.ui.BoxConfigMatch = 2;
    const std::string m = r.message(silent);
    if (!m.empty()) d_.message(m);
    SendQuitCommand(link_);
    s_.comms.DownloadFailed = 0;
    s_.logger.SendConfigToBox = 0;
}

// Returns true on success and on failure alike. The outcome is in ConfigSendContinue: 1 to go on
// with the configuration, 2 when the user declined after six failed attempts. In both cases the
// box has been told to quit and AbortRequest is set.
bool ConfigCommand::changeSegments(int wanted)
{
    for (int attempt = 1;; ++attempt) {
        discard();
        pause();
        // One string carries the whole menu dialogue; for four segments it is CR, "C", CR, "S 4",
        // CR, "X", CR.
        send("\rC\rS " + std::to_string(wanted) + "\rX\r");
        pause();
        label(2, "May take up to 30 sec");
        std::string reply = collect(kSegmentQuiet, kSegmentLongest, 0, [](const std::string& r) {
            return r.find("\r\n") != std::string::npos && r.find("Main") != std::string::npos;
        });
        if (reply.find("Main") != std::string::npos) reply += read();
        // "Main" counts only within the last 20 characters, so the reply has to end at the main
        // menu; an earlier mention is not enough.
        const std::string tail = reply.size() > 20 ? reply.substr(reply.size() - 20) : reply;
        if (tail.find("Main") != std::string::npos) {
            s_.logger.ConfigSendContinue = 1;
            quitAndRestart();
            return true;
        }
        if (attempt >= kSegmentAttempts) {
            const MsgAnswer a = d_.message(
                "Failure to change # Segments.\r\rDo you want to continue downloading the configuration?\r\rTypically "
                "what works best is to answer 'No' now, then power down and power back up the Zephlog II.  Then try "
                "again to send the Configuration to the Zephlog.",
                MsgButtons::YesNo, MsgIcon::Question, "Continue Downloading Configuration ?");
            s_.logger.ConfigSendContinue = a == MsgAnswer::Yes ? 1 : 2;
            quitAndRestart();
            return true;
        }
    }
}

// Each of up to five attempts has three stages: the "D" command until the box names itself, an
// exchange of acknowledges, then the raw image followed by a wait for the box's own acknowledge.
// The pauses between the steps give the box time to change state.
void ConfigCommand::sendImage(const ConfigImage& image)
{
    const std::string bytes(image.begin(), image.end());
    std::string progress;
    for (int a = 0;; ++a) {
        std::string reply;
        for (int tries = 1;; ++tries) {
            discard();
            pause();
            send("D\r");
            pause();
            progress = "Download attempt" + configNum(a + 1);
            label(3, progress);
            waitFor(kDownloadReplyBytes, 1);
            reply = read();
            progress += " .";
            label(3, progress);
            pause();
            // After the fourth try the attempt goes on even without the expected text; the
            // acknowledge exchange below then decides.
            if (reply.find("Edge Config V") != std::string::npos || tries >= kEdgeTries) break;
        }
        bool sent = false;
        for (int tries = 0; tries < kAckTries && !sent; ++tries) {
            progress += " .";
            label(3, progress);
            pause();
            discard();
            pause();
            send(std::string(1, kACKc));
            pause();
            progress += " .";
            label(3, progress);
            reply = read();
            pause();
            // The image goes out only when the reply is exactly one acknowledge byte. If none of
            // ten tries brings that, nothing is sent and the attempt counts as failed.
            if (reply == std::string(1, kACKc)) {
                discard();
                pause();
                progress += " .";
                label(3, progress);
                send(bytes);
                sent = true;
            }
        }
        pause();
        const double start = now();
        // Each attempt allows the box one second more: 3 seconds on the first, 7 on the fifth. The
        // second condition ends the wait when midnight passes.
        while (now() - start < 3 + a && now() >= start) {
            abortCheck();
            clock_.Delay(0.05);
        }
        progress += " .";
        label(3, progress);
        reply = read();
        pause();
        // A good answer is short, at most 14 bytes, with the acknowledge among its first three;
        // the same byte deeper in a longer text does not count.
        const bool ack = reply.size() <= 14 && reply.substr(0, 3).find(kACKc) != std::string::npos;
        if (sent && ack) {
            SendQuitCommand(link_);
            d_.message("Configuration download successful.\r\rNote:  You should now 'Reset' the Zephlog by:\r -  Power "
                       "it down, then power it back up.\r -  Record a small amount of data by pressing the Yellow\r     "
                       "button and then the Red button about 10 seconds later.\r     on the Control Panel.\r\rThis "
                       "may not be necessary in future versions.");
            return;
        }
        // Before another attempt the box is taken out of its menu and put into text mode again,
        // because "D" is a command of that menu.
        if (a + 1 < kSendAttempts) {
            SendQuitCommand(link_);
            for (int i = 0; i < kQuitYields; ++i) clock_.yield();
            discard();
            send(std::string(1, static_cast<char>(kTextMode)));
            waitFor(kMenuBytes, 1);
            read();
            continue;
        }
        std::string codes;
        const size_t main = reply.find("Main");
        // Lists the bytes before "Main", or the whole reply if it is absent. The cast keeps bytes
        // above 127 from printing as negative numbers.
        for (size_t i = 0; i < reply.size() && i < main; ++i) codes += std::to_string(static_cast<uint8_t>(reply[i])) + " ";
        d_.message("Configuration download NOT successful.\r\rLength =" + configNum(static_cast<long long>(reply.size())) + "   " +
                   codes);
        s_.logger.SendConfigToBox = 0;
        SendQuitCommand(link_);
        return;
    }
}

bool ConfigCommand::sendCommand(const ConfigImage& uploaded, bool corrupted, int& corruptTimes)
{
    ConfigImage base = uploaded;
    if (corrupted && s_.logger.SendConfigToBox != 1) {
        // The counter is kept by run() over its passes. The first corrupted image may be a
        // transmission error and is only read again; the second one brings the question.
        if (++corruptTimes == 1) {
            SendQuitCommand(link_);
            return false;   // upload once more
        }
        if (d_.message("The configuration in the Zephlog box seems corrupted.  Should the program construct a new one "
                       "based on your settings in the program?",
                       MsgButtons::YesNo, MsgIcon::Question, "Zephlog Config Corrupted, Continue ?") != MsgAnswer::Yes) {
            ResyncLink(link_);
            s_.flags.AbortRequest = 1;
            return true;
        }
    }
    if (base.size() < static_cast<size_t>(kImageMinimum) || base.size() % kImageSections != 0) {
        // No usable size from the box: the template of its analog count.
        const int size = s_.comms.NumMaxAnalogChannels == 19 ? 316 : 324;
        const auto bytes = readTextFileBytes(s_.path(ImageTemplatePath(size)));
        const auto tmpl = bytes ? ParseImageTemplate(*bytes) : std::nullopt;
        if (!tmpl) {
            d_.message("The configuration template \"" + ImageTemplatePath(size) +
                           "\" is missing or damaged.  The configuration was not sent.",
                       MsgButtons::OK, MsgIcon::Exclamation);
            SendQuitCommand(link_);
            return true;
        }
        base = *tmpl;
    }
    const ProgramConfig p = ProgramConfigFrom(s_);
    // Changing the segments erases the box's data, so it needs consent and ends this command
    // without sending an image. A ConfigSendContinue other than 0 skips this step, which lets a
    // later command go on to the image.
    if (p.segments != segments_ && s_.logger.ConfigSendContinue == 0) {
        if (d_.message("You have requested to change the number of recording segments from " + configNum(segments_) + " to " +
                           configNum(p.segments) + " .\r\r   This will ERASE ALL DATA in the box!\r\rThis process may take up "
                           "to 30 seconds.  Do you want to continue, and erase the box's recorded data?",
                       MsgButtons::YesNo, MsgIcon::Question, "Erase Zephlog II's Recorded Data ?") != MsgAnswer::Yes) {
            quitAndRestart();
            return true;
        }
        // The result needs no test, as ConfigSendContinue holds the outcome.
        changeSegments(p.segments);
        return true;
    }
    const ConfigImage image = BuildImage(base, p);
    for (int sec = 0; sec < kImageSections; ++sec)
        if (SectionSum(image, sec) != 0) {
            d_.message("#" + configNum(sec + 1) + " Checksum error before downloading.");
            if (sec == 0) d_.message("Total Checksum error before downloading.");
        }
    label(1, "May take up to 60 seconds.");
    label(2, "Settings configured, starting download...");
    sendImage(image);
    if (!corrupted) {
        s_.comms.DownloadFailed = 0;
        s_.logger.SendConfigToBox = 0;
        return true;
    }
    return false;   // the box answers with the new image: once more from the upload
}

void ConfigCommand::run()
{
    // Taken once at the start, so the path stays the same through all the waits.
    const int command = s_.ui.BoxCommand;
    // A confirmed abort from any step below ends here; the link was already resynchronised before
    // the throw.
    try {
        if (command == kBoxCheckMemory) {
            memoryCheck();
            return;
        }
        int corruptTimes = 0, runs = 0;
        for (;;) {
            ConfigImage image;
            bool corrupted = false;
            if (!upload(image, corrupted)) return;
            if (command != kBoxSendConfig) {
                if (corrupted) {
                    d_.message(kConfigCorruptOrBlank);
                    SendQuitCommand(link_);
                    s_.comms.DownloadFailed = 1;
                    return;
                }
                compare(image);
                return;
            }
            if (sendCommand(image, corrupted, corruptTimes)) return;
            // A corrupted box runs the command once more; never endlessly.
            if (++runs > 2) return;
        }
    } catch (const ConfigAborted&) {
    }
}

} // namespace

// The command object keeps references into `run` and lives only for this call.
void ConfigureLoggerII(ClassicDownload& run, int segments) { ConfigCommand(run, segments).run(); }

} // namespace zl
