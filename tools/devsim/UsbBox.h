// The USB logger box's side of its frames (written apart from the
// program's codec, so that one checks the other): commands from the PC
// (0x7E, code, count, data, CRC-16/XMODEM), replies as escaped frames of
// type 1 (records) and 2 (text).
//
//   code 14   the version text (--usb-version TEXT, or none with --usb-version "")
//   code 4    the calibration block of the thermocouple asked for
//   code 10 d records at 100 / d per second (d = 0 stops)
//   code 16   one record
//   others    taken silently (every command is in the log)
// (--usb-deaf: a running stream does not stop for code 10 with 0)
// (--usb-stall N:S[:E[:D]]: a stream falls silent after its Nth record for
// S seconds, again after every E records more; the k-th stall of the box
// lasts S + (k mod 10) x D seconds. The box makes no records meanwhile: its
// counter goes on from the last one sent. Each stall is logged as
// "stall <milliseconds>".)
//
// Records come from a recording file, one record per line of "row=value"
// pairs (rows 1 to 33 of the sample table; "step=N" moves the record
// counter by N, 1 when missing); the lines repeat. Without a file every
// record holds RPM 1 raw 1250.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl::devsim {

struct UsbRecordLine {
    std::map<int, long> rows;
    int step = 1;
};
std::optional<std::vector<UsbRecordLine>> parseUsbRecording(std::string_view text, std::string* error);

struct UsbBoxFaults {
    std::string version = "1.06";   // empty: no reply to code 14
    int subModel = 0;               // 1 the small box's layout
    int badCrcEvery = 0;            // every Nth record frame has a wrong CRC
    bool oversize = false;          // a frame of length 125 before every record
    bool silent = false;            // no replies at all
    int vanishAfter = 0;            // the device goes away after N records
    bool ignoresStop = false;       // code 10 with 0 does not stop a running stream
    int stallAfter = 0;             // a stream falls silent after this many records (0: never)
    double stallSeconds = 0;        // for this long
    int stallEvery = 0;             // and again after every this many records more (0: once)
    double stallStep = 0;           // the k-th stall lasts stallSeconds + (k mod 10) x stallStep
};

// Reads "N:S[:E[:D]]" of --usb-stall into `f`; false when it is not that.
bool parseUsbStall(const std::string& text, UsbBoxFaults& f);

class UsbBox {
public:
    UsbBox(std::vector<UsbRecordLine> records, UsbBoxFaults faults);

    std::string receive(std::string_view in, double now);
    std::string tick(double now);
    bool vanished() const { return vanished_; }
    // One line per command: "cmd <code> <data bytes...>" (and one per
    // stall: "stall <milliseconds>").
    const std::vector<std::string>& commands() const { return commands_; }
    // Records sent so far.
    int recordsSent() const { return sent_; }

private:
    std::string nextRecord();
    std::string command(int code, const std::string& data, double now);

    std::vector<UsbRecordLine> records_;
    UsbBoxFaults faults_;
    std::string pending_;
    std::vector<std::string> commands_;
    size_t next_ = 0;
    int counter_ = 0;
    int sent_ = 0;
    int rpmConfig_ = 255;
    double period_ = 0;       // seconds between records (0: not streaming)
    double nextAt_ = 0;
    bool vanished_ = false;
    int streamRecords_ = 0;   // records of the running stream
    int nextStall_ = 0;       // the stream's record count at which the next stall begins (0: none)
    int stalls_ = 0;          // stalls so far
    double stallUntil_ = 0;
};

// The escaped frame of `type` with `payload`, and the record bytes of a
// sample-table column for either layout (the box's side of the layouts).
std::string usbBoxFrame(int type, std::string_view payload);
std::string usbBoxRecord(int subModel, const std::map<int, long>& rows, int counter);

} // namespace zl::devsim
