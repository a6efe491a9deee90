/*
 * Turns an event and its receiver into a window, a kind and a name for the command it makes, and
 * keeps the modal windows with the gate's command count at their showing. Comparing a stored count
 * with the current one tells whether a command belongs inside the running one. Entries of closed
 * windows are dropped at the start of the lookups that must not see them.
 */
#include "platform/CommandMarks.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

#include <cxxabi.h>

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include "core/StepGate.h"

namespace zl {

// Reads the dynamic type, so o must not be null. A class nested in zl mangles to N2zl..., a global
// one such as QDialog to 7QDialog.
bool OwnWindowClass(const QObject* o) { return std::string_view(typeid(*o).name()).starts_with("N2zl"); }

std::string WindowClassName(const QObject* o)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*o).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(o->metaObject()->className());
}

QWidget* CommandWindow(QObject* receiver)
{
    QWidget* w = nullptr;
    if (receiver->isWidgetType()) {
        w = static_cast<QWidget*>(receiver)->window();
    } else if (auto* action = qobject_cast<QAction*>(receiver)) {
        // A menu item's shortcut: the item's window.
        for (QObject* p = action->parent(); p && !w; p = p->parent())
            if (p->isWidgetType()) w = static_cast<QWidget*>(p)->window();
    }
    // Climbs through nested pop-ups, submenu to menu to window; a pop-up without a parent stays
    // its own window.
    while (w && (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) && w->parentWidget())
        w = w->parentWidget()->window();
    return w;
}

const char* CommandKind(const QEvent* e, bool user)
{
    // Qt sends Shortcut events itself, never spontaneous, so that case does not look at this flag.
    const bool fromUser = user || e->spontaneous();
    switch (e->type()) {
    case QEvent::MouseButtonPress: return fromUser ? "mouse press" : nullptr;
    case QEvent::MouseButtonRelease: return fromUser ? "mouse release" : nullptr;
    case QEvent::MouseButtonDblClick: return fromUser ? "double click" : nullptr;
    case QEvent::KeyPress: return fromUser ? "key" : nullptr;
    case QEvent::Wheel: return fromUser ? "wheel" : nullptr;
    case QEvent::Close: return fromUser ? "close from its frame" : nullptr;
    case QEvent::Shortcut: return "shortcut";
    default: return nullptr;
    }
}

std::string CommandName(const QWidget* window, const char* kind, const QEvent* e)
{
    std::string name = WindowClassName(window) + ": " + kind;
    if (e->type() == QEvent::KeyPress)
        name += " " + QKeySequence(static_cast<const QKeyEvent*>(e)->keyCombination()).toString().toStdString();
    return name;
}

void ModalCommands::shown(QWidget* window) { shown_.push_back({window, gate_->commands()}); }

void ModalCommands::forgetClosed()
{
    std::erase_if(shown_, [](const Shown& m) { return !m.window || !m.window->isVisible(); });
}

bool ModalCommands::inner(QWidget* window)
{
    forgetClosed();
    // Shown with 1 command running, the window is inner while the count is 1; once its own command
    // runs the count is 2 and this is false.
    return std::any_of(shown_.begin(), shown_.end(),
                       [&](const Shown& m) { return m.window == window && m.commands == gate_->commands(); });
}

bool ModalCommands::mayEnterNow(QWidget* window)
{
    // The running command's own: its modal window (while it is open), or
    // anything while a device exchange it started waits.
    return gate_->commands() == 0 || inner(window) || gate_->commandMayEnter();
}

size_t ModalCommands::commandsBelow(const QObject* window)
{
    if (!window || !window->isWidgetType())
        return 0;
    forgetClosed();
    // The nearest modal window up the parent chain decides.
    for (const QWidget* w = static_cast<const QWidget*>(window)->window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        for (const Shown& m : shown_)
            if (m.window == w)
                return m.commands;
    return 0;
}

size_t ModalCommands::ownModalBelow(const QWidget* window) const
{
    size_t level = 0;
    // The null test keeps a null window from matching entries whose window was deleted. With 3
    // commands running, entries at 1 and 2 give 2; one at 3 is skipped.
    for (const Shown& m : shown_)
        if (window && m.window == window && m.commands < gate_->commands())
            level = std::max(level, m.commands);
    return level;
}

} // namespace zl
