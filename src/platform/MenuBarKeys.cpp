#include "platform/MenuBarKeys.h"

#include <vector>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QWidget>

namespace zl {

namespace {

// The menu bar of the window that `receiver` lies in, when it has one shown.
QMenuBar* barOf(QObject* receiver)
{
    if (!receiver || !receiver->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(receiver);
    if (auto* bar = qobject_cast<QMenuBar*>(w))
        return bar->isVisible() ? bar : nullptr;
    QWidget* window = w->window();
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        if (bar->window() == window && bar->isVisible() && bar->isEnabled())
            return bar;
    return nullptr;
}

// The letter underlined in a caption ("En&gine": G), 0 when none.
QChar mnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

// The items of the bar that the user can reach, in order.
std::vector<QAction*> reachable(const QMenuBar* bar)
{
    std::vector<QAction*> out;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !bar->actionGeometry(a).isEmpty())
            out.push_back(a);
    return out;
}

// The items of the bar whose caption underlines `key`'s letter.
std::vector<QAction*> itemsWithLetter(const QMenuBar* bar, const QKeyEvent* k)
{
    std::vector<QAction*> out;
    if (k->key() < Qt::Key_0 || k->key() > Qt::Key_Z)
        return out;
    const QChar letter = QChar(k->key()).toUpper();
    for (QAction* a : reachable(bar))
        if (mnemonicOf(a->text()) == letter)
            out.push_back(a);
    return out;
}

Qt::KeyboardModifiers meaningful(const QKeyEvent* k)
{
    return k->modifiers() & ~Qt::KeypadModifier;
}

class MenuBarKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        if (QApplication::activePopupWidget())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = meaningful(k);
        const bool alt = mods == Qt::AltModifier;
        const bool plain = mods == Qt::NoModifier;
        if (!alt && !plain)
            return false;
        // Most keys are typing: passed by before any bar is looked for.
        const bool letter = k->key() >= Qt::Key_0 && k->key() <= Qt::Key_Z;
        if (alt ? !letter : k->key() != Qt::Key_F10 && !(letter && qobject_cast<QMenuBar*>(receiver)))
            return false;
        QMenuBar* bar = barOf(receiver);
        if (!bar)
            return false;
        const bool barHasKeys = bar->hasFocus();

        if (k->key() == Qt::Key_F10 && plain && !barHasKeys) {
            if (e->type() == QEvent::ShortcutOverride) {
                e->accept();
                return true;
            }
            const auto items = reachable(bar);
            if (!items.empty())
                highlight(bar, items.front());
            return true;
        }

        // A letter shared by several items: with Alt from the window, or
        // alone while the bar holds the keyboard.
        if (!(alt || (plain && barHasKeys)))
            return false;
        const auto items = itemsWithLetter(bar, k);
        if (items.size() < 2)
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // Taken as a key of its own: no item's shortcut runs.
            e->accept();
            return true;
        }
        QAction* next = items.front();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == bar->activeAction() && barHasKeys)
                next = items[(i + 1) % items.size()];
        highlight(bar, next);
        return true;
    }

private:
    // The bar holds the keyboard with `item` highlighted (its menu not
    // opened).
    static void highlight(QMenuBar* bar, QAction* item)
    {
        if (!bar->hasFocus()) {
            // The bar takes the keyboard as it does for the Alt key alone.
            // (Given to the window, which the bar watches; an Alt key's own
            // event holds the modifier the other way round.)
            QWidget* at = bar->window();
            QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
            altDown.ignore();
            QApplication::sendEvent(at, &altDown);
            QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
            altUp.ignore();
            QApplication::sendEvent(at, &altUp);
        }
        const auto items = reachable(bar);
        for (size_t i = 0; i < items.size() && bar->activeAction() != item; ++i) {
            QKeyEvent right(QEvent::KeyPress, bar->isRightToLeft() ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(bar, &right);
        }
    }
};

} // namespace

void InstallMenuBarKeys(QApplication& app)
{
    app.installEventFilter(new MenuBarKeys(&app));
}

} // namespace zl
