#include "platform/EscapeKey.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include <utility>

namespace zl {

bool LeaveOnEscape(const QKeyEvent* e, const std::function<void()>& leave)
{
    if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier)
        return false;
    if (!QApplication::activePopupWidget() && leave)
        leave();
    return true;
}

namespace {

// Held by an inner panel: the command that closes it.
class PanelCloser : public QObject {
public:
    PanelCloser(QWidget* panel, std::function<void()> close) : QObject(panel), close_(std::move(close))
    {
        setObjectName("zlPanelCloser");
    }
    QWidget* panel() const { return static_cast<QWidget*>(parent()); }
    void close() const
    {
        if (close_)
            close_();
    }

private:
    std::function<void()> close_;
};

// How deep a panel lies in its window, and where it stands among its
// siblings (a panel raised last is drawn over those before it).
std::pair<int, int> panelOrder(const QWidget* panel, const QWidget* window)
{
    int depth = 0;
    for (const QWidget* w = panel; w && w != window; w = w->parentWidget())
        ++depth;
    const QObject* parent = panel->parent();
    return {depth, parent ? static_cast<int>(parent->children().indexOf(const_cast<QWidget*>(panel))) : 0};
}

} // namespace

void CloseOnEscape(QWidget* panel, std::function<void()> close)
{
    new PanelCloser(panel, std::move(close));
}

bool CloseInnerPanel(const QWidget* window)
{
    if (!window)
        return false;
    const PanelCloser* innermost = nullptr;
    std::pair<int, int> best{-1, -1};
    for (const QObject* o : window->findChildren<QObject*>(QStringLiteral("zlPanelCloser"))) {
        const auto* c = dynamic_cast<const PanelCloser*>(o);
        if (!c)
            continue;
        QWidget* panel = c->panel();
        if (panel == window || panel->window() != window || !panel->isVisible())
            continue;
        const auto order = panelOrder(panel, window);
        if (order > best) {
            best = order;
            innermost = c;
        }
    }
    if (!innermost)
        return false;
    innermost->close();
    return true;
}

bool LeaveOnEscape(const QWidget* window, const QKeyEvent* e, const std::function<void()>& leave)
{
    return LeaveOnEscape(e, [&] {
        if (!CloseInnerPanel(window) && leave)
            leave();
    });
}

namespace {

// Set on a menu bar that holds the keyboard because its menu was closed on
// Escape.
constexpr const char* kHeldAfterMenuProperty = "zlHeldAfterMenuEscape";

bool plainEscape(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    return k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier;
}

// The menu bar a menu drops down from, if any.
QMenuBar* barOf(const QMenu* menu)
{
    for (QObject* o : menu->menuAction()->associatedObjects())
        if (auto* bar = qobject_cast<QMenuBar*>(o))
            return bar;
    return nullptr;
}

} // namespace

EscapePastMenuBar::EscapePastMenuBar(QObject* receiver, QEvent* e)
{
    if (!receiver || !receiver->isWidgetType())
        return;
    auto* w = static_cast<QWidget*>(receiver);
    if (auto* bar = qobject_cast<QMenuBar*>(w)) {
        if (plainEscape(e) && !QApplication::activePopupWidget()) {
            kind_ = bar->property(kHeldAfterMenuProperty).toBool() ? Kind::BarLettingGo : Kind::BarEscape;
            bar_ = bar;
            window_ = bar->window();
        }
        const bool left = e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress ||
                          (e->type() == QEvent::FocusOut &&
                           (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason ||
                            static_cast<QFocusEvent*>(e)->reason() == Qt::TabFocusReason));
        if (left)
            bar->setProperty(kHeldAfterMenuProperty, false);
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(w); menu && plainEscape(e)) {
        if (QMenuBar* bar = barOf(menu)) {
            kind_ = Kind::MenuClosing;
            menu_ = menu;
            bar_ = bar;
        }
    }
}

void EscapePastMenuBar::delivered(const std::function<bool(QObject*, QEvent*)>& deliver)
{
    if (!bar_)
        return;
    if (kind_ == Kind::MenuClosing) {
        // The bar holds the keyboard now, whether or not its window is
        // active yet (the window system may tell it later).
        if (!menu_ || !menu_->isVisible())
            bar_->setProperty(kHeldAfterMenuProperty, true);
        return;
    }
    // The bar has let go of the keyboard; where no control had it before,
    // the bar would keep the focus and take every later Escape: the window
    // takes it back.
    if (bar_->hasFocus() && window_)
        window_->setFocus(Qt::OtherFocusReason);
    if (kind_ != Kind::BarLettingGo || !window_ || !window_->isVisible())
        return;
    // The key goes where it would have gone had the bar not held the
    // keyboard.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWidget* focus = window_->focusWidget();
    QWidget* to = focus && focus != bar_ && focus->isVisible() ? focus : window_.data();
    deliver(to, &again);
}

} // namespace zl
