// The comments the printed-comments window edits while a graph is shown:
// graph line 0 is the current test, so its comment is the test's notes.
#pragma once

#include <functional>
#include <string>

namespace zl {

struct ProgramState;

// Closing the graph window reloads the working copy saved before the graph
// opened; when line 0's comment was edited meanwhile, the edited comment
// becomes the test's notes again (shown through `showComment` when given)
// and the test is marked changed, so that the main window saves it.
void KeepEditedTestNotes(ProgramState& s, const std::function<void(const std::string&)>& showComment);

} // namespace zl
