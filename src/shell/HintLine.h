// The main screen's hint line: what the control under the mouse pointer
// does. It starts as "Help:" and keeps its last text until the pointer
// rests on another of these controls.
#pragma once

#include <string>

namespace zl {

enum class HintTarget { Comments, RunTabs, DataTable, Graph, SummaryLabel };

constexpr const char* kHintLineStart = "Help:";

// The hint for a control; `label` is the summary label's index (0 to 7).
std::string HintText(HintTarget target, int label = 0);

} // namespace zl
