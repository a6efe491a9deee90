// Arbitrary time-slip input: the track length, E.T. and 60-ft texts the user
// types, the matching method, the report's times and the answers to the
// questions, on a test with a lap file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "calc/TimeSlip.h"
#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"

#include "FuzzSupport.h"

namespace {

// Splits the input at '|': track length, E.T., 60-ft time, settings,
// report times (4-byte floats), answers.
std::vector<std::string_view> Fields(std::string_view in)
{
    // At most five bars are split off, so a sixth field keeps any further bars as part of the
    // answers. The final resize fills absent fields with empty views, so f[0] to f[5] can be read
    // for any input: "660|7.5" gives "660", "7.5" and four empty fields.
    std::vector<std::string_view> out;
    size_t from = 0;
    while (out.size() < 5) {
        const size_t bar = in.find('|', from);
        if (bar == std::string_view::npos) break;
        out.push_back(in.substr(from, bar - from));
        from = bar + 1;
    }
    out.push_back(in.substr(std::min(from, in.size())));
    out.resize(6);
    return out;
}

} // namespace

// Each input gets its own test folder with a small data file and lap file, which is removed at the
// end so that no run sees another's files. The result of the match is not checked; the run only
// has to finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input may come with a null pointer, so the view is built on an empty literal
    // instead.
    const char* bytes = size > 0 ? reinterpret_cast<const char*>(data) : "";
    const std::vector<std::string_view> f = Fields(std::string_view(bytes, size));
    const std::string home = fuzz::FuzzFolder("zl-timeslip-fuzz");
    const std::string folder = home + "/zlgdata/Fuzz";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    zl::DatFileV2 dat;
    dat.header.Product = "Zephy-log v23.1 ";
    dat.header.NumRPMChannels = 1;
    dat.header.Rpm.Freq[1] = 10000;
    dat.header.Rpm.Clock[1] = 1000000;
    dat.Rpm[1] = std::vector<int16_t>(100, 1000);
    zl::writeDatFile(folder + "/run1.DAT", dat);
    zl::writeFileAtomic(folder + "/run1.LAP", " 1 \r\n 0 , 10 , 200 , 1200  \r\n");

    zl::ProgramState s;
    s.layout = zl::dynoEditionSpecLayout();
    s.programFolder = home;
    s.test.CurrentTestPath = folder + "/run1.cfg";
    // Needs CurrentTestPath, so it has to follow the assignment above.
    zl::SplitCurrentTestPath(s);
    auto& sp = s.specs.SpecStrings;
    // The layout must already be set in the state, as it decides which slot each typed text goes
    // to.
    sp[s.layout.slot(3, 8)] = std::string(f[0]);
    sp[s.layout.slot(3, 10)] = std::string(f[1]);
    sp[s.layout.slot(3, 11)] = std::string(f[2]);
    const std::string_view settings = f[3];
    // The remainder keeps the method within 0 to 2, and an empty field gives 1. The character '5'
    // (53) gives 2.
    s.prefs.Pref[zl::kPrefMatchTimeSlip] = settings.empty() ? 1 : static_cast<int16_t>(static_cast<uint8_t>(settings[0]) % 3);
    s.prefs.Pref[zl::kPrefDriveshaftMph] = settings.size() > 1 ? static_cast<int16_t>(settings[1] & 1) : 0;
    const std::string_view raw = f[4];

    fuzz::FuzzDialogs dialogs(f[5]);
    zl::TimeSlipWindows w;
    w.report = [raw](zl::ProgramState&, zl::Dialogs&, zl::TimeSlipTimes& t) {
        // Eight bytes make one row, a total and a step. A shorter rest is dropped, so 20 bytes
        // give two rows, and the table stops at 16. The bytes are copied because the view may not
        // be aligned for floats; NaN and infinity get through as well.
        for (size_t i = 0; i + 8 <= raw.size() && t.total.size() < 16; i += 8) {
            float a, b;
            std::memcpy(&a, raw.data() + i, 4);
            std::memcpy(&b, raw.data() + i + 4, 4);
            t.total.push_back(a);
            t.step.push_back(b);
        }
        return !t.total.empty();
    };
    zl::MatchTimeSlip(s, dialogs, 1, w);
    std::filesystem::remove_all(home, ec);
    return 0;
}
