/*
 * Turns a control of the main screen, and for summary labels an index, into the sentence for the
 * hint line. It keeps no state apart from a constant table of label texts; remembering the last
 * hint is left to the caller.
 */
#include "shell/HintLine.h"

#include <array>

namespace zl {

// The label counts only for SummaryLabel and is ignored for the other targets.
std::string HintText(HintTarget target, int label)
{
    switch (target) {
    case HintTarget::Comments:
        return "Help:  Click here to change or add comments to describe this test.  Additional comments for the "
               "Engine can be added in the Engine Specs menu by clicking on the Engine menu command.";
    case HintTarget::RunTabs: return "Help:  Click on one of the Tabs here to change to a different run.";
    case HintTarget::DataTable:
        return "Help:  This table shows RPM & MPH values for this run.  Click and drag the slide bar up or down to "
               "view all results.  Click on a data point on the graph and that data will be highlighed in the "
               "Table.";
    case HintTarget::Graph:
        return "Help:  This graph shows the corrected torque and power of this run against RPM.  Click on a data "
               "point on a graph line and that RPM will be highlighted in the Table.";
    case HintTarget::SummaryLabel: {
        // The position in this array is the label's index, so the order of the entries must follow
        // the labels: 0 is the bore, 7 the stroke. The table is built once, on first use.
        static const std::array<std::string, 8> labels = {
            "Help:  Engine Bore entered in the Engine Specs menu.  Click here to display the Engine Specs menu.\"",
            "Help:  The Test Time for this test, usually the Time and Date when it was downloaded from the "
            "Zephlog.  Click here to change it.",
            "Help:  Peak Torque and RPM at which Peak Torque occurs for the current test.",
            "Help:  Engine size and type, based on entries in the Engine Specs menu.  Click here to display the "
            "Engine Specs menu.",
            "Help:  Correction factor for the current test based on weather conditions recorded during the test.  "
            "Click here to display Test Conditions.",
            "Help:  Operator who ran or is running the test.  Click here to display a list of current operators or "
            "enter a new one to change it.",
            "Help:  Peak HP and RPM at which Peak HP occurs for the current test.",
            "Help:  Engine Stroke entered in the Engine Specs menu.  Click here to display the Engine Specs menu.",
        };
        // The range is tested before the cast, as a negative index would turn into a huge unsigned
        // one. Labels -1 and 8 both give the bare "Help:".
        return label >= 0 && label < 8 ? labels[static_cast<size_t>(label)] : kHintLineStart;
    }
    }
    // Reached only with a value outside the enumerators, since every case above returns.
    return kHintLineStart;
}

} // namespace zl
