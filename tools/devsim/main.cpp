// zephlog-devsim: a logger box, a loop-back plug or a modem on a
// pseudo-terminal, for the tests and for trying the program without the
// hardware. It prints the device path to connect to (put it into the
// program folder's ComPorts.txt as "COM1=<path>") and runs until it is
// ended or the device goes away by a fault.
//
//   zephlog-devsim --mode box --recording FILE [--baud 9600] [--log FILE]
//                  [--silent] [--garbage] [--cut N] [--bad-sum N]
//                  [--vanish N] [--model CODE]
//                  [--syn] [--id-bytewise] [--text-mode] [--syn-id N]
//                  [--live-bad-sum N] [--live-silent] [--segment-failures N]
//                  [--image-out FILE]
//
// The box also speaks the live readings, the recording commands and the
// logger II's text command mode (devsim/LiveBox.h); the recording file may
// hold the live script's lines (raw, clock, state, image, memcheck).
// --image-out writes the configuration image, one byte value per line,
// every time the program sends one.
//   zephlog-devsim --mode loopback|modem|stream|rpm|boot|usb [--baud 9600] [--log FILE]
//   zephlog-devsim --mode boot [--prompt good|wrong|none]
//   zephlog-devsim --mode dout [--reply good|wrong|long|none] [--log FILE]
//   zephlog-devsim --mode mini [--reply good|none] [--log FILE] [--weather-script FILE]
//   zephlog-devsim --mode loop|weatherbox [--weather-script FILE] [--silent]
//                  [--bad-crc N] [--short-after N] [--wrong-echo N] [--unknown N] [--log FILE]
//   zephlog-devsim --mode sensorbox|variant [--recording FILE] [--silent]
//                  [--wrong-echo N] [--unknown N] [--restart N] [--weather-every N] [--log FILE]
//
// loopback echoes every byte; modem answers "AT" with "OK"; stream sends
// weather-box lines after "RCRA"; rpm sends the logger II's RPM lines after
// "T R" until "Q". boot is a serial logger switched on by SIGUSR1: it sends
// its boot message (with NULs between its lines) and answers a carriage
// return with its prompt ">". usb is the USB logger box (devsim/UsbBox.h):
// frames both ways, its version text (--usb-version TEXT, "" for none), the
// calibration blocks, records from --recording FILE (row=value lines) at
// 100 / d per second for code 10, one record for code 16; every command is
// logged as a "cmd <code> <data...>" line; faults --usb-bad-crc N (every
// Nth record), --usb-oversize, --silent, --vanish N (gone after N records),
// --usb-small (the small box's layout), --usb-stall N:S[:E[:D]] (pauses
// of the stream, devsim/UsbBox.h). dout is the digital output
// box: "!0RA3" gets 8 printable characters (good), control bytes (wrong),
// 8 characters and more after them (long) or nothing (none). mini is the
// Mini Nimbulus: "!0RA2" gets 6 characters (or nothing
// with --reply none), "!0RA7" its four counts, the "!0SO" patterns show in
// the log. loop is the LOOP weather station (2400 baud by default) and
// weatherbox the weather-sensor box used as the station, both with the
// values of the weather script (devsim/WeatherBox.h); --bad-crc spoils the
// first N LOOP packets, --short-after N cuts every LOOP packet after the
// first N short, --wrong-echo and --unknown the first N replies of
// the weather-sensor box. sensorbox is the weather-sensor box as a logger
// and variant its USB variant (devsim/StreamBox.h): their set-up commands
// and their streams, with the readings of --recording FILE ("raw <channel>
// <value>" lines); --restart N answers the first N "CP" commands with "@",
// --weather-every N sends channel 14's reading every N records (the
// others carry the weather tail 254, 255). Each command line received is
// logged as "cmd <text>".
//
// The box serves its recording from the last recorded segment only (the
// other segments are empty) and answers the resync byte 144 with SYN 144.
// Ways of some real boxes, as options: --syn sends SYN before every packet
// and waits for the echo; --id-bytewise answers each identification byte at
// once; --text-mode starts in the text menu, left with "Q" and CR;
// --syn-id N answers the first N identifications with SYN bytes.
//
// The box answers only at the baud rate given (a box at another speed
// hears noise). Every byte received is written to the log, one "rx <byte>"
// line each.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "core/AtomicFile.h"
#include "devsim/ClassicBox.h"
#include "devsim/LiveBox.h"
#include "devsim/StreamBox.h"
#include "devsim/UsbBox.h"
#include "devsim/WeatherBox.h"

namespace {

using namespace zl::devsim;

volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_powerOn = 0;
void onSignal(int) { g_stop = 1; }
void onPowerOn(int) { g_powerOn = 1; }

// What the boot-mode logger sends when it is switched on.
const std::string kBootMessage = std::string("\0Zephlog II v2.31\0Memory 512K OK\0Channels 31\0Ready\r\n", 52);

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

speed_t speedOf(int baud)
{
    switch (baud) {
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                if (g_stop) return false;   // ended while the line is full
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

int usage(const std::string& why)
{
    std::cerr << "zephlog-devsim: " << why << "\n"
              << "usage: zephlog-devsim --mode box|loopback|modem|stream|rpm [--recording FILE] [--baud N]\n"
              << "       [--log FILE] [--silent] [--garbage] [--cut N] [--bad-sum N] [--vanish N] [--model CODE]\n"
              << "       [--syn] [--id-bytewise] [--text-mode] [--syn-id N]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode = "box", recordingPath, logPath, doutReply = "good", prompt = "good";
    int baud = 9600;
    Faults faults;
    LiveFaults liveFaults;
    UsbBoxFaults usbFaults;
    std::string imageOut, weatherScriptPath;
    WeatherFaults weatherFaults;
    StreamFaults streamFaults;
    bool baudGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--mode") mode = next();
        else if (a == "--recording") recordingPath = next();
        else if (a == "--log") logPath = next();
        else if (a == "--baud") baud = std::atoi(next().c_str()), baudGiven = true;
        else if (a == "--weather-script") weatherScriptPath = next();
        else if (a == "--bad-crc") weatherFaults.badCrc = std::atoi(next().c_str());
        else if (a == "--short-after") weatherFaults.shortAfter = std::atoi(next().c_str());
        else if (a == "--wrong-echo") weatherFaults.wrongEcho = std::atoi(next().c_str());
        else if (a == "--unknown") weatherFaults.unknown = std::atoi(next().c_str());
        else if (a == "--restart") streamFaults.restart = std::atoi(next().c_str());
        else if (a == "--weather-every") streamFaults.weatherEvery = std::atoi(next().c_str());
        else if (a == "--silent") faults.silent = true;
        else if (a == "--garbage") faults.garbage = true;
        else if (a == "--cut") faults.cutPacket = std::atoi(next().c_str());
        else if (a == "--bad-sum") faults.badSumPacket = std::atoi(next().c_str());
        else if (a == "--vanish") faults.vanishPacket = std::atoi(next().c_str());
        else if (a == "--model") faults.model = std::atoi(next().c_str());
        else if (a == "--live-bad-sum") liveFaults.badSumReplies = std::atoi(next().c_str());
        else if (a == "--live-silent") liveFaults.silentLive = true;
        else if (a == "--segment-failures") liveFaults.segmentFailures = std::atoi(next().c_str());
        else if (a == "--image-out") imageOut = next();
        else if (a == "--syn") faults.synBeforePacket = true;
        else if (a == "--id-bytewise") faults.idByteByByte = true;
        else if (a == "--text-mode") faults.textMode = true;
        else if (a == "--syn-id") faults.synOnId = std::atoi(next().c_str());
        else if (a == "--reply") doutReply = next();
        else if (a == "--prompt") prompt = next();
        else if (a == "--usb-version") usbFaults.version = next();
        else if (a == "--usb-small") usbFaults.subModel = 1;
        else if (a == "--usb-bad-crc") usbFaults.badCrcEvery = std::atoi(next().c_str());
        else if (a == "--usb-oversize") usbFaults.oversize = true;
        else if (a == "--usb-deaf") usbFaults.ignoresStop = true;
        else if (a == "--usb-stall") {
            if (!parseUsbStall(next(), usbFaults)) return usage("--usb-stall takes N:S[:E[:D]]");
        }
        else return usage("unknown argument " + a);
    }
    if (mode != "box" && mode != "loopback" && mode != "modem" && mode != "stream" && mode != "rpm" && mode != "boot"
        && mode != "usb" && mode != "dout" && mode != "mini" && mode != "loop" && mode != "weatherbox" &&
        mode != "sensorbox" && mode != "variant")
        return usage("unknown mode " + mode);
    if (mode == "loop" && !baudGiven) baud = 2400;
    WeatherScript weatherScript;
    {
        std::string text, error;
        if (!weatherScriptPath.empty()) {
            if (!zl::readWholeFile(weatherScriptPath, text))
                return usage("cannot read the weather script \"" + weatherScriptPath + "\"");
        }
        auto w = parseWeatherScript(text, &error);
        if (!w) return usage("weather script: " + error);
        weatherScript = *w;
    }
    weatherFaults.silent = faults.silent || (mode == "mini" && doutReply == "none");
    WeatherBox weather(mode == "loop" ? WeatherBox::Kind::Loop
                       : mode == "mini" ? WeatherBox::Kind::Mini
                                        : WeatherBox::Kind::SensorBox,
                       weatherScript, weatherFaults);

    Recording recording;
    LiveScript script;
    std::string recordingText;
    // The box always plays a recording; the others only when one is given.
    const bool readsRecording =
        mode == "box" || ((mode == "usb" || mode == "sensorbox" || mode == "variant") && !recordingPath.empty());
    if (readsRecording && !zl::readWholeFile(recordingPath, recordingText))
        return usage("cannot read the recording \"" + recordingPath + "\"");
    if (mode == "box") {
        std::string error, rest;
        auto live = parseLiveScript(recordingText, &rest, &error);
        if (!live) return usage("recording: " + error);
        script = *live;
        auto r = parseRecording(rest, &error);
        if (!r) return usage("recording: " + error);
        recording = *r;
    }
    std::vector<UsbRecordLine> usbRecords;
    if (mode == "usb") {
        usbFaults.silent = faults.silent;
        usbFaults.vanishAfter = faults.vanishPacket;
        if (!recordingPath.empty()) {
            std::string error;
            auto r = parseUsbRecording(recordingText, &error);
            if (!r) return usage("recording: " + error);
            usbRecords = *r;
        }
    }
    UsbBox usb(usbRecords, usbFaults);
    StreamScript streamScript;
    if ((mode == "sensorbox" || mode == "variant") && !recordingPath.empty()) {
        std::string error;
        auto r = parseStreamScript(recordingText, &error);
        if (!r) return usage("recording: " + error);
        streamScript = *r;
    }
    streamFaults.silent = faults.silent;
    streamFaults.wrongEcho = weatherFaults.wrongEcho;
    streamFaults.unknown = weatherFaults.unknown;
    StreamBox stream(mode == "variant" ? StreamBox::Kind::Variant : StreamBox::Kind::SensorBox, streamScript,
                     streamFaults);
    size_t streamLogged = 0;
    size_t usbLogged = 0;
    LiveBox box(recording, faults, script, liveFaults);
    int imageWrites = 0;

    // End with the program that started us.
    if (getppid() != 1) prctl(PR_SET_PDEATHSIG, SIGTERM);
    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);
    signal(SIGUSR1, onPowerOn);
    signal(SIGPIPE, SIG_IGN);

    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    tcsetattr(slave, TCSANOW, &t);
    // Our own copy of the slave keeps the line up between the program's
    // opens; the program's settings are read through the master.
    std::cout << name << std::endl;

    std::ofstream log;
    if (!logPath.empty()) log.open(logPath, std::ios::app);

    std::string line;            // modem and stream commands
    std::string pending;         // the output box's reply still to come
    double pendingAt = 0;
    bool poweredOn = false;
    bool streaming = false;
    double lastStream = 0;
    int streamCount = 0;
    char buf[4096];
    while (!g_stop) {
        pollfd p{master, POLLIN, 0};
        const int r = ::poll(&p, 1, 10);
        std::string reply;
        if (r > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) continue;
            if (log.is_open()) {
                for (ssize_t k = 0; k < n; ++k) log << "rx " << static_cast<int>(static_cast<uint8_t>(buf[k])) << '\n';
                log.flush();
            }
            termios now_t{};
            tcgetattr(master, &now_t);
            const bool rightSpeed = cfgetospeed(&now_t) == speedOf(baud);
            const std::string in(buf, static_cast<size_t>(n));
            if (mode == "loopback") {
                reply = in;
            } else if (mode == "usb") {
                // A virtual serial port: any speed reaches the box.
                reply = usb.receive(in, now());
            } else if (!rightSpeed) {
                // Bytes at the wrong speed are noise to the far end.
            } else if (mode == "box") {
                reply = box.receive(in, now());
            } else if (mode == "boot") {
                if (poweredOn && in.find('\r') != std::string::npos)
                    reply = prompt == "good" ? "\r\n>" : prompt == "wrong" ? "?\r\n" : "";
            } else if (mode == "sensorbox" || mode == "variant") {
                reply = stream.receive(in, now());
            } else if (mode == "mini" || mode == "loop" || mode == "weatherbox") {
                reply = weather.receive(in);
            } else if (mode == "dout") {
                line += in;
                if (line.size() >= 5 && line.compare(line.size() - 5, 5, "!0RA3") == 0) {
                    line.clear();
                    if (doutReply == "good") reply = "DOB 1.20";
                    else if (doutReply == "wrong") reply = std::string("\x01\x02\x1b\x00\x7f", 5);
                    else if (doutReply == "long") {
                        reply = "DOB 1.20";
                        pending = "+extra";
                        pendingAt = now() + 0.05;
                    }
                } else if (line.size() >= 5 && line.compare(line.size() - 5, 4, "!0SO") == 0) {
                    line.clear();
                }
            } else {
                for (char c : in) {
                    if (c != '\r') {
                        line += c;
                        continue;
                    }
                    if (mode == "modem" && (line == "AT" || line == "at")) reply += "\r\nOK\r\n";
                    if (mode == "stream" && line == "RCRA") streaming = true;
                    if (mode == "rpm" && line == "T R") streaming = true;
                    if (mode == "rpm" && line == "Q") streaming = false;
                    line.clear();
                }
            }
        }
        if (mode == "box") reply += box.tick(now());
        if (mode == "usb") {
            reply += usb.tick(now());
            for (; usbLogged < usb.commands().size(); ++usbLogged)
                if (log.is_open()) log << usb.commands()[usbLogged] << '\n' << std::flush;
        }
        if (mode == "sensorbox" || mode == "variant") {
            reply += stream.tick(now());
            for (; streamLogged < stream.commands().size(); ++streamLogged)
                if (log.is_open()) log << "cmd " << stream.commands()[streamLogged] << '\n' << std::flush;
        }
        if (mode == "boot" && g_powerOn && !poweredOn) {
            poweredOn = true;
            reply += kBootMessage;
        }
        if (!pending.empty() && now() >= pendingAt) {
            reply += pending;
            pending.clear();
        }
        if (streaming && now() - lastStream > 0.05) {
            lastStream = now();
            ++streamCount;
            if (mode == "rpm")   // the logger II's RPM line: the four tachs, TAB-separated
                reply += "R\t" + std::to_string(1000 + streamCount % 10) + "\t2500\t3500\t4500\t\r\n";
            else
                reply += "S," + std::to_string(streamCount) + ",1013.2,21.5,45.0\r\n";
        }
        if (!reply.empty() && !writeAll(master, reply)) break;
        if (!imageOut.empty() && box.imageWrites() != imageWrites) {
            imageWrites = box.imageWrites();
            std::ofstream out(imageOut + ".tmp", std::ios::binary | std::ios::trunc);
            for (uint8_t b : box.image()) out << static_cast<int>(b) << "\r\n";
            out.close();
            std::rename((imageOut + ".tmp").c_str(), imageOut.c_str());
        }
        if (box.vanished() || usb.vanished()) break;   // the device goes away
    }
    ::close(slave);
    ::close(master);
    return 0;
}
