// The lap-file readers on arbitrary bytes: the run count and run lines
// (both mark layouts) and the run list. A file written from what was read
// must read back to the same text; one that fits a recording keeps its
// marks inside it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/LapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int pairs : {1, 3}) {
        zl::RunsAndLaps t;
        const int count = zl::ParseLapFile(text, pairs, t);
        if (count < 0 || t.LapStartTime.size() != static_cast<size_t>(count) + 1) std::abort();
        if (count > 300) continue;   // long files: the same lines again, slowly
        const std::string once = zl::FormatLapFile(count, t, t.LapSegmentsA, t.LapSegmentsB, pairs, 0);
        zl::RunsAndLaps back;
        const int again = zl::ParseLapFile(once, pairs, back);
        const std::string twice = zl::FormatLapFile(again, back, back.LapSegmentsA, back.LapSegmentsB, pairs, 0);
        zl::RunsAndLaps third;
        zl::ParseLapFile(twice, pairs, third);
        if (zl::FormatLapFile(again, third, third.LapSegmentsA, third.LapSegmentsB, pairs, 0) != twice) std::abort();
    }
    // The parse check never fails on any bytes, and a file that fits the
    // recording has every mark in its channel (or 0).
    for (int pairs : {1, 3}) {
        zl::LapFileParses(text, pairs);
        zl::DataHeaders dat;
        dat.DatIsV2 = pairs == 1 ? 1 : 0;
        dat.DatHeader1.Channels = 3;
        const int32_t n = static_cast<int32_t>(size % 5000);
        dat.DatHeader2.Rpm.Pts[1] = n;
        dat.DatHeader1.EngPts = dat.DatHeader1.AxlePts = dat.DatHeader1.WheelPts = n;
        if (!zl::LapFileFitsRecording(text, dat)) continue;
        zl::RunsAndLaps t;
        const int count = zl::ParseLapFile(text, pairs, t);
        const int64_t most = pairs == 1 ? n : 3 * static_cast<int64_t>(n);
        for (const auto* marks : {&t.LapSegmentsA, &t.LapSegmentsB})
            for (int i = 1; i <= count; ++i)
                for (int c = 0; c < pairs; ++c)
                    if ((*marks)[static_cast<size_t>(i)][static_cast<size_t>(c)] < 0 ||
                        (*marks)[static_cast<size_t>(i)][static_cast<size_t>(c)] > most)
                        std::abort();
    }
    std::vector<float> times;
    std::string countText;
    int listCount = 0;
    zl::ParseLapList(text, true, times, countText, listCount);
    if (listCount > 0 && times.size() < static_cast<size_t>(listCount) + 1) std::abort();
    return 0;
}
