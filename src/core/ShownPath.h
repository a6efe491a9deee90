// A path or a name of the file system as a message shows it.
//
// Paths the program holds are spelled as the disk spells them: UTF-8 bytes
// here, Windows-1252 bytes where an older installation wrote them. A
// message is the program's text, so a path pasted into it as bytes would
// show a letter such as "\u00FC" as "\u00C3\u00BC". Every message, note,
// question and report line that names a file, a folder or a drive path
// takes the path through ShownPath, so the user reads each name once, the
// same way everywhere: as the file lists, the History Log and the main
// screen show it.
//
// A name the user typed (or one already in the program's text) is text,
// not a path: it is shown as it stands and never goes through here, since
// a typed "\u00C3\u00B1" must not turn into "\u00F1".
#pragma once

#include <string>
#include <string_view>

namespace zl {

// The disk's spelling of a path (native, a program path "\zlgdata\..." or a
// drive path of an older installation) as the program's text, each
// character whole; the separators stay as given (a name of this system may
// hold a "\"). A name joined to a folder goes through the form below.
std::string ShownPath(std::string_view diskPath);

// A folder of the disk and, below it, a name already in the program's text
// (typed, or shown before), joined with the folder's separator ("\" for a
// folder that has none), so that the path reads one way.
std::string ShownPath(std::string_view diskFolder, std::string_view textName);

} // namespace zl
