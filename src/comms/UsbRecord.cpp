/*
 * Decodes the payload of one data frame from the USB box. A length check comes first. After it the
 * payload goes either into one column of the sample table, laid out by the small or the full box's
 * word table, or, in text mode, onto the version text. The column index is UsbSampleCount, which
 * this code advances itself while recording.
 */
#include "comms/UsbRecord.h"

#include <cmath>

#include "core/VbText.h"
#include "core/state/UsbState.h"

namespace zl {

namespace {

struct UsbWordAt {
    size_t offset;
    int row;
};

// The 16-bit words of the small box, by offset and row (RPM words apart).
constexpr UsbWordAt kSmallBoxWords[] = {{0, 32}, {6, 5}, {8, 4}, {14, 15}, {16, 16}, {18, 14}, {20, 13}};
// The full box's plain words (offset 14 is not read).
constexpr UsbWordAt kFullBoxWords[] = {{0, 32},  {4, 31},  {6, 16},  {8, 15},  {10, 4}, {12, 5},
                                       {16, 6},  {18, 7},  {20, 8},  {22, 9},  {24, 10}, {26, 11},
                                       {30, 17}, {32, 14}, {62, 28}};

// A NaN or infinite value becomes 0 here, because it has no whole number for CLng to return.
int32_t wholeOf(double v)
{
    return std::isfinite(v) ? CLng(v) : 0;
}

// The block is two singles at 0 and 4, two words at 8 and 10 and a byte at 12, which is why a
// calibration block needs 13 bytes.
void textBlock(UsbState& usb, UsbBytes p, int column)
{
    const double offset = UsbGetSingle(p, 0).value_or(0);
    const double gain = UsbGetSingle(p, 4).value_or(0);
    const int first = UsbGetInt(p, 8).value_or(0);
    const int second = UsbGetInt(p, 10).value_or(0);
    usb.UsbSamples.set(9, column, first);
    usb.UsbSamples.set(10, column, second);
    usb.UsbRpmConfigRead = UsbGetByte(p, 12).value_or(0);
    usb.UsbVersionText += "   " + Format(std::isfinite(offset) ? offset : 0, "###.0000") + "   " +
                          Format(std::isfinite(gain) ? gain : 0, "###.000000") + "   " + Str(static_cast<long long>(first)) +
                          "   " + Str(static_cast<long long>(second)) + "\r\r";
}

} // namespace

UsbRecordResult ParseUSBRecord(UsbState& usb, UsbBytes p, const UsbRecordOptions& o)
{
    const bool text = o.rxMode == kUsbTextMode;
    if (text) {
        // A version reply is exempt from the length check: the loop below takes up to four
        // characters and copes with fewer.
        if (usb.UsbVersionRequest != 1 && p.size() < kUsbCalibrationBlockBytes) {
            ++usb.UsbShortRecords;
            return UsbRecordResult::Short;
        }
    } else if (p.size() < (o.subModel == 1 ? kUsbSmallRecordBytes : kUsbFullRecordBytes)) {
        ++usb.UsbShortRecords;
        return UsbRecordResult::Short;
    }
    // The count moves only after the length check, so a short record leaves no empty column.
    // Without recording, each record overwrites the same column.
    if (o.recordingStarted == 1) ++usb.UsbSampleCount;
    if (usb.UsbSampleCount < 0) usb.UsbSampleCount = 0;
    const int col = usb.UsbSampleCount;
    if (text) {
        if (usb.UsbVersionRequest == 1) {
            for (size_t i = 0; i < 4 && i < p.size(); ++i) usb.UsbVersionText += static_cast<char>(p[i]);
        } else {
            textBlock(usb, p, col);
        }
        return UsbRecordResult::Text;
    }
    UsbSampleTable::Column& c = usb.UsbSamples.column(col);
    const auto u16 = [&](size_t off) { return static_cast<int32_t>(UsbGetUnsignedInt(p, off).value_or(0)); };
    const auto s16 = [&](size_t off) { return static_cast<int32_t>(UsbGetInt(p, off).value_or(0)); };
    c[kUsbCounterRow] = UsbGetSignedByte(p, 2).value_or(0);
    // Even shifted, the last RPM word ends at byte 31 (small) or 67 (full), inside the length
    // already checked.
    const size_t shift = o.secondRpmSet ? 2 : 0;
    if (o.subModel == 1) {
        for (const UsbWordAt& w : kSmallBoxWords) c[static_cast<size_t>(w.row)] = u16(w.offset);
        c[1] = u16(22 + shift);
        c[2] = u16(28 + shift);
        c[3] = 0;
        return UsbRecordResult::Stored;
    }
    for (const UsbWordAt& w : kFullBoxWords) c[static_cast<size_t>(w.row)] = u16(w.offset);
    // The switch inputs ride in the top bits of the word at 28.
    int32_t word = u16(28);
    int bits = 0;
    // For example 0xC005 loses both top bits: row 12 gets 5 and the switch bits are 2 + 1 = 3.
    if (word & 0x8000) {
        word -= 32768;
        bits += 2;
    }
    if (word & 0x4000) {
        word -= 16384;
        bits += 1;
    }
    c[12] = word;
    usb.UsbSwitchBits = bits;
    const double board = UsbGetSingle(p, 50).value_or(0);
    const double boardTemp = std::isfinite(board) ? board : 0;
    for (int i = 0; i < 4; ++i) {
        const double tc = UsbGetSingle(p, 34 + 4 * static_cast<size_t>(i)).value_or(0);
        c[static_cast<size_t>(18 + i)] = wholeOf((tc + boardTemp) * 10 + 0.5);
    }
    c[13] = c[30] = wholeOf(boardTemp * 100);
    c[1] = u16(54 + shift);
    c[2] = u16(58 + shift);
    c[3] = u16(64 + shift);
    c[22] = s16(68);
    c[23] = s16(70);
    c[24] = s16(72);
    return UsbRecordResult::Stored;
}

} // namespace zl
