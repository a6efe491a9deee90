// The channel panels' reading and writing of channel descriptions on
// arbitrary texts: every panel opens a description and keeps it again
// without a fault, a kept name holds at most 16 characters, and the table
// and set-of-four rules run on whatever came out. The input is a
// description, a line feed and a channel name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "calcmenu/CalTable.h"
#include "calcmenu/ChannelDescriptions.h"
#include "calcmenu/ChannelPanelRules.h"
#include "calcmenu/SensorLists.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"

// Runs one description through the engine RPM and dyno panels, then the frequency panel, then the
// analog panel. In the two channel loops the loaded fields are copied into the panel's inputs and
// composed again, so apart from the name and the fixed settings the composer gets what the loader
// made of the text. Results cast to void are run only to see that the calls return; a broken rule
// aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zl;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t lf = bytes.find('\n');
    const std::string desc = bytes.substr(0, lf);
    // Without a line feed lf is npos, so the whole input is the description; npos + 1 would wrap
    // to 0 and make it the name as well.
    const std::string name = lf == std::string::npos ? std::string() : bytes.substr(lf + 1);

    for (RpmPulseRow row : {RpmPulseRow::Hidden, RpmPulseRow::UsbPulses, RpmPulseRow::ClassicFilter})
        for (bool dyno : {false, true})
            (void)ComposeEngineRpm(LoadEngineRpm(desc, dyno, row));
    const EzDynoInputs ez = LoadEzDyno(desc);
    // The entry runs from 0 to 5 here and is passed on as 1 to 6.
    if (ez.magnetEntry < 0 || ez.magnetEntry > 5) std::abort();
    (void)ComposeEzDyno(ez.magnetEntry + 1, 20000);
    (void)ClassifyFreqChannel(desc);
    // A copy, because the panels below must load the text as it came in.
    std::string corrected = desc;
    SetChannelCorrection(corrected, "1.5");
    SetChannelCorrection(corrected, "");
    const int entry = FunctionEntryOf(desc, 5);
    if (entry < 0 || entry >= 5) std::abort();
    if (CharacterCount(CutChannelName(name)) > kChannelNameMax) std::abort();

    const std::vector<std::string> categories = {"Dyno Wheel RPM", "Other RPM", "Analog Sensor", "Fuel Flow",
                                                 "Air Flow",       "Not Being Used", "On/Off Switch"};
    for (int channel : {2, 3}) {
        const FreqPanelLoad f = LoadFreqPanel(desc, categories, channel, true);
        FreqPanelInputs in;
        in.categories = categories;
        in.category = f.category;
        in.magnetEntry = f.magnetEntry;
        in.ratio = f.ratio;
        in.sensor = f.sensorKey;
        in.name = name;
        in.value1 = f.value1;
        in.freq1 = f.freq1;
        in.value2 = f.value2;
        in.freq2 = f.freq2;
        in.correction = f.correction;
        in.cells = f.cells;
        in.allowCorrection = true;
        (void)FreqKeepText(ComposeFreqPanel(in).description);
    }
    std::vector<std::string> types(22, desc);
    for (int channel : {6, 7, 22, 25}) {
        const AnalogPanelLoad a = LoadAnalogPanel(desc, true);
        AnalogPanelInputs in;
        in.channel = channel;
        in.types = AnalogDataTypeList(channel, 0, false);
        in.type = AnalogTypeEntry(a, in.types);
        // The size is cast to int so that a negative entry passes here; compared unsigned, -1
        // would become a huge number and abort.
        if (in.type >= static_cast<int>(in.types.size())) std::abort();
        in.name = name;
        in.value1 = a.value1;
        in.reading1 = a.reading1;
        in.value2 = a.value2;
        in.reading2 = a.reading2;
        in.range = a.range;
        in.correction = a.correction;
        // A letter of 1 becomes 0, and a letter of 0 becomes -1.
        in.thermocouple = a.letter - 1;
        in.cells = a.cells;
        in.allowCorrection = true;
        const AnalogPanelResult r = ComposeAnalogPanel(in);
        if (r.name && CharacterCount(*r.name) > kChannelNameMax) std::abort();
        (void)RestorePowerTag(r.description, a.powerTag, false);
        (void)PlanSetOfFour(channel, r.description, 0, in.thermocouple, types);
        // SortCalRows works on its argument in place and a is const, so it gets a copy.
        CalCells cells = a.cells;
        SortCalRows(cells);
        (void)CalTableDescription(cells, a.range);
        (void)PreviewBoundsOf(cells);
    }
    return 0;
}
