/*
 * Moves graph choices between ProgramState and named text files. SavingFormats is the entry for
 * saving, opening and peeking, and each of these gets its path from checkedFormatPath before
 * touching a file. Open and peek share readFormat and differ only in where the text goes: into the
 * program's state, or into the two picked values of GraphFormatChoices. SetGraphFormatHint turns
 * those picked values into the keep-box flags that ApplyGraphFormatText obeys, and the flags start
 * out false, so a peek and its hint must come before an open that is to change the axis scales.
 */
#include "graphs/GraphFormatFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/FileReplace.h"
#include "core/ProgramState.h"
#include "core/SystemError.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "graphs/GraphSettingsFiles.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

// Data-type flags kept in the file: 1 to 99 on lines 6 to 104.
constexpr int kFirstFlag = 1, kLastFlag = 99;

// The two values of FileCheckResult acted on here: 0 makes save ask before overwriting, 1 drops
// the path. With other values the work goes on without a question.
constexpr int kCheckExists = 0, kCheckRefused = 1;

// The file of the name in the name box after the name and path checks
// (WorkFilePath kept as it was). Empty when there is nothing to read or
// write; `exists` tells whether the file is there.
std::string checkedFormatPath(ProgramState& s, Dialogs& dialogs, const std::string& name, int& checkResult)
{
    const std::string path = GraphSettingsFilePath(s, dialogs, kGraphFormatsFolder, name);
    if (path.empty()) {
        dialogs.message(kGraphSettingsBadName);
        return {};
    }
    // CheckTargetPath is given no path argument: the path goes in through WorkFilePath and the
    // answer comes back in FileCheckResult, which keeps its new value.
    const std::string work = s.files.WorkFilePath;
    s.files.WorkFilePath = path;
    CheckTargetPath(s, dialogs, 0);
    s.files.WorkFilePath = work;
    checkResult = s.files.FileCheckResult;
    return checkResult == kCheckRefused ? std::string() : path;
}

// What is told of a format file in the state `look` found it in.
std::string faultKey(const std::string& path, const FileLook& look)
{
    // The state is part of the key, so a file told as missing and later found unreadable is told
    // again.
    return look.missing() ? "missing " + path : FileProblemText(path, look);
}

bool save(ProgramState& s, Dialogs& dialogs, GraphFormatChoices& c)
{
    const std::string& name = c.name;
    if (name.empty()) {
        dialogs.message("You must enter some type of name before a Graph Format can be saved.");
        return false;
    }
    int check = 0;
    const std::string path = checkedFormatPath(s, dialogs, name, check);
    if (path.empty())
        return false;
    if (check == kCheckExists) {
        const MsgAnswer a = AskToReplace(
            dialogs, path,
            "This name:\r\r      " + name +
                "\r\rAlready exists.  Do you want to use this name anyway and overwrite the current Graph Format "
                "Settings saved to this name?",
            MsgButtons::YesNo, MsgIcon::None, "Name Already Exists");
        if (a != MsgAnswer::Yes) {
            dialogs.message("Try entering a different name.");
            return false;
        }
    }
    // Looked at before the question, so that a refusal can be recorded in told under the fault
    // found; a later peek at the same file then does not repeat it.
    const FileLook there = FileToReplace(path, kSettingsFileLimit);
    if (!MayReplaceFile(dialogs, path, "the Graph Format Settings", kSettingsFileLimit)) {
        // The question named the file and what is wrong with it.
        if (there.unusable()) c.told.insert(faultKey(path, there));
        return false;
    }
    std::string error;
    if (!writeFileAtomic(path, GraphFormatFileText(s), &error)) {
        // Taken at once, since later calls may change errno.
        const int number = errno;
        dialogs.message(FailureText(path, number, {}, error));
        return false;
    }
    s.ui.GraphCancelled = 0;
    s.ui.HistoryCaller = 1;
    return true;
}

// Open and peek: the file's text, or nullopt after the messages.
bool readFormat(ProgramState& s, Dialogs& dialogs, GraphFormatChoices& c, std::string& text)
{
    const std::string& name = c.name;
    // A blank name is passed over silently here, while save answers an empty one with a message.
    if (Trim(name).empty())
        return false;
    int check = 0;
    const std::string path = checkedFormatPath(s, dialogs, name, check);
    if (path.empty())
        return false;
    // Only a format that is not there is missing; one that is there but
    // does not read is named.
    const FileLook look = readFile(path, text, kSettingsFileLimit);
    if (!look.whole()) {
        // insert tells whether the key is new, so only the first meeting with a fault gives a
        // message; the result is false either way.
        if (c.told.insert(faultKey(path, look)).second)
            dialogs.message(look.missing() ? std::string("File appears to be missing.")
                                           : FileProblemText(path, look, "The Graph Format Settings are not changed."));
        return false;
    }
    return true;
}

} // namespace

// The order of these writes is the file format: 5 + 99 + 1 + 4 = 109 lines. ApplyGraphFormatText
// reads by position, so a line added or dropped here shifts everything after it.
std::string GraphFormatFileText(const ProgramState& s)
{
    TextWriter w;
    const ConfigState& c = s.config;
    w.integer(s.startup.AutoScale);
    w.integer(c.GraphXType);
    w.integer(c.GraphRunChoice);
    w.integer(c.GraphChoice3);
    w.integer(0);
    for (int k = kFirstFlag; k <= kLastFlag; ++k) w.integer(c.GraphChannelFlags[static_cast<size_t>(k)]);
    w.integer(0);
    for (double v : {s.graph.AxisXMax, s.graph.AxisXMin, s.graph.AxisYMax, s.graph.AxisYMin}) w.line(CStr(v));
    return w.bytes();
}

void ApplyGraphFormatText(ProgramState& s, std::string_view text, const GraphFormatChoices& c)
{
    TextReader r = TextReader::fromBytes(std::string(text));
    ConfigState& cfg = s.config;
    int autoScale = 0;
    if (r.readInt(autoScale) && (s.startup.AutoScale == 0 || c.autoScalingOff))
        s.startup.AutoScale = autoScale;
    r.readInt(cfg.GraphXType);
    r.readInt(cfg.GraphRunChoice);
    r.readInt(cfg.GraphChoice3);
    int ignored = 0;
    r.readInt(ignored);
    for (int k = kFirstFlag; k <= kLastFlag; ++k) r.readInt(cfg.GraphChannelFlags[static_cast<size_t>(k)]);
    r.readInt(ignored);
    s.ui.GraphCancelled = 0;
    s.ui.HistoryCaller = 1;
    double xMax = s.graph.AxisXMax, xMin = s.graph.AxisXMin, yMax = s.graph.AxisYMax, yMin = s.graph.AxisYMin;
    r.readNumber(xMax);
    r.readNumber(xMin);
    r.readNumber(yMax);
    r.readNumber(yMin);
    // GraphXType has already been replaced above, so the X types can no longer be compared here;
    // keepXEnabled carries the answer from the earlier hint.
    if (c.keepXEnabled && !c.keepXChecked) {
        s.graph.AxisXMax = xMax;
        s.graph.AxisXMin = xMin;
    }
    if (c.keepYEnabled && !c.keepYChecked) {
        s.graph.AxisYMax = yMax;
        s.graph.AxisYMin = yMin;
    }
}

void PeekGraphFormatText(std::string_view text, int& line1, int& line2)
{
    TextReader r = TextReader::fromBytes(std::string(text));
    r.readInt(line1);
    r.readInt(line2);
}

bool SavingFormats(ProgramState& s, Dialogs& dialogs, int Action, GraphFormatChoices& c)
{
    if (Action == kSaveGraphFormat)
        return save(s, dialogs, c);
    if (Action != kOpenGraphFormat && Action != kPeekGraphFormat)
        return false;
    std::string text;
    if (!readFormat(s, dialogs, c, text))
        return false;
    if (Action == kPeekGraphFormat)
        PeekGraphFormatText(text, c.pickedAutoScale, c.pickedXType);
    else
        ApplyGraphFormatText(s, text, c);
    return true;
}

void SetGraphFormatHint(int currentAutoScale, int currentXType, GraphFormatChoices& c)
{
    // The current graph's auto-scaling is tested first and outweighs the picked format unless it
    // is being turned off. With current AutoScale 0 and picked 0, X types 3 and 3 enable both
    // boxes, while 3 and 5 enable only the Y box.
    if (currentAutoScale != 0 && !c.autoScalingOff) {
        c.hint = kHintCurrentAutoScaled;
        c.keepYEnabled = c.keepXEnabled = false;
    } else if (c.pickedAutoScale != 1) {
        c.keepYEnabled = true;
        c.keepXEnabled = c.pickedXType == currentXType;
        c.hint = c.keepXEnabled ? kHintPickScales : kHintXTypesDiffer;
    } else {
        c.hint = kHintPickedAutoScaled;
        c.keepYEnabled = c.keepXEnabled = false;
    }
}

void UpdateCurrentGraphFormatName(ProgramState& s, Dialogs& dialogs, GraphFormatChoices& c)
{
    // A failed peek leaves the picked values as they were, and the hint is worked out from those.
    SavingFormats(s, dialogs, kPeekGraphFormat, c);
    SetGraphFormatHint(s.startup.AutoScale, s.config.GraphXType, c);
}

bool DeleteGraphFormat(ProgramState& s, Dialogs& dialogs, const std::string& name)
{
    if (Trim(name).empty())
        return false;
    const std::string path = GraphSettingsFilePath(s, dialogs, kGraphFormatsFolder, name);
    if (path.empty()) {
        dialogs.message(kGraphSettingsBadName);
        return false;
    }
    if (dialogs.message("Do you want to permanently delete " + name + " ?", MsgButtons::YesNo, MsgIcon::None,
                        "Delete Format?") != MsgAnswer::Yes)
        return false;
    // The error_code form keeps remove from throwing; a file that is not there and one that cannot
    // be deleted both give false, with no message.
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

} // namespace zl
