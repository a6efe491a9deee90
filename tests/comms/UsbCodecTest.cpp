// The USB boxes' codec byte for byte: the receiver (escapes, oversize and
// damaged frames, a restart inside a frame), the record layouts of both
// boxes, the text mode of the service commands, and the frames the
// configuration sends.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "comms/UsbCommands.h"
#include "comms/UsbFrame.h"
#include "comms/UsbRecord.h"
#include "core/state/UsbState.h"

namespace zl {
namespace usbcodec_test {

std::string hexOf(std::string_view bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

void put16(std::string& r, size_t at, unsigned v)
{
    r[at] = static_cast<char>(v & 0xFF);
    r[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void putSingle(std::string& r, size_t at, float v)
{
    const auto bits = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) r[at + static_cast<size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Feeds bytes; the events in order, the payload of the last good frame.
struct Fed {
    std::vector<UsbRxEvent> events;
    std::string payload;
    int type = 0;
};
Fed feed(UsbReceiver& rx, std::string_view bytes)
{
    Fed f;
    for (char c : bytes) {
        const UsbRxEvent e = rx.push(static_cast<uint8_t>(c));
        if (e == UsbRxEvent::None) continue;
        f.events.push_back(e);
        if (e == UsbRxEvent::Frame) {
            f.type = rx.type();
            f.payload.assign(reinterpret_cast<const char*>(rx.payload().data()), rx.payload().size());
        }
    }
    return f;
}

TEST(UsbReceiver, EscapesRestartsAndDamagedFrames)
{
    UsbReceiver rx;
    // The box escapes 7E and 7D: both come back as themselves.
    const std::string payload("\x01\x7E\x02\x7D\x03", 5);
    const std::string frame = BuildUsbReplyFrame(kUsbPacketData, payload);
    EXPECT_NE(frame.find("\x7D\x5E"), std::string::npos);
    EXPECT_NE(frame.find("\x7D\x5D"), std::string::npos);
    Fed f = feed(rx, "junk" + frame);
    ASSERT_EQ(f.events, std::vector<UsbRxEvent>{UsbRxEvent::Frame});
    EXPECT_EQ(f.type, kUsbPacketData);
    EXPECT_EQ(f.payload, payload);

    // A new start byte drops the frame in progress; the next one is whole.
    f = feed(rx, frame.substr(0, 4) + BuildUsbReplyFrame(kUsbPacketText, "1.06"));
    ASSERT_EQ(f.events, std::vector<UsbRxEvent>{UsbRxEvent::Frame});
    EXPECT_EQ(f.payload, "1.06");

    // A length of 125 is dropped as its length byte arrives.
    f = feed(rx, std::string("\x7E\x01\x7D", 3));
    EXPECT_TRUE(f.events.empty());
    f = feed(rx, std::string("\x5D", 1));   // 0x7D: still fine (125 is 0x7D)
    ASSERT_EQ(f.events, std::vector<UsbRxEvent>{UsbRxEvent::TooLong});
    EXPECT_TRUE(rx.hunting());

    // A wrong CRC is reported and nothing is handed on.
    std::string bad = BuildUsbReplyFrame(kUsbPacketData, "abc");
    bad.back() = static_cast<char>(bad.back() ^ 1);
    f = feed(rx, bad);
    EXPECT_EQ(f.events, std::vector<UsbRxEvent>{UsbRxEvent::BadCrc});
    // The receiver takes the next good frame at once.
    f = feed(rx, BuildUsbReplyFrame(kUsbPacketData, "xyz"));
    EXPECT_EQ(f.payload, "xyz");
}

TEST(UsbReceiver, TheSimulatorsSideReadsCommandFrames)
{
    size_t used = 0;
    const std::string two = "zz" + BuildUSBPacket(kUsbStream, {2}) + BuildUSBPacket(kUsbVersion);
    auto c = TakeUsbCommand(two, used);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->code, kUsbStream);
    EXPECT_EQ(c->payload, "\x02");
    EXPECT_TRUE(c->crcOk);
    c = TakeUsbCommand(std::string_view(two).substr(used), used);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->code, kUsbVersion);
    EXPECT_FALSE(TakeUsbCommand(std::string("\x7E\x0A\x01", 3), used));
}

std::string fullRecord()
{
    std::string r(kUsbFullRecordBytes, '\0');
    put16(r, 0, 1234);      // timer
    r[2] = static_cast<char>(-3);   // counter (signed)
    put16(r, 10, 500);      // row 4
    put16(r, 28, 0xC005);   // row 12 with both switch bits
    putSingle(r, 34, 100.0f);
    putSingle(r, 50, 25.37f);
    put16(r, 54, 1250);
    put16(r, 56, 2500);
    put16(r, 64, 77);
    put16(r, 68, 0xFFFE);   // row 22: -2
    return r;
}

TEST(UsbRecord, FullAndSmallBoxLayouts)
{
    UsbState u;
    const std::string r = fullRecord();
    ASSERT_EQ(ParseUSBRecord(u, UsbBytesOf(r), {}), UsbRecordResult::Stored);
    const auto& t = u.UsbSamples;
    EXPECT_EQ(t.at(12, 0), 5);
    EXPECT_EQ(u.UsbSwitchBits, 3);
    EXPECT_EQ(t.at(13, 0), 2537);
    EXPECT_EQ(t.at(30, 0), 2537);
    EXPECT_EQ(t.at(18, 0), 1254);   // (100 + 25.37) x 10 + 0.5, rounded
    EXPECT_EQ(t.at(29, 0), -3);
    EXPECT_EQ(t.at(32, 0), 1234);
    EXPECT_EQ(t.at(4, 0), 500);
    EXPECT_EQ(t.at(1, 0), 1250);
    EXPECT_EQ(t.at(3, 0), 77);
    EXPECT_EQ(t.at(22, 0), -2);
    EXPECT_EQ(t.at(25, 0), 0);   // GPS not read

    // Pref(39) = 1 takes RPM 1 from offset 56.
    ParseUSBRecord(u, UsbBytesOf(r), {.secondRpmSet = true});
    EXPECT_EQ(u.UsbSamples.at(1, 0), 2500);

    // The small box.
    std::string small(kUsbSmallRecordBytes, '\0');
    put16(small, 20, 321);
    put16(small, 22, 1000);
    put16(small, 24, 2000);
    put16(small, 30, 3000);
    UsbState v;
    ASSERT_EQ(ParseUSBRecord(v, UsbBytesOf(small), {.subModel = 1}), UsbRecordResult::Stored);
    EXPECT_EQ(v.UsbSamples.at(13, 0), 321);
    EXPECT_EQ(v.UsbSamples.at(1, 0), 1000);
    ParseUSBRecord(v, UsbBytesOf(small), {.subModel = 1, .secondRpmSet = true});
    EXPECT_EQ(v.UsbSamples.at(1, 0), 2000);
    EXPECT_EQ(v.UsbSamples.at(2, 0), 3000);
}

TEST(UsbRecord, RecordingTakesNewColumnsAndShortRecordsAreCounted)
{
    UsbState u;
    const std::string r = fullRecord();
    ParseUSBRecord(u, UsbBytesOf(r), {});
    ParseUSBRecord(u, UsbBytesOf(r), {});
    EXPECT_EQ(u.UsbSampleCount, 0);   // not recording: the same column
    for (int i = 0; i < 12000; ++i) ParseUSBRecord(u, UsbBytesOf(r), {.recordingStarted = 1});
    EXPECT_EQ(u.UsbSampleCount, 12000);   // past the old 10000-column limit
    EXPECT_EQ(u.UsbSamples.at(1, 12000), 1250);

    // Shorter than its layout: dropped, counted, nothing moves.
    ParseUSBRecord(u, UsbBytesOf(r.substr(0, 73)), {.recordingStarted = 1});
    ParseUSBRecord(u, UsbBytesOf(r.substr(0, 31)), {.subModel = 1, .recordingStarted = 1});
    EXPECT_EQ(u.UsbSampleCount, 12000);
    EXPECT_EQ(u.UsbShortRecords, 2);
}

TEST(UsbRecord, TextModeCollectsVersionAndCalibrationLines)
{
    UsbState u;
    u.UsbVersionRequest = 1;
    ParseUSBRecord(u, UsbBytesOf("1.0612"), {.rxMode = kUsbTextMode});
    EXPECT_EQ(u.UsbVersionText, "1.06");
    u.UsbVersionRequest = 0;
    u.UsbVersionText = "TC # 1  ";
    // The default block as the box reports it, RPM configuration 171.
    std::string block("\x8E\xEF\x0A\xBD\x8E\xEF\x0A\x3C\x04\x00\x71\x12\xAB", 13);
    ASSERT_EQ(ParseUSBRecord(u, UsbBytesOf(block), {.rxMode = kUsbTextMode}), UsbRecordResult::Text);
    EXPECT_EQ(u.UsbVersionText, "TC # 1     -.0339   .008480    4    4721\r\r");
    EXPECT_EQ(u.UsbRpmConfigRead, 171);
    EXPECT_EQ(u.UsbSamples.at(10, 0), 4721);
    EXPECT_EQ(ParseUSBRecord(u, UsbBytesOf(block.substr(0, 5)), {.rxMode = kUsbTextMode}), UsbRecordResult::Short);
}

TEST(UsbCommands, VersionTexts)
{
    const struct { const char* text; double version; } cases[] = {
        {"1.06", 1.06}, {"1.0", 1.0}, {"V 1.05x", 1.05}, {"Ver 1.2", 1.2}, {"abc 1.06", 1.06},
        {"", -1}, {"1.", 1.0}, {"0.9", -1}, {"2.01", -1}, {"Firmware 2.3", -1}, {"1.5 1.0", -1},
    };
    for (const auto& c : cases) {
        const auto v = UsbVersionFromText(c.text);
        if (c.version < 0)
            EXPECT_FALSE(v) << c.text;
        else
            EXPECT_NEAR(v.value_or(-9), c.version, 1e-9) << c.text;
    }
}

TEST(UsbCommands, ConfigurationFramesByVersionAndModel)
{
    const auto codes = [](const UsbConfigurePlan& p) {
        std::string out;
        for (const auto& f : p.frames) out += (out.empty() ? "" : " | ") + hexOf(std::string_view(f).substr(1, f.size() - 3));
        return out;
    };
    // A silent box counts as 1.03: the RPM configuration only.
    EXPECT_EQ(codes(UsbConfigureFrames({})), "0C 01 FF");
    // 1.06: filter (250 sent as 1) and trigger (divider 1 -> 0, 0, 0).
    EXPECT_EQ(codes(UsbConfigureFrames({.version = 1.06, .pref39 = 1, .pref40 = 250})),
              "0C 01 AB | 11 03 01 01 01 | 12 03 00 00 00");
    // 1.05 on the full box: no trigger; the small box at 1.05 gets it with f = 1.
    EXPECT_EQ(codes(UsbConfigureFrames({.version = 1.05, .pref40 = 7})), "0C 01 FF | 11 03 07 07 07");
    EXPECT_EQ(codes(UsbConfigureFrames({.version = 1.05, .subModel = 1, .pref40 = 7, .rpmDivider = 3})),
              "0C 01 FF | 15 03 07 07 07 | 16 03 03 01 01");
    // Outputs: the small box with its own weather sensors; the weather box alone.
    EXPECT_EQ(codes(UsbConfigureFrames({.subModel = 1, .weatherSource = 3})), "0C 01 FF | 09 04 FF FF 00 00");
    EXPECT_EQ(codes(UsbConfigureFrames({.pref47 = 1, .weatherSource = 3})), "0C 01 FF | 09 04 01 02 03 04");
    EXPECT_EQ(codes(UsbConfigureFrames({.version = 1.1, .weatherBox = true})), "09 04 FF FF 00 00");

    EXPECT_EQ(hexOf(UsbFanOffFrame()).substr(0, 20), "7E 09 04 00 00 FF FF");
    EXPECT_EQ(hexOf(UsbDefaultCalibrationFrame(1)).substr(0, 53),
              "7E 03 0F 50 0C 00 8E EF 0A BD 8E EF 0A 3C 04 00 71 12");
    EXPECT_EQ(hexOf(UsbReadCalibrationFrame(2)).substr(0, 20), "7E 04 04 50 20 18 00");
}

} // namespace usbcodec_test
} // namespace zl
