/*
 * Turns a choice item's stored list index into the words for it, by reading one text file per
 * item. ReadShippedComboList fills the caller's list from disk, LoadComboList calls it and then
 * overwrites a few entries that depend on the specs or preferences, and ComboListEntry picks one
 * text from that result. Nothing is kept between calls, so a lookup opens the file again.
 * ReadExampleTransmission stands apart: it walks a file of fixed-length records.
 */
#include "specs/ChoiceLists.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kLastEntry = 40;

std::string ComboFileName(const ProgramState& s, int menu, int item)
{
    // Menu 3, item 12 is the one list with a metric twin: it reads "\COMBO-M\CMB3-12" when the
    // metric preference is 1, otherwise "\COMBO\CMB3-12".
    const bool metric = menu == 3 && item == 12 && s.prefs.Pref[kPrefMetric] == 1;
    return std::string(metric ? "\\COMBO-M\\CMB" : "\\COMBO\\CMB") + std::to_string(menu) + "-" +
           std::to_string(item);
}

double StoredNumber(const ProgramState& s, int section, int item)
{
    return Val(s.specs.SpecStrings[s.layout.slot(section, item)]);
}

} // namespace

bool ReadShippedComboList(ProgramState& s, Dialogs& dialogs, ComboList& list, int menu, int item, int& count)
{
    const std::string path = s.path(ComboFileName(s, menu, item));
    FileLook look;
    auto reader = TextReader::open(path, look);
    // An empty file has no line to read: it is as unreadable as a missing
    // one. One that is there but does not read is named.
    if (!reader || reader->eof()) {
        const std::string said = "Combo Data for Menu #" + Str(static_cast<long long>(menu)) + ", Spec #" +
                                 Str(static_cast<long long>(item)) +
                                 " is not readable.  You may need to reinstall this program.";
        dialogs.message(look.unusable() ? FileProblemText(path, look, said) : said);
        return false;
    }
    int last = kLastEntry;
    for (int i = 0; i <= kLastEntry; ++i) {
        std::string line;
        reader->readLine(line);
        list[static_cast<size_t>(i)] = line;
        // The line is stored before the end test, so the closing line stays in the list just past
        // `count`. Lines "A", "B", "-9999" give a count of 1 with "-9999" left in list[2]; readers
        // must stop at `count`.
        if (reader->eof() || line == "-9999") {
            last = i - 1;
            break;
        }
    }
    count = last;
    return true;
}

bool LoadComboList(ProgramState& s, Dialogs& dialogs, ComboList& list, int menu, int item, int& count)
{
    if (!ReadShippedComboList(s, dialogs, list, menu, item, count)) return false;
    if (menu == 3 && item == 7) {
        for (int i = 0; i <= 2; ++i) list[static_cast<size_t>(i)] = "Type Not Used";
        // Entry 3 is renamed for two torque methods only; `count` is not touched by any of these
        // replacements.
        const double torque = StoredNumber(s, kSpecDyno, kTorqueMethodItem);
        if (torque == kTorqueArm || torque == kTorqueMeasured) list[3] = "Meas Tq/HP from Dyno";
    }
    if (menu == 1 && item == 1 && s.prefs.Pref[kPrefUsbWeatherStation] == 1) list[2] = "Vantorell Mini USB";
    return true;
}

std::string ComboListEntry(ProgramState& s, Dialogs& dialogs, int menu, int item, int index)
{
    ComboList list{};
    int count = -1;
    if (!LoadComboList(s, dialogs, list, menu, item, count)) return {};
    // An empty list has a count of -1, so this test then rejects every index.
    if (index < 0 || index > count) return {};
    return list[static_cast<size_t>(index)];
}

void ReadExampleTransmission(const ProgramState& s, std::string& name, int index)
{
    if (index < 7) return;
    auto reader = TextReader::open(s.path("\\exmp\\TRANS"));
    if (!reader) return;
    std::string line;
    for (int i = 0; i < 34; ++i) reader->readLine(line);
    for (int record = 1; record <= index - 6; ++record) {
        std::string text;
        if (reader->readLine(text)) name = text;
        for (int i = 0; i < 7; ++i) reader->readLine(line);   // efficiency and six gears
    }
}

} // namespace zl
