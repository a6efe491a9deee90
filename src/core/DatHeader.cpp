/*
 * Turns the two header records of a data file into bytes and back, one field after another through
 * LeWriter and LeReader. The writer and the reader of a version list the same fields in the same
 * order and widths, and that order alone sets each offset, so a change to one belongs in the other
 * and in the size constant too. The readers check the length first and then work on exactly one
 * record, so samples behind it are not looked at.
 */
#include "core/DatHeader.h"

#include "core/BinaryIO.h"

namespace zl {

namespace {

// Starts at 1 because element 0 is not stored: an array of 11 gives 10 values of 4 bytes, 40 in
// the file. The element type picks Single or Long, so PPR shares this code with the integer
// columns.
template <class T, size_t M>
void writeColumn(LeWriter& w, const std::array<T, M>& column)
{
    for (size_t k = 1; k < M; ++k) {
        if constexpr (std::is_same_v<T, float>) w.f32(column[k]);
        else w.i32(column[k]);
    }
}

template <class T, size_t M>
void readColumn(LeReader& r, std::array<T, M>& column)
{
    for (size_t k = 1; k < M; ++k) {
        if constexpr (std::is_same_v<T, float>) column[k] = r.f32();
        else column[k] = r.i32();
    }
}

// Writes 2 + 20 * N bytes: 202 for ten channels, 1002 for fifty. The columns go out in full
// whatever the count says, because what follows them sits at fixed offsets.
template <int N>
void writeTable(LeWriter& w, int16_t count, const DatChannelColumns<N>& t)
{
    w.i16(count);
    writeColumn(w, t.Strt);
    writeColumn(w, t.Freq);
    writeColumn(w, t.Clock);
    writeColumn(w, t.Pts);
    writeColumn(w, t.PPR);
}

template <int N>
void readTable(LeReader& r, int16_t& count, DatChannelColumns<N>& t)
{
    count = r.i16();
    readColumn(r, t.Strt);
    readColumn(r, t.Freq);
    readColumn(r, t.Clock);
    readColumn(r, t.Pts);
    readColumn(r, t.PPR);
}

std::string shortMessage(size_t have, size_t need, int version)
{
    return "the file holds " + std::to_string(have) + " bytes, shorter than its " + std::to_string(need) +
           "-byte version-" + std::to_string(version) + " header";
}

} // namespace

// Mark and notice take 22 characters, so the field widths 28 and 31 hold them whole; a smaller
// width cuts the end.
std::string defaultDatCopyright(size_t width)
{
    std::string s(1, kDatCopyrightMark);
    s += "(c) Vantorell Zephlog";
    if (s.size() > width) s.resize(width);
    return s;
}

std::string writeDatHeader1(const DatHeader1& h)
{
    LeWriter w;
    w.fixedString(h.Product, 15);
    w.fixedString(h.Copyright, 28);
    w.i16(h.Laps);
    w.i16(h.Channels);
    w.i16(h.FreqHz1);
    w.i16(h.FreqHz2);
    w.i16(h.FreqHz3);
    w.i32(h.Clock1);
    w.i32(h.Clock2);
    w.i32(h.Clock3);
    w.i32(h.DataStartByteCh1);
    w.i32(h.EngPts);
    w.i32(h.AxlePts);
    w.i32(h.WheelPts);
    w.f32(h.EnginePPR);
    w.i16(h.PPR[1]);
    w.i16(h.PPR[2]);
    w.i16(h.PPR[3]);
    w.fixedString(h.Spare, 11);
    return w.data();
}

// The parts add up to the record: 46 bytes of text, tables of 202, 1002 and 202, 82 for the timers
// and 100 spare make 1634.
std::string writeDatHeader2(const DatHeader2& h)
{
    LeWriter w;
    w.fixedString(h.Product, 15);
    w.fixedString(h.Copyright, 31);
    writeTable(w, h.NumRPMChannels, h.Rpm);
    writeTable(w, h.NumAnalogChannels, h.Analog);
    writeTable(w, h.NumSwitchChannels, h.Switch);
    w.i16(h.NumTimerChannels);
    writeColumn(w, h.Timer.Strt);
    writeColumn(w, h.Timer.Pts);
    w.fixedString(h.Spare, 100);
    return w.data();
}

std::optional<DatHeader1> readDatHeader1(std::string_view bytes, std::string* error)
{
    if (bytes.size() < kDatHeader1Size) {
        if (error) *error = shortMessage(bytes.size(), kDatHeader1Size, 1);
        return std::nullopt;
    }
    LeReader r(bytes.substr(0, kDatHeader1Size));
    DatHeader1 h;
    h.Product = r.fixedString(15);
    h.Copyright = r.fixedString(28);
    h.Laps = r.i16();
    h.Channels = r.i16();
    h.FreqHz1 = r.i16();
    h.FreqHz2 = r.i16();
    h.FreqHz3 = r.i16();
    h.Clock1 = r.i32();
    h.Clock2 = r.i32();
    h.Clock3 = r.i32();
    h.DataStartByteCh1 = r.i32();
    h.EngPts = r.i32();
    h.AxlePts = r.i32();
    h.WheelPts = r.i32();
    h.EnginePPR = r.f32();
    h.PPR[1] = r.i16();
    h.PPR[2] = r.i16();
    h.PPR[3] = r.i16();
    h.Spare = r.fixedString(11);
    return h;
}

std::optional<DatHeader2> readDatHeader2(std::string_view bytes, std::string* error)
{
    if (bytes.size() < kDatHeader2Size) {
        if (error) *error = shortMessage(bytes.size(), kDatHeader2Size, 2);
        return std::nullopt;
    }
    LeReader r(bytes.substr(0, kDatHeader2Size));
    DatHeader2 h;
    h.Product = r.fixedString(15);
    h.Copyright = r.fixedString(31);
    readTable(r, h.NumRPMChannels, h.Rpm);
    readTable(r, h.NumAnalogChannels, h.Analog);
    readTable(r, h.NumSwitchChannels, h.Switch);
    h.NumTimerChannels = r.i16();
    readColumn(r, h.Timer.Strt);
    readColumn(r, h.Timer.Pts);
    h.Spare = r.fixedString(100);
    return h;
}

// The dot belongs to each mark: "v2." is not found in "v21.", so the two-digit versions need
// entries of their own.
bool datProductIsV2(std::string_view product)
{
    for (std::string_view mark : {"v21.", "v22.", "v23.", "v24.", "v25.", "v2."})
        if (product.find(mark) != std::string_view::npos) return true;
    return false;
}

} // namespace zl
