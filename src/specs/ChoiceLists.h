// Choice lists: the texts of the entries of every choice item of the spec
// screens. The store keeps only list indexes; the texts ship beside the
// program, one file per item ("\COMBO\CMB<menu>-<item>"), and every place
// that shows a spec in words reads the list and takes the entry at the
// stored index.
#pragma once

#include <string>

#include "core/state/ChoiceLists.h"

namespace zl {

struct ProgramState;
class Dialogs;

// Reads the choice list of spec section `menu`, item `item` into list(0)
// onwards and sets `count` to the index of the last entry (-1 when the first
// line read ends the list). A list ends at a line "-9999" or at the last
// line of the file, which is never an entry; at most 41 entries are read.
// A missing or unreadable file shows a message and leaves `count` as it was;
// the result is then false.
bool LoadComboList(ProgramState& s, Dialogs& dialogs, ComboList& list, int menu, int item, int& count);
// The same without the names this edition shows in place of some entries
// (the run types it does not offer read "Type Not Used" on the screens).
bool ReadShippedComboList(ProgramState& s, Dialogs& dialogs, ComboList& list, int menu, int item, int& count);

// The entry at `index` of a choice list, empty when the list cannot be read
// or the index lies outside it.
std::string ComboListEntry(ProgramState& s, Dialogs& dialogs, int menu, int item, int index);

// For an index of 7 or more, `name` becomes the name of example transmission
// number index - 6 of "\exmp\TRANS"; otherwise it is left as passed.
void ReadExampleTransmission(const ProgramState& s, std::string& name, int index);

} // namespace zl
