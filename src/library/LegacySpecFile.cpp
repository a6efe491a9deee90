/*
 * Recognises test files of other editions and converts the old 37-line format into the current
 * spec store and channel setup. ReadLegacyTestFile buffers the lines, copies them to
 * OtherSpecStrings, works out the variant and builds the notes; unless it is a preview, it then
 * calls ConvertLegacyTest, which reads those same strings. The conversion first runs
 * CheckFileEdition and goes no further when FileOpFailed is 1. FileFormatCheck has to be set
 * before the conversion, because it decides which line the later items come from.
 */
#include "library/LegacySpecFile.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"

#include <array>

namespace zl {

namespace {

const char* const kConversionTail =
    "\r\rThe Test/Race type will be converted to:\r\r    Custom\r\r"
    "The raw data will not be changed, but how the data is broken up into runs MAY be changed, which can "
    "completely change the way the data looks.\r\r"
    "Do you want to continue converting this file to this new data format?";

std::string notesFromLines(const ProgramState& s)
{
    std::string notes;
    for (int line = 2; line <= 8; ++line) {
        const std::string& text = s.specs.OtherSpecStrings[line];
        if (!Trim(text).empty())
            notes += text + "\r\n";
    }
    return notes;
}

} // namespace

void CheckFileEdition(ProgramState& s, Dialogs& dialogs, int Source, int& Converted, const std::string& FirstLine,
                      int Quiet)
{
    Converted = 0;
    std::string word;
    if (Source == 0) {
        if (FirstLine == "ZLG-KVO*2.00" || FirstLine == "ZLG-KVO*2.01")
            return;
        // The prefix leaves out the last version digit, so ZLG-KVO*2.03DR gives Drag Racing.
        const bool otherEdition = Left(FirstLine, 11) == "ZLG-KVO*2.0";
        if (otherEdition && Right(FirstLine, 2) == "DR")
            word = "Drag Racing";
        else if (otherEdition && Right(FirstLine, 2) == "CT")
            word = "Circle Track/Road Race";
        else
            word = "should not happen";
    } else {
        const std::string type = Left(s.specs.OtherSpecStrings[25], 3);
        if (type != "Dra" && type != "Cir" && type != "Roa")
            return;
        word = s.specs.OtherSpecStrings[25];
    }
    // Set before the question, so it stays 1 after a No as well; a caller can tell a refusal only
    // by FileOpFailed, which is not cleared here.
    Converted = 1;
    if (Quiet == 1)
        return;

    const std::string head =
        Source == 0 ? "This file was saved by a " + word
                          + " version of Zephlog Analyzer.  It can NOT reliably be analyzed by this Dyno version of "
                            "Zephlog Analyzer."
                    : "This version of Zephlog Analyzer can NOT reliably analyze this type of file:\r\r    " + word;
    const MsgAnswer answer = dialogs.message(head + kConversionTail, MsgButtons::YesNo, MsgIcon::Question,
                                             "Program Can NOT Analyze as " + word);
    if (answer != MsgAnswer::Yes)
        s.files.FileOpFailed = 1;
}

void ReadLegacyTestFile(ProgramState& s, Dialogs& dialogs, TextReader& in, const std::string& FirstLine, int Mode,
                        int& Converted)
{
    Converted = 0;
    s.files.FileFormatCheck = -2;
    if (Left(FirstLine, 14) != kLegacyTestHeader)
        return;

    // Lines 2 to 37 are read aside first, so a short file changes nothing.
    std::array<std::string, 38> lines{};
    for (int line = 2; line <= 37; ++line)
        if (!in.readLine(lines[line]))
            return;
    for (int line = 2; line <= 37; ++line)
        s.specs.OtherSpecStrings[line] = lines[line];

    s.files.FileFormatCheck = lines[30] == "Y" || lines[30] == "N" ? 1 : 2;
    const std::string notes = notesFromLines(s);
    if (Mode == 2) {
        // A preview shows the file's notes; the current test keeps its own.
        s.specs.otherNotes.TestNotes = notes;
        return;
    }
    s.specs.notes.TestNotes = notes;
    ConvertLegacyTest(s, dialogs, Converted);
}

void ConvertLegacyTest(ProgramState& s, Dialogs& dialogs, int& Converted)
{
    CheckFileEdition(s, dialogs, 1, Converted, std::string(), 0);
    // A refusal leaves before the first write to the spec store or the channels, so the setup of
    // the open test survives.
    if (s.files.FileOpFailed == 1)
        return;

    const auto& line = s.specs.OtherSpecStrings;
    auto& spec = s.specs.SpecStrings;
    const auto& layout = s.layout;
    // Slots 0 to 285 are reset first, so items the old format lacks do not carry over from the
    // test opened before.
    for (int slot = 0; slot <= 285; ++slot)
        spec[slot] = layout.SpecInputKind[slot] == SpecChoice ? "-1" : "";

    auto vehicle = [&](int item) -> std::string& { return spec[layout.slot(4, item)]; };
    auto conditions = [&](int item) -> std::string& { return spec[layout.slot(3, item)]; };
    const int variant = s.files.FileFormatCheck == 1 ? 1 : 2;

    vehicle(0) = line[9];
    vehicle(7) = line[10];
    vehicle(6) = line[11];
    vehicle(1) = line[12];
    vehicle(2) = line[13];
    vehicle(3) = line[14];
    vehicle(9) = line[15] == "C" ? "0" : "1";
    vehicle(4) = line[17] == "R" ? "0" : line[17] == "F" ? "1" : "2";
    int gears = 0;
    bool counting = true;
    // All six values are copied, but the count stops at the first one that is not above zero: 2.9,
    // 1.8, 1.0, 0, 0.7, 0 gives 3.
    for (int g = 0; g < 6; ++g) {
        vehicle(11 + g) = line[18 + g];
        if (counting && Val(line[18 + g]) > 0)
            ++gears;
        else
            counting = false;
    }
    vehicle(8) = std::to_string(gears);
    vehicle(5) = "0";
    vehicle(10) = "0";

    const std::string type = Left(line[25], 3);
    conditions(7) = type == "Dra" ? "0" : type == "Cir" ? "1" : type == "Roa" ? "2" : type == "Mea" ? "3" : "4";
    // Converted wins over the type text: a "Dra" file would map to 0 but is stored as 4, the value
    // that unknown types get too.
    if (Converted == 1)
        conditions(7) = "4";
    conditions(0) = line[30 + variant] == "N" ? "3" : "1";
    for (int i = 1; i <= 4; ++i)
        conditions(i) = line[30 + variant + i];
    spec[layout.slot(kSpecLogger, kLoggerTypeItem)] = variant == 1 ? "0" : "1";

    // The old format knows only these channels: the others start empty
    // rather than keep the setup of the test that was open before.
    auto& ch = s.channels;
    for (int c = 1; c <= kMaxChannels; ++c) {
        ch.ChannelKind[c] = 0;
        ch.ChannelInUse[c] = 0;
        ch.ChannelName[c].clear();
        ch.ChannelType[c].clear();
        ch.ChannelFilter[c] = 0;
        ch.ChannelMaxExpected[c].clear();
        ch.ChannelSpare[c] = 0;
    }
    ch.ChannelKind[1] = 0;
    ch.ChannelInUse[1] = 1;
    ch.ChannelName[1] = "EngRPM";
    ch.ChannelType[1] = line[26] + " Cylinder,  " + line[27] + " Stroke";
    for (int c = 2; c <= variant + 2; ++c) {
        const std::string& text = line[26 + c];
        ch.ChannelKind[c] = 1;
        ch.ChannelName[c] = "Chnl #" + std::to_string(c);
        ch.ChannelType[c] = text;
        ch.ChannelInUse[c] = Left(text, 3) == "Not" ? 0 : 1;
    }
}

void READCFG(Dialogs& dialogs)
{
    dialogs.message("READCFG has been replaced by std open & save routine.", MsgButtons::OK, MsgIcon::None, "");
}

} // namespace zl
