// The binary data file of a test (".dat"): reading its header into the
// program state, the logger identity, rescaling recorded RPM values when
// the channel calibration changes, and writing and reading whole files.
//
// The layout of the two header versions and the rule for sample counts are
// in core/DatHeader.h. Every writer of a data file (the downloads, trim and
// split, test fixtures) builds it with buildDatFileV1 / buildDatFileV2 below,
// so the layout lives in one place.
#pragma once

#include "core/InputFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DatHeader.h"
#include "library/ChannelTexts.h"

namespace zl {

struct ProgramState;
class Dialogs;

// ---- the header of the current test ----------------------------------------

// Reads the header of the data file at `path` into the program state
// (DatHeader1, for a version-2 file also DatHeader2) and sets DatIsV2,
// LoggerFamily and LoggerSubModel from the product text. A file that cannot
// be opened sets EngPts to 0 and nothing else, without a message. A file
// whose product lacks "Zephy-log", that is shorter than its header, or whose
// header cannot describe a recording (a sample rate of 0, a clock out of
// range, a negative count or position, more channels than the tables hold)
// gets the damaged-file message and EngPts 0, and sets DatDamaged; a folder
// in its place is "not a file". Both messages come once for a file
// (ReportDataFileFault).
void ReadDatHeader(ProgramState& s, Dialogs& dialogs, const std::string& path);

// The damaged-file message: "The file:", the path and "Has been damaged and
// is not usable (" + why + ")." (also a spec file's that does not read whole).
std::string DamagedFileText(const std::string& path, const std::string& why);

// Shows `text` (OK, empty title) unless it was shown since the current test
// was last opened: one fault of a file, one message, however often the
// screen is redrawn.
void ReportDataFileFault(ProgramState& s, Dialogs& dialogs, const std::string& text);
// The same fault said now by a command it stops, whether or not it was said
// before, with what the command did not do (`consequence`); the readers
// after the command do not say it again.
void SayDataFileFault(ProgramState& s, Dialogs& dialogs, const std::string& text, const std::string& consequence);

// The refusals of the current test's files so far: taken when a command
// starts, so that at its end it can tell what came of its own requests.
struct DataFileRefusals {
    unsigned refused = 0;
    unsigned said = 0;
};
DataFileRefusals RefusalsSoFar(const ProgramState& s);
// Whether a file was refused since `before`. A refusal that was not said
// since (its message came before the command, when the test was opened or
// the screen drawn) is said again now with `consequence`: a command that
// the user asked for and that shows nothing never ends without a word.
bool SayRefusalsSince(ProgramState& s, Dialogs& dialogs, const DataFileRefusals& before,
                      const std::string& consequence);

// ---- the lap file of a test -----------------------------------------------

// The largest lap file: 32,767 run lines (the count is an Integer) of two
// times and three mark pairs, each number in its print form, with room to
// spare.
constexpr int64_t kLapFileLimit = int64_t{8} << 20;

// The message for the data file `path` that is not there.
std::string DataFileMissingText(const std::string& path);

// True when the data file `path` is neither held open nor anything on disk.
bool DataFileMissing(ProgramState& s, const std::string& path);

// The message for a test's lap file that could not be read: "Lap File not
// found for:" and the path when it is missing; otherwise FileProblemText
// (the file is there, and is left as it is).
std::string LapFileUnreadText(const std::string& path, const FileLook& look);

// The same for bytes already in memory; `path` is only used in the message.
// Returns false when the header is damaged (the message was shown).
bool ReadDatHeaderFromBytes(ProgramState& s, Dialogs& dialogs, std::string_view bytes, const std::string& path);

// Why the data file at `path`, whose header ReadDatHeader has just read,
// does not hold every value its header lists (a file cut short, or a header
// misread); empty when it holds them all or was not read.
std::string DatValuesMissing(ProgramState& s, const std::string& path);

// Sets the logger identity for a logger type (logger spec item 0) and
// returns how many logger channels the channel lists show first. Only a
// new test, made for that logger, takes its identity so; everything that
// works on a recording keeps the identity of the logger that made it (its
// data file's header) and asks LoggerChannelCount.
int LoggerFormatChannels(ProgramState& s, int loggerType);
// How many logger channels the channel lists of a logger type show first;
// the logger identity stays as it is.
int LoggerChannelCount(int loggerType);

// ---- rescaling RPM values ---------------------------------------------------

// Replaces a file's bytes; the default is an atomic replace.
using DatFileWriter = std::function<bool(const std::string& path, std::string_view bytes, std::string* error)>;

// Brings the RPM values recorded in the current test's data file into line
// with the calibration now in the channel setup and records the new
// calibration in the header. The work is done on a copy in memory; the file
// is replaced (atomically) only when every step succeeded, so a failure
// leaves it byte for byte as it was. Lists the updated channels in a
// message; says nothing when nothing needed changing.
void CheckANDModifyDAT(ProgramState& s, Dialogs& dialogs);

// The same with the calibration given (pulses per revolution of channel 1,
// divisors of channels 2 to 5) and the file writer chosen; the form above
// takes the calibration from the channel setup (GetRpmChannelSettings).
void CheckANDModifyDAT(ProgramState& s, Dialogs& dialogs, const RpmChannelSettings& now,
                       const DatFileWriter& write);

// ---- whole files ------------------------------------------------------------

// A version-1 file: the header and channel 1 (engine RPM) onwards, every
// channel the same number of values.
struct DatFileV1 {
    DatHeader1 header;
    std::vector<std::vector<int16_t>> channels;
};

// A version-2 file: the header and each table's channels by their number in
// the table (index 0 unused). Timer channels hold Singles.
struct DatFileV2 {
    DatHeader2 header;
    std::array<std::vector<int16_t>, 11> Rpm;
    std::array<std::vector<int16_t>, 51> Analog;
    std::array<std::vector<int16_t>, 11> Switch;
    std::array<std::vector<float>, 11> Timer;
};

// The bytes of a whole file. The writer fills in the layout fields from the
// samples: version 1 DataStartByteCh1, Channels and EngPts = AxlePts =
// WheelPts (the number of values per channel); version 2 every channel's
// Strt and Pts (channels follow each other in table order: RPM, analog,
// switch, timer; a channel without values gets Strt 0 and Pts 0). An empty
// Product or Copyright gets the program's own text. Everything else is
// written as the caller set it. Refuses (nullopt with `error`) version-1
// channels of different lengths or more than 5 of them, and files that
// would outgrow the 32-bit positions.
std::optional<std::string> buildDatFileV1(DatFileV1 file, std::string* error = nullptr);
std::optional<std::string> buildDatFileV2(DatFileV2 file, std::string* error = nullptr);

// Builds and writes through a temporary file; false with `error`.
bool writeDatFile(const std::string& path, const DatFileV1& file, std::string* error = nullptr);
bool writeDatFile(const std::string& path, const DatFileV2& file, std::string* error = nullptr);

// Reads a whole file back (the inverse of the writers): the version from the
// product text, then every channel the header lists. A file shorter than its
// header or than a channel it lists is refused with a clear `error`.
struct DatFile {
    bool v2 = false;
    DatFileV1 v1file;
    DatFileV2 v2file;
};
std::optional<DatFile> parseDatFile(std::string_view bytes, std::string* error = nullptr);
std::optional<DatFile> loadDatFile(const std::string& path, std::string* error = nullptr);

} // namespace zl
