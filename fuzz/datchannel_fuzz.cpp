// ReadDatChannel on arbitrary bytes taken as a whole data file: every
// channel the header lists, thinned and whole, the beacon decoding of a
// version-1 channel 3 and the lap-timer lists. No read may fill a row past
// the values it reports, and rows it did not fill hold -99.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calc/DatChannel.h"
#include "core/DatHeader.h"

namespace {

void Read(zl::DatByteSource& src, const zl::DataHeaders& h, int64_t start, int64_t count, int64_t step, int column)
{
    std::vector<int16_t> rows(2049, 555);
    std::vector<float> timer;
    int64_t c = count;
    const zl::DatChannelRead r = zl::ReadDatChannel(src, h, rows, start, c, step, column, timer);
    if (column > 29) {
        if (c < 0 || timer.size() != static_cast<size_t>(c) + 2) std::abort();
        return;
    }
    const int64_t filled = std::min<int64_t>(std::max<int64_t>(count + 1, 0), static_cast<int64_t>(rows.size()));
    if (r.valuesRead > filled) std::abort();
    for (int64_t k = r.valuesRead; k < filled; ++k)
        if (rows[static_cast<size_t>(k)] != -99) std::abort();
    for (size_t k = static_cast<size_t>(filled); k < rows.size(); ++k)
        if (rows[k] != 555) std::abort();
}

template <int N>
void Table(zl::DatByteSource& src, const zl::DataHeaders& h, const zl::DatChannelColumns<N>& t, int column)
{
    for (int k = 1; k <= N; ++k) {
        if (t.Strt[k] == 0) continue;
        // The header's 32-bit numbers are widened before any arithmetic.
        const int64_t start = t.Strt[k], points = t.Pts[k];
        Read(src, h, start, points, 1, column);
        Read(src, h, start + 2, points / 3, 3, column);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto h1 = zl::readDatHeader1(bytes);
    if (!h1) return 0;
    zl::DataHeaders h;
    h.DatHeader1 = *h1;
    if (zl::datProductIsV2(h1->Product)) {
        const auto h2 = zl::readDatHeader2(bytes);
        if (!h2) return 0;
        h.DatIsV2 = 1;
        h.DatHeader2 = *h2;
    }
    zl::DatMemorySource src(bytes);
    if (h.DatIsV2) {
        Table(src, h, h.DatHeader2.Rpm, 1);
        Table(src, h, h.DatHeader2.Analog, 6);
        Table(src, h, h.DatHeader2.Switch, 7);
        for (int m = 1; m <= 11; ++m) Read(src, h, 0, 0, 1, 29 + m);
    } else {
        const int64_t e = h1->EngPts, a = h1->AxlePts, w = h1->WheelPts;
        for (int64_t start : {int64_t{0}, int64_t{1}, e, e + 1, e + a, e + a + 1, e + a + w + 1, int64_t{-5}}) {
            Read(src, h, start, e, 1, 1);
            Read(src, h, start, e / 4, 4, 3);
            Read(src, h, start, e / 7, 7, 2);
        }
        Read(src, h, 0, 0, 1, 30);
    }
    return 0;
}
