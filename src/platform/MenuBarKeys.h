// The menu bar from the keyboard, as on the desktop the program came from:
// Alt alone and F10 give the keyboard to the menu bar (its first item
// highlighted; the arrows move, Enter opens); Alt and a letter that only one
// item of the bar has opens that item; a letter that several items share
// only highlights the first of them, and the letter again goes on to the
// next (wrapping round), so that each is reached; Enter then opens it. The
// title chosen by the keys is drawn highlighted, and a window that took the
// keyboard while the bar held it (a screen the bar opened, its modal tip)
// leaves the window's keys to the widget the bar took them from. The key of
// a window's command (a menu item's Ctrl+A, F1) runs that command whatever
// widget has the keyboard: a table or a text box does not take it for
// itself. An Alt chord that is no letter of the window's menus or buttons
// does nothing: it never reaches a text box as the letter typed.
#pragma once

class QApplication;

namespace zl {

// Watches the application's keys for every window with a menu bar. Made
// once, with the application.
void InstallMenuBarKeys(QApplication& app);

} // namespace zl
