/*
 * Shows windows and tells whether a command left one open. For that, an application-wide event
 * filter lives just as long as the command runs and collects the windows that get a show event;
 * whether they are visible is asked only afterwards, so one opened and closed again does not
 * count.
 */
#include "platform/WindowOpening.h"

#include <vector>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/LeaveRule.h"
#include "platform/OneOfAKind.h"

namespace zl {

namespace {

// The windows the program shows while it lives (pop-ups aside).
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    bool anyOnScreen() const
    {
        for (const QPointer<QWidget>& w : shown_)
            if (w && w->isVisible())
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !IsPopUp(*w))
                shown_.emplace_back(w);
        }
        // The filter only watches: false lets the show event go on to its window.
        return false;
    }

private:
    // Guarded pointers, as the command may delete a window it has shown.
    std::vector<QPointer<QWidget>> shown_;
};

} // namespace

void ShowWindowsBeingOpened()
{
    if (!qApp)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QWindow* native = w->windowHandle();
        // Visible to Qt while its native window is not: its showing has begun but not ended.
        if (w->isVisible() && native && !native->isVisible())
            native->setVisible(true);
    }
}

void ShowOpened(QWidget& window)
{
    window.show();
    BringToFront(window);
}

bool OpensAWindow(const std::function<void()>& command)
{
    ShownWindows shown;
    command();
    return shown.anyOnScreen();
}

} // namespace zl
