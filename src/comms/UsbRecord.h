// The records of the USB logger box (the payload of a data frame): one
// sample of every channel, spread over the rows of the sample table, one
// column per sample. In the service commands' text mode the payload is the
// box's firmware version text or a thermocouple calibration block instead.
#pragma once

#include "comms/UsbSupport.h"

namespace zl {

struct UsbState;

// The shortest record of each layout: the small box (sub-model 1) reads up
// to offset 31, the full box (sub-model 0) up to offset 73.
constexpr size_t kUsbSmallRecordBytes = 32;
constexpr size_t kUsbFullRecordBytes = 74;
constexpr size_t kUsbCalibrationBlockBytes = 13;
// UsbRxMode of the service commands' text mode.
constexpr int kUsbTextMode = 25;

struct UsbRecordOptions {
    int subModel = 0;          // LoggerSubModel: 1 the small box, else the full box
    bool secondRpmSet = false; // Pref(39) = 1: the RPM words two bytes further on
    int recordingStarted = 0;  // 1: each record takes a new column
    int rxMode = 0;            // UsbRxMode; 25 the text mode
};

enum class UsbRecordResult {
    Stored,   // a record filled the current column
    Text,     // text mode: the version text or a calibration line was added
    Short,    // shorter than its layout: dropped and counted (UsbShortRecords)
};

// ParseUSBRecord: fills UsbSamples at UsbSampleCount (grown by one first
// while recording), UsbSwitchBits, or in text mode UsbVersionText and
// UsbRpmConfigRead.
UsbRecordResult ParseUSBRecord(UsbState& usb, UsbBytes payload, const UsbRecordOptions& options);

} // namespace zl
