#include "graphs/GraphComments.h"

#include "core/ProgramState.h"

namespace zl {

void KeepEditedTestNotes(ProgramState& s, const std::function<void(const std::string&)>& showComment)
{
    if (s.graph.GraphTestNotesEdited != 1) return;
    s.specs.notes.TestNotes = s.report.GraphLineNotes[0];
    s.test.TestChanged = 1;
    if (showComment) showComment(s.specs.notes.TestNotes);
}

} // namespace zl
