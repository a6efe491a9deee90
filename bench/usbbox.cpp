// The USB logger box: the conversion of a 30-minute recording at 100
// samples per second (180,000 columns, 12 channels) into the data file,
// beside writing the same bytes; and the receiver's work on one data frame
// (unescaping, CRC, the record spread over the sample table), beside the
// 10 ms between two frames at 100 per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "BenchMain.h"
#include "comms/RecordedData.h"
#include "comms/UsbFrame.h"
#include "comms/UsbRecord.h"
#include "core/AtomicFile.h"
#include "core/state/UsbState.h"

namespace {

using namespace zl;
using Wall = std::chrono::steady_clock;

constexpr int kColumns = 30 * 60 * 100;

// Columns run from 0 to kColumns inclusive, so 180,001 are filled and the reserve asks for one
// more than kColumns. Row 3 is never written.
UsbSampleTable recording()
{
    UsbSampleTable t;
    t.reserve(kColumns + 1);
    for (int k = 0; k <= kColumns; ++k) {
        // The counter climbs from -128 to 127 and wraps: k = 255 gives 127, k = 256 gives -128
        // again.
        t.set(kUsbCounterRow, k, k % 256 - 128);
        t.set(1, k, 1000 + k % 500);
        t.set(2, k, 2000 + k % 300);
        // The largest product, 180,000 * 13 = 2,340,000, fits an int; the remainder keeps values
        // within 0 to 1023.
        for (int row = 4; row <= 13; ++row) t.set(row, k, (k * row) % 1024);
    }
    return t;
}

std::string tempFile()
{
    return (std::filesystem::temp_directory_path() / "zl-bench-usb.dat").string();
}

void BM_SampleTableConversion(benchmark::State& state)
{
    const UsbSampleTable t = recording();
    RecordedDataInput in;
    // The third letter is N, matching the row that recording() leaves out; the other twelve are Y.
    in.channelMask = "YYNYYYYYYYYYY";
    double convert = 0, write = 0;
    for (auto _ : state) {
        const auto a = Wall::now();
        const RecordedDataResult r = ConvertSampleTable(t, kColumns, in);
        const auto b = Wall::now();
        writeFileAtomic(tempFile(), r.fileBytes);
        const auto c = Wall::now();
        // Both times are overwritten on each pass, so the counters show the last pass only. The
        // benchmark's own time takes in the conversion alone, not the write.
        convert = std::chrono::duration<double>(b - a).count();
        write = std::chrono::duration<double>(c - b).count();
        state.SetIterationTime(convert);
    }
    std::filesystem::remove(tempFile());
    state.counters["convert_ms"] = convert * 1000;
    state.counters["write_ms"] = write * 1000;
    state.counters["ratio"] = write > 0 ? convert / write : 0;
}
BENCHMARK(BM_SampleTableConversion)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_UsbReceiverPerFrame(benchmark::State& state)
{
    std::string record(kUsbFullRecordBytes, '\0');
    // 37 is odd, so 256 bytes in a row take every value once: i = 38 gives 1406 % 256 = 126 (7E),
    // i = 121 gives 125 (7D).
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>((i * 37) % 256);   // 7E and 7D escaped too
    const std::string frame = BuildUsbReplyFrame(kUsbPacketData, record);
    UsbReceiver rx;
    UsbState usb;
    constexpr int kFrames = 10000;
    double perFrame = 0;
    for (auto _ : state) {
        const auto a = Wall::now();
        // The clock is read once around 10,000 frames and the time divided by that number, so the
        // reported iteration is one frame. The receiver and state carry over between frames.
        for (int f = 0; f < kFrames; ++f)
            for (char c : frame)
                if (rx.push(static_cast<uint8_t>(c)) == UsbRxEvent::Frame) ParseUSBRecord(usb, rx.payload(), {});
        perFrame = std::chrono::duration<double>(Wall::now() - a).count() / kFrames;
        state.SetIterationTime(perFrame);
    }
    state.counters["frame_us"] = perFrame * 1e6;
    // Above 1 the work fits between two frames: 20 microseconds per frame would give 500.
    state.counters["ratio"] = perFrame > 0 ? 0.010 / perFrame : 0;
}
BENCHMARK(BM_UsbReceiverPerFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (zl::bench::runBenchmarks(argc, argv) != 0) return 1;
    std::printf("conversion ratio = converting 30 minutes at 100 per second / writing the same bytes; "
                "receiver ratio = 10 ms between frames at 100 per second / the work on one frame\n");
    return 0;
}
