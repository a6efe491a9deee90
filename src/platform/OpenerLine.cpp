#include "platform/OpenerLine.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "platform/LeaveRule.h"
#include "platform/XServer.h"

namespace zl {

namespace {

// The window a window was opened from, then the one that window was
// opened from, and so on up (the first shown of them is its opener).
constexpr const char* kOpenerProperty = "zlOpeners";
constexpr const char* kOwnerProperty = "zlOwner";

// The window manager keeps `window` above `opener` (its owner: the X
// server's transient-for), unless `opener` is itself kept above `window`.
// Qt's own idea of a window's transient parent is left as it is (it moves
// the focus by it).
void OwnBy(QWidget& window, QWidget* opener)
{
    QWindow* handle = window.windowHandle();
    QWindow* above = opener ? opener->window()->windowHandle() : nullptr;
    if (!handle || !above || above == handle)
        return;
    for (const QWindow* w = above; w; w = w->property(kOwnerProperty).value<QPointer<QWindow>>().data())
        if (w == handle)
            return;
    handle->setProperty(kOwnerProperty, QVariant::fromValue(QPointer<QWindow>(above)));
    // Told at once, and once more after its mapping (Qt's own showing
    // clears the owner of a window that is not a dialog).
    TellOwnerOnServer(*handle, *above);
    QTimer::singleShot(0, handle, [handle, owner = QPointer<QWindow>(above)] {
        if (owner && handle->property(kOwnerProperty).value<QPointer<QWindow>>() == owner)
            TellOwnerOnServer(*handle, *owner);
    });
}

} // namespace

void NoteOpener(QWidget& window, QWidget* opened, QWidget* from)
{
    const QWidget* parent = window.parentWidget();
    QWidget* owner = parent ? parent->window() : nullptr;
    QWidget* opener = opened ? opened : from ? from : owner;
    // A question or note is about the window it was given as its owner,
    // whatever window was active as it was asked.
    if ((window.isModal() || IsBox(window)) && owner && owner != &window && owner->isVisible())
        opener = owner;
    // Kept with the openers up its line: when the opener closes before it
    // (Graph Selection before the graph it opened), the next one still on
    // the screen is its opener.
    QVariantList openers;
    if (opener && opener != &window) {
        openers.push_back(QVariant::fromValue(QPointer<QWidget>(opener)));
        constexpr qsizetype kKept = 16;
        for (const QVariant& up : opener->property(kOpenerProperty).toList())
            if (openers.size() < kKept && up.value<QPointer<QWidget>>() != &window) openers.push_back(up);
    }
    window.setProperty(kOpenerProperty, openers);
    OwnBy(window, opener);
}

QWidget* OpenerOf(const QWidget& window)
{
    const QVariant v = window.property(kOpenerProperty);
    if (v.isValid()) {
        for (const QVariant& opener : v.toList())
            if (QWidget* w = opener.value<QPointer<QWidget>>().data(); w && w != &window && w->isVisible())
                return w;
        return nullptr;
    }
    const QWidget* parent = window.parentWidget();
    return parent && parent->window() != &window ? parent->window() : nullptr;
}

void OwnersGone(const QWidget& gone)
{
    const QWindow* handle = gone.windowHandle();
    if (!handle)
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &gone && w->isVisible() && w->windowHandle() &&
            w->windowHandle()->property(kOwnerProperty).value<QPointer<QWindow>>() == handle)
            if (QWidget* opener = OpenerOf(*w)) OwnBy(*w, opener);
}

} // namespace zl
