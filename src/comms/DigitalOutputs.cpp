/*
 * Sends a box on a second serial port its output patterns in a fixed order. probe opens the port
 * and checks for an answer; after that each pass sends at most one pattern and step_ remembers how
 * far the sequence has come. showChannel supplies the value that steps 1 and 2 compare with their
 * limits, so it has to run before pass for a fresh reading to count.
 */
#include "comms/DigitalOutputs.h"

#include "core/NumberRange.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kProbeAttempts = 3;
constexpr size_t kProbeReplyLength = 6;
constexpr double kFirstPause = 0.2;
constexpr double kPauseGrowth = 0.4;
constexpr double kReopenWait = 0.6;
constexpr double kNoTimedStep = 10000000;

} // namespace

DigitalOutputs::DigitalOutputs(const std::array<std::string, 20>& settings, SerialPort& port, Clock& clock)
    : settings_(settings), port_(port), clock_(clock)
{
    text_ = item(1) + " goes ON at Freq " + item(3) + " >" + item(4) + " and OFF at >" + item(6);
    // Seconds since midnight stay below 86400, so step 3 cannot fire until step 2 sets a real
    // time.
    delayedTime_ = clock_.secondsSinceMidnight() + kNoTimedStep;
}

bool DigitalOutputs::probe(int comPort, std::string& message)
{
    double pause = kFirstPause;
    // The pauses grow 0.2, 0.6, 1.0 seconds. The first two attempts read twice and join both
    // pieces, so a slow reply still counts; the third reads once.
    for (int attempt = 1;; ++attempt) {
        port_.setPortOpen(false);
        clock_.Delay(kReopenWait);
        port_.setCommPort(comPort);
        port_.setInputLen(0);
        port_.setSettings(kSettings9600);
        clock_.yield();
        port_.setPortOpen(true);
        clock_.yield();
        port_.setRTSEnable(true);
        port_.setDTREnable(true);
        clock_.yield();
        port_.output("!0RA2");
        clock_.Delay(pause);
        std::string reply = port_.input();
        if (reply.size() == kProbeReplyLength) return true;
        if (attempt >= kProbeAttempts) break;
        clock_.Delay(pause);
        reply += port_.input();
        if (reply.size() == kProbeReplyLength) return true;
        pause += kPauseGrowth;
    }
    message = "Mini Nimbulus, which controls " + item(1) + ", was not found on Com" + Str(static_cast<long long>(comPort));
    text_ = "WARNING:  Digital Output Settings for " + item(1) + " are NOT working.";
    return false;
}

void DigitalOutputs::showChannel(int channel, double value)
{
    // Item 3 counts channels from 0: "4" watches channel 5.
    if (channel == WholeNumber(item(3), 0) + 1) watched_ = value;
}

void DigitalOutputs::send(const std::string& pattern)
{
    // The step advances even when the port is closed.
    if (port_.portOpen()) port_.output("!0SO" + pattern);
    clock_.yield();
    ++step_;
}

void DigitalOutputs::pass()
{
    switch (step_) {
    case 0: send(Trim(item(2))); break;
    case 1:
        if (watched_ > Val(item(4))) send(Trim(item(5)));
        break;
    case 2:
        if (watched_ > Val(item(6))) {
            // Item 9 is in milliseconds: 1500 means 1.5 seconds from now.
            if (Val(item(8)) == 1) delayedTime_ = clock_.secondsSinceMidnight() + Val(item(9)) * 0.001;
            send(Trim(item(7)));
        }
        break;
    case 3:
        if (clock_.secondsSinceMidnight() > delayedTime_) send(Trim(item(10)));
        break;
    default: break;
    }
}

void DigitalOutputs::off()
{
    if (port_.portOpen()) port_.output("!0SO0");
    step_ = 3;
    clock_.yield();
}

} // namespace zl
