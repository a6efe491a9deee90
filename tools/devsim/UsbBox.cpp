/*
 * Simulates a USB device that answers framed commands and streams records, with the caller
 * supplying the bytes and the time. receive() cuts command frames out of the incoming bytes and
 * checks their CRC, then command() acts on them; code 10 sets the pace that tick() follows. Single
 * and streamed records both come from nextRecord(), which walks the looping list, lays out the
 * bytes, frames them and applies the record faults. Counters kept there therefore cover both kinds
 * of record.
 */
#include "devsim/UsbBox.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace zl::devsim {

namespace {

// Works bit by bit from the top, starting at 0. The single byte 0x01 enters as 0x0100, reaches
// 0x8000 after seven shifts, and the eighth shifts that bit out and leaves 0x1021.
uint16_t crcOf(std::string_view bytes)
{
    uint16_t crc = 0;
    for (unsigned char c : bytes) {
        crc ^= static_cast<uint16_t>(c << 8);
        for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// The string must already reach to at + 1. Negative values go out as the low 16 bits of their
// two's complement, so -1 is FF FF.
void putWord(std::string& r, size_t at, long v)
{
    r[at] = static_cast<char>(v & 0xFF);
    r[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void putFloat(std::string& r, size_t at, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) r[at + static_cast<size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

long rowOf(const std::map<int, long>& rows, int row)
{
    const auto it = rows.find(row);
    return it == rows.end() ? 0 : it->second;
}

} // namespace

bool parseUsbStall(const std::string& text, UsbBoxFaults& f)
{
    std::istringstream in(text);
    std::string part;
    std::vector<std::string> parts;
    while (std::getline(in, part, ':')) parts.push_back(part);
    if (parts.size() < 2 || parts.size() > 4) return false;
    char* end = nullptr;
    f.stallAfter = static_cast<int>(std::strtol(parts[0].c_str(), &end, 10));
    // A non-zero *end means text was left after the number, as in "5x".
    if (*end != 0 || f.stallAfter < 1) return false;
    f.stallSeconds = std::strtod(parts[1].c_str(), &end);
    if (*end != 0 || f.stallSeconds <= 0) return false;
    if (parts.size() > 2) {
        f.stallEvery = static_cast<int>(std::strtol(parts[2].c_str(), &end, 10));
        if (*end != 0 || f.stallEvery < 0) return false;
    }
    if (parts.size() > 3) {
        f.stallStep = std::strtod(parts[3].c_str(), &end);
        if (*end != 0) return false;
    }
    return true;
}

// Blank and comment lines count towards the line number in errors but add no record. A line
// holding only "step=2" does add one, with every row reading 0. If a row is repeated on a line,
// the last value wins.
std::optional<std::vector<UsbRecordLine>> parseUsbRecording(std::string_view text, std::string* error)
{
    std::vector<UsbRecordLine> out;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (const size_t c = line.find(';'); c != std::string::npos) line.erase(c);
        std::istringstream words(line);
        std::string w;
        UsbRecordLine rec;
        bool any = false;
        while (words >> w) {
            const size_t eq = w.find('=');
            if (eq == std::string::npos) {
                if (error) *error = "line " + std::to_string(number) + ": expected row=value";
                return std::nullopt;
            }
            const std::string key = w.substr(0, eq);
            const long value = std::strtol(w.c_str() + eq + 1, nullptr, 10);
            if (key == "step") {
                rec.step = static_cast<int>(value);
            } else {
                const int row = std::atoi(key.c_str());
                if (row < 1 || row > 33) {
                    if (error) *error = "line " + std::to_string(number) + ": row out of range";
                    return std::nullopt;
                }
                rec.rows[row] = value;
            }
            any = true;
        }
        if (any) out.push_back(rec);
    }
    return out;
}

// The length byte and the CRC describe the unescaped bytes, and the escaping comes last so that it
// covers the length and CRC bytes too. 7E becomes 7D 5E and 7D becomes 7D 5D, which leaves a bare
// 7E only at the start of a frame. The length is one byte, so a payload may have at most 255.
std::string usbBoxFrame(int type, std::string_view payload)
{
    std::string body;
    body += static_cast<char>(type);
    body += static_cast<char>(payload.size());
    body += payload;
    const uint16_t crc = crcOf(body);
    body += static_cast<char>(crc & 0xFF);
    body += static_cast<char>(crc >> 8);
    std::string frame = "\x7E";
    for (char c : body) {
        if (c == '\x7E' || c == '\x7D') {
            frame += '\x7D';
            frame += static_cast<char>(c ^ 0x20);
        } else {
            frame += c;
        }
    }
    return frame;
}

// Each pair is a byte offset and the table row stored there as a 16-bit word. Offsets that nothing
// writes stay 0, and rows without a place in the layout are left out.
std::string usbBoxRecord(int subModel, const std::map<int, long>& rows, int counter)
{
    if (subModel == 1) {
        std::string r(32, '\0');
        putWord(r, 0, rowOf(rows, 32));
        r[2] = static_cast<char>(counter & 0xFF);
        for (auto [off, row] : {std::pair{6, 5}, {8, 4}, {14, 15}, {16, 16}, {18, 14}, {20, 13}, {22, 1}, {28, 2}})
            putWord(r, static_cast<size_t>(off), rowOf(rows, row));
        return r;
    }
    std::string r(86, '\0');
    putWord(r, 0, rowOf(rows, 32));
    r[2] = static_cast<char>(counter & 0xFF);
    for (auto [off, row] : {std::pair{4, 31}, {6, 16}, {8, 15}, {10, 4}, {12, 5}, {16, 6}, {18, 7}, {20, 8}, {22, 9},
                            {24, 10}, {26, 11}, {30, 17}, {32, 14}, {54, 1}, {58, 2}, {62, 28}, {64, 3}, {68, 22},
                            {70, 23}, {72, 24}})
        putWord(r, static_cast<size_t>(off), rowOf(rows, row));
    putWord(r, 28, rowOf(rows, 12) & 0x3FFF);
    // The four floats from offset 34 are stored relative to this one. Row 13 = 2500 gives 25.0;
    // row 18 = 1000 gives 100.0, stored as 75.0. A reader has to add the board value back.
    const float board = static_cast<float>(rowOf(rows, 13)) / 100.0f;
    putFloat(r, 50, board);
    for (int i = 0; i < 4; ++i)
        putFloat(r, 34 + 4 * static_cast<size_t>(i), static_cast<float>(rowOf(rows, 18 + i)) / 10.0f - board);
    putFloat(r, 74, static_cast<float>(rowOf(rows, 25)) / 1e6f);
    putFloat(r, 78, static_cast<float>(rowOf(rows, 26)) / 1e6f);
    return r;
}

UsbBox::UsbBox(std::vector<UsbRecordLine> records, UsbBoxFaults faults)
    : records_(std::move(records)), faults_(std::move(faults))
{
    // nextRecord() indexes the list and takes a remainder by its size, so it must never be empty.
    if (records_.empty()) {
        UsbRecordLine line;
        line.rows[1] = 1250;
        records_.push_back(line);
    }
}

std::string UsbBox::nextRecord()
{
    const UsbRecordLine& line = records_[next_];
    next_ = (next_ + 1) % records_.size();
    // A line's step is the distance from the record before it, so the very first record ignores
    // its own. Steps 1, 3, 1 give counters 0, 3, 4.
    if (sent_ > 0) counter_ += line.step;
    ++sent_;
    std::string frame = usbBoxFrame(1, usbBoxRecord(faults_.subModel, line.rows, counter_));
    if (faults_.badCrcEvery > 0 && sent_ % faults_.badCrcEvery == 0) {
        // The CRC's high byte damaged (kept clear of the frame bytes 7D and 7E).
        char& last = frame.back();
        // Picking 2 when the byte is already 1 makes sure that it really changes.
        last = static_cast<char>(last == '\x01' ? '\x02' : '\x01');
    }
    // 7D 5D is the escaped length 125, yet only 20 bytes follow before the 7E of the real frame.
    if (faults_.oversize) frame = std::string("\x7E\x01\x7D\x5D", 4) + std::string(20, 'x') + frame;
    // The record that reaches the limit is still returned; tick() sends nothing after it.
    if (faults_.vanishAfter > 0 && sent_ >= faults_.vanishAfter) vanished_ = true;
    return frame;
}

std::string UsbBox::command(int code, const std::string& data, double now)
{
    std::string line = "cmd " + std::to_string(code);
    for (unsigned char c : data) line += " " + std::to_string(c);
    // Logged before the silent check, so the log shows commands that got no answer.
    commands_.push_back(line);
    if (faults_.silent) return {};
    switch (code) {
    case 14:
        if (faults_.version.empty()) return {};
        return usbBoxFrame(2, faults_.version.substr(0, 4));
    case 12:
        if (!data.empty()) rpmConfig_ = static_cast<unsigned char>(data[0]);
        return {};
    // The data bytes are not looked at. The block contains a zero byte, hence its explicit length
    // of 12.
    case 4: {
        // The default block of every thermocouple, then the RPM configuration.
        const std::string block("\x8E\xEF\x0A\xBD\x8E\xEF\x0A\x3C\x04\x00\x71\x12", 12);
        return usbBoxFrame(2, block + static_cast<char>(rpmConfig_));
    }
    case 10: {
        // The data byte 20 gives a period of 0.2 seconds, five records per second; no data counts
        // as a stop. Each start resets the record count and the stall plan, but stalls_ runs on,
        // so stall lengths keep progressing across streams.
        const int d = data.empty() ? 0 : static_cast<unsigned char>(data[0]);
        if (d == 0 && faults_.ignoresStop) return {};
        period_ = d == 0 ? 0 : d / 100.0;
        nextAt_ = now;
        streamRecords_ = 0;
        nextStall_ = faults_.stallAfter;
        stallUntil_ = 0;
        return {};
    }
    case 16: return nextRecord();
    default: return {};
    }
}

// Commands arrive unescaped, so the count byte alone gives the frame's end. An incomplete frame
// waits in pending_ for the next call, while bytes ahead of a 7E are dropped.
std::string UsbBox::receive(std::string_view in, double now)
{
    pending_ += in;
    std::string reply;
    for (;;) {
        const size_t start = pending_.find('\x7E');
        if (start == std::string::npos) {
            pending_.clear();
            break;
        }
        pending_.erase(0, start);
        if (pending_.size() < 3) break;
        const size_t n = static_cast<unsigned char>(pending_[2]);
        // A frame is 7E, code, count, n data bytes and two CRC bytes: 6 bytes in all for code 10
        // with its one data byte.
        if (pending_.size() < n + 5) break;
        const uint16_t crc = crcOf(std::string_view(pending_).substr(1, n + 2));
        const uint16_t got = static_cast<uint16_t>(static_cast<unsigned char>(pending_[3 + n]) |
                                                   (static_cast<unsigned char>(pending_[4 + n]) << 8));
        const int code = static_cast<unsigned char>(pending_[1]);
        const std::string data = pending_.substr(3, n);
        // Removed before the CRC is judged, so a bad frame is logged and skipped whole and the
        // loop always moves on.
        pending_.erase(0, n + 5);
        if (crc != got) {
            commands_.push_back("bad-crc " + std::to_string(code));
            continue;
        }
        reply += command(code, data, now);
    }
    return reply;
}

std::string UsbBox::tick(double now)
{
    if (period_ <= 0 || faults_.silent || vanished_) return {};
    if (now < stallUntil_) return {};
    std::string out;
    // At most a few records per tick, so a late tick does not flood the line.
    for (int i = 0; i < 5 && now >= nextAt_ && !vanished_; ++i) {
        // Checked before sending, so exactly nextStall_ records of this stream have gone out when
        // the silence begins.
        if (nextStall_ > 0 && streamRecords_ == nextStall_) {
            // Silence; the stream goes on at its pace afterwards.
            const double seconds = faults_.stallSeconds + (stalls_ % 10) * faults_.stallStep;
            ++stalls_;
            stallUntil_ = now + seconds;
            // Moving the due time to the end of the stall means that no backlog builds up during
            // it.
            nextAt_ = stallUntil_;
            nextStall_ = faults_.stallEvery > 0 ? nextStall_ + faults_.stallEvery : 0;
            commands_.push_back("stall " + std::to_string(std::lround(seconds * 1000)));
            break;
        }
        out += nextRecord();
        ++streamRecords_;
        nextAt_ += period_;
    }
    // A lag of up to a second is made up over the following ticks; beyond that the missed records
    // are dropped.
    if (now > nextAt_ + 1) nextAt_ = now;
    return out;
}

} // namespace zl::devsim
