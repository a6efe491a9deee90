#include "platform/MenuBarKeys.h"

#include <vector>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include "platform/ProgramStyle.h"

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

// A key that can be a command's (Ctrl and a key, a function key), not one a
// box types or a list moves by alone.
bool commandKey(const QKeyEvent* k)
{
    return (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) ||
           (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35);
}

// `k` is the key of an enabled command of the window that `receiver` lies
// in: an item of its menus, or a command it has on keys alone.
bool windowCommandKey(QObject* receiver, const QKeyEvent* k)
{
    if (!receiver->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(receiver)->window();
    const QKeySequence pressed(k->keyCombination());
    const auto isCommand = [&pressed](const QAction* a) {
        return a->isEnabled() && a->shortcutContext() != Qt::WidgetShortcut &&
               a->shortcutContext() != Qt::WidgetWithChildrenShortcut && a->shortcuts().contains(pressed);
    };
    for (const QAction* a : window->actions())
        if (isCommand(a))
            return true;
    // The items of its menus belong to the menus, which belong to it, as do
    // the commands of a screen laid inside it.
    for (const QAction* a : window->findChildren<QAction*>())
        if (isCommand(a))
            return true;
    return false;
}

// The program's style, with the title the keys have chosen on a bar that
// holds the keyboard drawn as the title of an open menu is (the style on its
// own marks it only while its menu is open).
class ChosenTitleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem chosen = *item;
                chosen.state |= State_Sunken;
                QProxyStyle::drawControl(element, &chosen, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

class MenuBarKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        switch (e->type()) {
        // The bar takes its style when first polished, which its window
        // does before its first layout: given on its showing, the bar's
        // items were measured again and the window laid out again for it.
        case QEvent::Polish:
        case QEvent::Show:
            if (auto* bar = qobject_cast<QMenuBar*>(receiver); bar && bar->style() != titles())
                bar->setStyle(titles());
            return false;
        case QEvent::FocusOut:
            keyboardLeft(receiver, static_cast<QFocusEvent*>(e));
            return false;
        case QEvent::WindowActivate:
            windowBack(receiver);
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            break;
        default:
            return false;
        }
        if (QApplication::activePopupWidget())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // A command's key runs the command whatever widget has the keyboard:
        // a table or a box would take Ctrl+A as "select all", Ctrl+X as
        // "cut". Left unclaimed, the key goes to the command.
        if (e->type() == QEvent::ShortcutOverride && commandKey(k) && windowCommandKey(receiver, k)) {
            e->ignore();
            return true;
        }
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
    ChosenTitleStyle* titles()
    {
        if (!titles_) {
            titles_ = new ChosenTitleStyle(ApplicationStyleName());
            titles_->setParent(this);
        }
        return titles_;
    }

    // The bar takes the keyboard from a widget of its window, and gives it
    // back when it lets it go. A window that takes the keyboard meanwhile (a
    // screen the bar opened, its modal tip) leaves the bar its window's
    // keyboard holder though no longer in the bar's key mode: the window's
    // keys then reach the bar, which does nothing with them.
    void keyboardLeft(QObject* receiver, const QFocusEvent* e)
    {
        if (e->reason() == Qt::MenuBarFocusReason && receiver->isWidgetType() &&
            !qobject_cast<QMenuBar*>(receiver))
            keysFrom_ = static_cast<QWidget*>(receiver);
    }
    // The window comes back: a bar left holding its keyboard hands it back.
    void windowBack(QObject* receiver)
    {
        if (!receiver->isWidgetType())
            return;
        QWidget* window = static_cast<QWidget*>(receiver);
        if (!window->isWindow())
            return;
        auto* bar = qobject_cast<QMenuBar*>(window->focusWidget());
        if (!bar || bar->activeAction())
            return;
        if (keysFrom_ && keysFrom_->window() == window && keysFrom_->isEnabled() && keysFrom_->isVisible())
            keysFrom_->setFocus(Qt::OtherFocusReason);
        else
            bar->clearFocus();
    }

    QPointer<ChosenTitleStyle> titles_;
    QPointer<QWidget> keysFrom_;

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

// An Alt chord is a letter of the window's menus or buttons, or nothing:
// one that none of them took as their shortcut comes on as a key press,
// which a line or text editor, a number box or a combo's edit would take as
// the letter typed (the X server sends the chord with its text), and a list
// as a letter to search by. Only a bar that holds the keyboard has a use
// for it (its own titles' letters).
class AltChordsTypeNothing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        // An open menu takes Alt and its items' letters as those letters.
        if (e->type() != QEvent::KeyPress || !receiver->isWidgetType() || qobject_cast<QMenuBar*>(receiver) ||
            QApplication::activePopupWidget())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = meaningful(k);
        if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const QString text = k->text();
        return !text.isEmpty() && text.front().isPrint();
    }
};

} // namespace

void InstallMenuBarKeys(QApplication& app)
{
    // The filter installed last sees an event first: the bar's letters
    // (those several titles share) come before the chords left untaken.
    app.installEventFilter(new AltChordsTypeNothing(&app));
    app.installEventFilter(new MenuBarKeys(&app));
}

} // namespace zl
