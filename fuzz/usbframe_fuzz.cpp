// Arbitrary bytes from a USB box: through the frame receiver, every frame
// it hands on through the record parser of both boxes and the text mode,
// and the simulator's command reader. The sample table only ever grows by
// one column per stored record, and a payload is never longer than 124.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "comms/UsbFrame.h"
#include "comms/UsbRecord.h"
#include "core/state/UsbState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zl::UsbReceiver rx;
    zl::UsbState usb;
    int stored = 0;
    for (size_t i = 0; i < size; ++i) {
        if (rx.push(data[i]) != zl::UsbRxEvent::Frame) continue;
        const zl::UsbBytes p = rx.payload();
        if (p.size() > zl::kUsbMaxFrameLength) std::abort();
        const int mode = rx.type() == zl::kUsbPacketText ? zl::kUsbTextMode : 0;
        usb.UsbVersionRequest = data[i] & 1;
        for (int sub = 0; sub < 2; ++sub) {
            const auto r = zl::ParseUSBRecord(usb, p, {.subModel = sub, .secondRpmSet = (i & 1) != 0,
                                                       .recordingStarted = 1, .rxMode = mode});
            if (r != zl::UsbRecordResult::Short) ++stored;
        }
    }
    if (usb.UsbSampleCount > stored || usb.UsbSamples.columnCount() > stored + 1) std::abort();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t used = 0;
    for (std::string_view rest = text; !rest.empty(); rest.remove_prefix(used)) {
        const auto c = zl::TakeUsbCommand(rest, used);
        if (used > rest.size()) std::abort();
        if (!c) break;
        if (used == 0) std::abort();
    }
    return 0;
}
