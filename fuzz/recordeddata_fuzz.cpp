// Recorded data of arbitrary bytes: as a weather-sensor box's stream (the
// first byte picks the record length and the channel mask) and as USB box
// records filling a sample table. The conversion either refuses with a
// message or writes a file whose header's blocks all lie inside it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/RecordedData.h"
#include "comms/UsbRecord.h"
#include "core/DatHeader.h"
#include "core/state/UsbState.h"

namespace {

void checkFile(const zl::RecordedDataResult& r)
{
    if (!r.ok) {
        if (r.messages.empty() || !r.fileBytes.empty()) std::abort();
        return;
    }
    const auto h = zl::readDatHeader2(r.fileBytes);
    if (!h) std::abort();
    const auto inside = [&](int32_t strt, int32_t pts) {
        if (strt == 0) return;
        if (strt < zl::kDatV2DataStart || pts < 0 ||
            static_cast<uint64_t>(strt) - 1 + 2ull * static_cast<uint64_t>(pts) > r.fileBytes.size())
            std::abort();
    };
    for (int e = 1; e <= 10; ++e) inside(h->Rpm.Strt[e], h->Rpm.Pts[e]);
    for (int e = 1; e <= 50; ++e) inside(h->Analog.Strt[e], h->Analog.Pts[e]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    zl::RecordedDataInput in;
    in.family = 1;
    for (int c = 1; c <= 14; ++c) in.channelMask += (data[1] >> (c % 8)) & 1 || c == 1 ? "Y" : "N";
    int yes = 0;
    for (char m : in.channelMask) yes += m == 'Y';
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    checkFile(zl::ConvertStream(body, 2 + 2 * yes, in));

    // The same bytes as USB records of 74 bytes, recorded.
    zl::UsbState usb;
    for (size_t at = 0; at + zl::kUsbFullRecordBytes <= body.size(); at += zl::kUsbFullRecordBytes)
        zl::ParseUSBRecord(usb, zl::UsbBytesOf(std::string_view(body).substr(at, zl::kUsbFullRecordBytes)),
                           {.recordingStarted = 1});
    in.family = 3;
    in.channelMask = std::string(28, 'Y');
    checkFile(zl::ConvertSampleTable(usb.UsbSamples, usb.UsbSampleCount, in));
    return 0;
}
