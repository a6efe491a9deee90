// Arbitrary bytes as a test's data file: the header records, the header
// reader that fills the program state, and the whole-file reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/DatHeader.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "library/DataFile.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Whatever a header record reads, it writes back to the same bytes.
    if (auto h1 = zl::readDatHeader1(bytes)) {
        if (zl::writeDatHeader1(*h1) != bytes.substr(0, zl::kDatHeader1Size)) __builtin_trap();
    }
    if (auto h2 = zl::readDatHeader2(bytes)) {
        if (zl::writeDatHeader2(*h2) != bytes.substr(0, zl::kDatHeader2Size)) __builtin_trap();
    }

    zl::ProgramState s;
    fuzz::FuzzDialogs dialogs;
    zl::ReadDatHeaderFromBytes(s, dialogs, bytes, "fuzz.dat");
    (void)s.dat.DatHeader2.Rpm.samplesPerSecond(1);

    // A file the reader accepts is written back byte for byte by the writer
    // when its channels lie in the writer's order without gaps.
    if (auto f = zl::parseDatFile(bytes)) {
        std::string error;
        auto again = f->v2 ? zl::buildDatFileV2(f->v2file, &error) : zl::buildDatFileV1(f->v1file, &error);
        if (again) (void)zl::parseDatFile(*again);
    }
    return 0;
}
